#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Exception.h"
#include "platform/IniFile.h"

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

TEST(IniFile, AWriteChangesOnlyItsOwnKey) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MarbinCfg.ini"));
  writeAll(path, "[Mine]\nkeep=1\n\n; a note\nother=x y\n[OutputFormat]\nWavFreq=5\nWavChannels=1\n[Zeta]\nz=9\n");
  TIniFile ini(path);
  ini.WriteInteger(QStringLiteral("OutputFormat"), QStringLiteral("WavFreq"), 6);
  ini.WriteString(QStringLiteral("outputformat"), QStringLiteral("NewKey"), QStringLiteral("é ü"));
  ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("On"), true);
  EXPECT_EQ(readAll(path),
            "[Mine]\nkeep=1\n\n; a note\nother=x y\n\n[OutputFormat]\nWavFreq=6\nWavChannels=1\n"
            "NewKey=é ü\n\n[Zeta]\nz=9\n\n[Mail]\nOn=1\n");
  EXPECT_EQ(ini.ReadString(QStringLiteral("MINE"), QStringLiteral("OTHER"), QString()), QStringLiteral("x y"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Outputformat"), QStringLiteral("newkey"), QString()), QStringLiteral("é ü"));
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
  writeAll(path, "[Before]\nb=1\n[Schedule]\nNumber=3\nUse0=1\nUse1=1\nUse2=0\n[After]\na=2\n");
  TIniFile ini(path);
  ini.ReplaceSection(QStringLiteral("Schedule"), {{"Number", "1"}, {"Use0", "0"}});
  EXPECT_EQ(readAll(path), "[Before]\nb=1\n\n[Schedule]\nNumber=1\nUse0=0\n\n[After]\na=2\n");
  const auto values = ini.ReadSectionValues(QStringLiteral("Schedule"));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].first, QStringLiteral("Use0"));
  ini.EraseSection(QStringLiteral("Before"));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("Before")));
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("After")));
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
    FAIL() << "the write should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + path);
  }
  // A missing folder fails the same way.
  const QString missing = dir.filePath(QStringLiteral("gone/MarbinCfg.ini"));
  EXPECT_THROW(TIniFile(missing).WriteInteger("A", "b", 1), Exception);
}

}  // namespace
