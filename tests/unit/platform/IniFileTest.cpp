#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace {

std::string readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll().toStdString();
}

void writeAll(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Literal bytes, NULs included.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

TEST(IniFile, AWriteChangesOnlyItsOwnKey) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MarbinCfg.ini"));
  const QByteArray before =
      "[Mine]\nkeep=1\n\n; a note\nother=x y\n[OutputFormat]\nWavFreq=5\nWavChannels=1\n[Zeta]\nz=9\n";
  writeAll(path, before);
  TIniFile ini(path);
  ini.WriteInteger(QStringLiteral("OutputFormat"), QStringLiteral("WavFreq"), 6);
  ini.WriteString(QStringLiteral("outputformat"), QStringLiteral("NewKey"), QStringLiteral("é ü"));
  ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("On"), true);
  // Writes wait for UpdateFile, and reads see them at once.
  EXPECT_EQ(readAll(path), before.toStdString());
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("OUTPUTFORMAT"), QStringLiteral("wavfreq"), 0), 6);
  ini.UpdateFile();
  EXPECT_EQ(readAll(path),
            "[Mine]\nkeep=1\n\n; a note\nother=x y\n[OutputFormat]\nWavFreq=6\nWavChannels=1\n"
            "NewKey=é ü\n[Zeta]\nz=9\n\n[Mail]\nOn=1\n");
  EXPECT_EQ(ini.ReadString(QStringLiteral("MINE"), QStringLiteral("OTHER"), QString()), QStringLiteral("x y"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Outputformat"), QStringLiteral("newkey"), QString()), QStringLiteral("é ü"));
  // Changes that nobody writes out are dropped with the object.
  {
    TIniFile dropped(path);
    dropped.WriteInteger(QStringLiteral("Zeta"), QStringLiteral("z"), 1);
  }
  EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("Zeta"), QStringLiteral("z"), 0), 9);
}

// Each kind of line and byte a hand-edited file may hold, the writes made to
// it, and the file those writes must leave, byte for byte.
TEST(IniFile, WritesKeepEveryByteTheyDoNotChange) {
  struct Write {
    const char *section, *key, *value;
  };
  struct Case {
    const char* what;
    QByteArray file;
    std::vector<Write> writes;
    QByteArray saved;
  };
  const Case cases[] = {
      {"comments in and after sections",
       "; top\n[A]\n; inside\nk=1\n; after k\n\n; before B\n[B]\nx=1\n; last\n",
       {{"A", "k", "2"}, {"A", "n", "3"}, {"B", "x", "4"}},
       "; top\n[A]\n; inside\nk=2\nn=3\n; after k\n\n; before B\n[B]\nx=4\n; last\n"},
      {"lines without \"=\"",
       "[A]\njust words\nk=1\n[not a section\n#k=commented\n",
       {{"A", "k", "2"}, {"A", "m", "1"}},
       "[A]\njust words\nk=2\nm=1\n[not a section\n#k=commented\n"},
      {"blank lines", "\n\n[A]\n\nk=1\n\n\n", {{"A", "k", "2"}, {"A", "new", "x"}}, "\n\n[A]\n\nk=2\nnew=x\n\n\n"},
      {"CR LF line ends",
       "[A]\r\nk=1\r\n[B]\r\nx=1\r\n",
       {{"A", "k", "2"}, {"A", "m", "3"}, {"C", "c", "1"}},
       "[A]\r\nk=2\r\nm=3\r\n[B]\r\nx=1\r\n\r\n[C]\r\nc=1\r\n"},
      {"mixed line ends", "[A]\r\nk=1\nj=1\r\n", {{"A", "j", "2"}, {"A", "n", "1"}}, "[A]\r\nk=1\nj=2\r\nn=1\r\n"},
      {"no line end at the end", "[A]\nk=1", {{"A", "k", "2"}}, "[A]\nk=2"},
      {"a key after a last line without line end", "[A]\nk=1", {{"A", "m", "2"}}, "[A]\nk=1\nm=2\n"},
      {"byte-order mark", "\xEF\xBB\xBF[A]\nk=1\n", {{"A", "k", "2"}}, "\xEF\xBB\xBF[A]\nk=2\n"},
      {"Latin-1 bytes", "[A]\nname=Gr\xFC\xDF\nk=1\n", {{"A", "k", "2"}}, "[A]\nname=Gr\xFC\xDF\nk=2\n"},
      {"NUL bytes in a line",
       bytes("[A]\nnote=a\0b\nk=1\n\0\n[B]\nx=1\n"),
       {{"A", "k", "2"}, {"B", "x", "2"}},
       bytes("[A]\nnote=a\0b\nk=2\n\0\n[B]\nx=2\n")},
      {"duplicate keys", "[A]\nk=first\nK=second\n", {{"A", "k", "new"}}, "[A]\nk=new\nK=second\n"},
      {"blanks around an untouched value", "[A]\nFoo=  bar  \nk=1\n", {{"A", "k", "2"}}, "[A]\nFoo=  bar  \nk=2\n"},
      {"blanks around a written value",
       "[OutputPath]\nPreName=old\n",
       {{"OutputPath", "PreName", "  take two  "}, {"Mail", "Subject", " Share "}},
       "[OutputPath]\nPreName=  take two  \n\n[Mail]\nSubject= Share \n"},
      {"the key's own spelling and blanks before \"=\"", "[a]\n  K = 1\n", {{"A", "k", "2"}}, "[a]\n  K =2\n"},
      {"a value that reads back as written",
       "[A]\nk = 1 \nname=Gr\xFC\xDF\n",
       {{"A", "k", "1"}, {"A", "name", "Grüß"}},
       "[A]\nk = 1 \nname=Gr\xFC\xDF\n"},
      {"a section in two places",
       "[A]\nk=1\n[B]\n[a]\nm=1\n",
       {{"A", "m", "2"}, {"A", "n", "3"}},
       "[A]\nk=1\nn=3\n[B]\n[a]\nm=2\n"},
      {"keys before the first section", "top=1\n[A]\nk=1\n", {{"A", "top", "2"}}, "top=1\n[A]\nk=1\ntop=2\n"},
      {"a new file", "", {{"A", "k", "1"}, {"B", "x", "2"}}, "[A]\nk=1\n\n[B]\nx=2\n"},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MarbinCfg.ini"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(path);
    if (!c.file.isEmpty()) writeAll(path, c.file);
    TIniFile ini(path);
    for (const Write& w : c.writes) ini.WriteString(w.section, w.key, QString::fromUtf8(w.value));
    ini.UpdateFile();
    EXPECT_EQ(readAll(path), c.saved.toStdString());
    // The same writes in one call make the same file.
    QFile::remove(path);
    if (!c.file.isEmpty()) writeAll(path, c.file);
    std::vector<TIniFile::Write> all;
    for (const Write& w : c.writes) all.push_back({w.section, w.key, QString::fromUtf8(w.value)});
    TIniFile once(path);
    once.WriteStrings(all);
    once.UpdateFile();
    EXPECT_EQ(readAll(path), c.saved.toStdString());
    // What was written reads back from the file exactly as given.
    const TIniFile again(path);
    for (const Write& w : c.writes)
      EXPECT_EQ(again.ReadString(w.section, w.key, "?"), QString::fromUtf8(w.value).trimmed());
  }
}

TEST(IniFile, ReadsValuesAsTheProfileFunctionsDo) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.ini"));
  writeAll(path, bytes("\xEF\xBB\xBFtop=no section\n[S]\nFoo=  bar  \nk=first\nk=second\nnul=a\0b\n; c=comment\n"
                       "eq=a=b\nlatin=Gr\xFC\xDF\nutf8=Gr\xC3\xBC\xC3\x9F\n[ T ] note\n\tTab\t=\tx y\t\n") +
                     "long=" + QByteArray(3000, 'x') + "\n");
  const TIniFile ini(path);
  struct Case {
    const char *section, *key;
    QString value;
  };
  const Case cases[] = {
      {"S", "foo", QStringLiteral("bar")},          {"s", "K", QStringLiteral("first")},
      {"S", "nul", QString::fromLatin1("a\0b", 3)}, {"S", "c", QStringLiteral("?")},
      {"S", "eq", QStringLiteral("a=b")},           {"S", "latin", QStringLiteral("Grüß")},
      {"S", "utf8", QStringLiteral("Grüß")},        {"S", "top", QStringLiteral("?")},
      {"T", "tab", QStringLiteral("x y")},          {"T", "long", QString(3000, QLatin1Char('x'))},
  };
  std::vector<TIniFile::Key> keys;
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "?").toStdString(), c.value.toStdString()) << c.section << "." << c.key;
    keys.emplace_back(c.section, c.key);
  }
  // All of them in one pass: the value's bytes as the file holds them.
  const auto values = ini.ReadValues(keys);
  ASSERT_EQ(values.size(), std::size(cases));
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(values[i] ? TIniFile::Text(*values[i]).toStdString() : "?", cases[i].value.toStdString()) << i;
  EXPECT_EQ(values[5].value_or(""), "Gr\xFC\xDF");  // "latin"
  EXPECT_EQ(ini.ReadSection("S"), (QStringList{"Foo", "k", "k", "nul", "eq", "latin", "utf8"}));
}

TEST(IniFile, ReadsNumbersAsTheProfileFunctionsDo) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.ini"));
  writeAll(path, "[S]\ndec=42\nneg=-7\nhex=0x1F\nhex2=0XfF\nword=abc\nmixed=12ab\nempty=\nbig=99999999999\nsp= 5 \n");
  TIniFile ini(path);
  const std::pair<const char*, int> cases[] = {{"dec", 42},   {"neg", -7},   {"hex", 31}, {"hex2", 255},   {"word", -1},
                                               {"mixed", -1}, {"empty", -1}, {"big", -1}, {"missing", -1}, {"sp", 5}};
  for (auto [key, value] : cases) EXPECT_EQ(ini.ReadInteger("S", key, -1), value) << key;
  EXPECT_EQ(ini.ReadString("S", "empty", "default"), QString());  // present but empty
  EXPECT_EQ(ini.ReadString("S", "absent", "default"), QStringLiteral("default"));
  EXPECT_TRUE(ini.ReadBool("S", "dec", false));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));
  EXPECT_TRUE(ini.SectionExists("s"));
  EXPECT_FALSE(ini.SectionExists("T"));
  // A missing file reads as empty.
  TIniFile none(dir.filePath(QStringLiteral("none.ini")));
  EXPECT_EQ(none.ReadInteger("S", "dec", 3), 3);
}

TEST(IniFile, ReplacingASectionKeepsItsPlaceAndLeavesNoKeysBehind) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Current.cqs"));
  writeAll(path,
           "[Before]\nb=1\n[Schedule]\n; mine\nNumber=3\nUse0=1\nUse1=1\nUse2=0\n\n[After]\na=2\n[schedule]\nUse3=1\n");
  TIniFile ini(path);
  ini.ReplaceSection(QStringLiteral("Schedule"), {{"Number", "1"}, {"Use0", "0"}});
  ini.UpdateFile();
  EXPECT_EQ(readAll(path), "[Before]\nb=1\n[Schedule]\n; mine\nNumber=1\nUse0=0\n\n[After]\na=2\n[schedule]\n");
  const auto values = TIniFile(path).ReadSectionValues(QStringLiteral("Schedule"));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].first, QStringLiteral("Use0"));
  ini.EraseSection(QStringLiteral("Before"));
  ini.DeleteKey(QStringLiteral("After"), QStringLiteral("A"));
  ini.UpdateFile();
  EXPECT_EQ(readAll(path), "[Schedule]\n; mine\nNumber=1\nUse0=0\n\n[After]\n[schedule]\n");
}

// Forty writes cost one read of the file and one rename onto it; the file
// is never written in place, so a reader never sees half of it.
TEST(IniFile, ASaveIsOneReadAndOneAtomicReplace) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MarbinCfg.ini"));
  writeAll(path, "; mine\n[OutputFormat]\nWavFreq=5\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  testing_support::FolderEvents events(dir.path());
  TIniFile ini(path);
  for (int i = 0; i < 40; ++i) {
    ini.WriteInteger(QStringLiteral("OutputFormat"), QStringLiteral("Key%1").arg(i), i);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OutputFormat"), QStringLiteral("WavFreq"), 0), 5);
  }
  ini.UpdateFile();
  const auto counts = events.Take(QStringLiteral("MarbinCfg.ini"));
  EXPECT_EQ(counts.opens, 1);
  EXPECT_EQ(counts.replaces, 1);
  EXPECT_EQ(counts.writes, 0);
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);  // the new file keeps the old one's permissions
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("MarbinCfg.ini")});
  // Nothing changed, nothing written.
  ini.WriteInteger(QStringLiteral("OutputFormat"), QStringLiteral("WavFreq"), 5);
  ini.UpdateFile();
  EXPECT_EQ(events.Take(QStringLiteral("MarbinCfg.ini")).replaces, 0);
}

TEST(IniFile, AFailedWriteSaysWhereAndKeepsTheFile) {
  QTemporaryDir dir;
  // Root writes anywhere it has a file system; /proc takes no new files from anyone.
  const QString folder = geteuid() == 0 ? QStringLiteral("/proc/self") : dir.filePath(QStringLiteral("ro"));
  if (geteuid() != 0) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  }
  const QString path = folder + QStringLiteral("/MarbinCfg.ini");
  TIniFile ini(path);
  try {
    ini.WriteString(QStringLiteral("Mail"), QStringLiteral("Subject"), QStringLiteral("Share"));
    ini.UpdateFile();
    FAIL() << "the write should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + path);
  }
  // A missing folder fails the same way.
  TIniFile gone(dir.filePath(QStringLiteral("gone/MarbinCfg.ini")));
  gone.WriteInteger("A", "b", 1);
  EXPECT_THROW(gone.UpdateFile(), Exception);
  // A value of two lines is refused before it can make a second key.
  const QString kept = dir.filePath(QStringLiteral("kept.ini"));
  writeAll(kept, "[A]\nk=1\n");
  TIniFile two(kept);
  EXPECT_THROW(two.WriteString("A", "k", "1\n[B]"), Exception);
  EXPECT_EQ(readAll(kept), "[A]\nk=1\n");
}

struct stat statOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st;
}

void expectUnableToWrite(TIniFile& ini) {
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "the write should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + ini.FileName());
  }
}

// Only a regular file is read, and opening one never waits for a writer: a
// fifo, a device or a folder in its place reads as empty and is never
// written over.
TEST(IniFile, OnlyARegularFileIsReadAndNothingElseIsReplaced) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    std::function<bool(const QString&)> make;
  };
  const Case cases[] = {
      {"fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
      {"link_to_dev_zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
      {"folder", [](const QString& p) { return QDir().mkdir(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QLatin1String(c.what));
    ASSERT_TRUE(c.make(path));
    const struct stat before = statOf(path);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 7), 7);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("k"), 1);
    expectUnableToWrite(ini);
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 3);
}

// The file's own permissions decide, as they would for a write into the file
// itself: a file the user may not write is not replaced, although its folder
// takes new files; one the user may not read reads as empty and stays too.
TEST(IniFile, AFileTheUserMayNotWriteOrReadIsLeftAsItIs) {
  QTemporaryDir dir;
  QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));  // a folder open to everyone
  const QString locked = dir.filePath(QStringLiteral("locked.ini")),
                hidden = dir.filePath(QStringLiteral("hidden.ini"));
  writeAll(locked, "[A]\nk=1\n");
  writeAll(hidden, "[A]\nk=1\n");
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  QFile::setPermissions(hidden, QFileDevice::Permissions());
  const ino_t lockedNode = statOf(locked).st_ino, hiddenNode = statOf(hidden).st_ino;
  EXPECT_EQ(testing_support::RunAsNobody([&] {
              TIniFile mayRead(locked);
              EXPECT_EQ(mayRead.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 0), 1);
              mayRead.WriteInteger(QStringLiteral("A"), QStringLiteral("k"), 2);
              expectUnableToWrite(mayRead);
              TIniFile mayNotRead(hidden);
              EXPECT_EQ(mayNotRead.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 0), 0);
              mayNotRead.WriteInteger(QStringLiteral("A"), QStringLiteral("k"), 2);
              expectUnableToWrite(mayNotRead);
              return 0;
            }),
            0);
  EXPECT_EQ(readAll(locked), "[A]\nk=1\n");
  EXPECT_EQ(readAll(hidden), "[A]\nk=1\n");
  EXPECT_EQ(statOf(locked).st_ino, lockedNode);
  EXPECT_EQ(statOf(hidden).st_ino, hiddenNode);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
