// File names of any bytes held as text: back to the same bytes, never the text
// of another name, shown readably; a folder reader and the file operations by
// name reach the file of those bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/FileName.h"
#include "platform/FolderReader.h"
#include "tests/support/TestSupport.h"

namespace {

struct NameCase {
  const char* what;
  QByteArray bytes;
  QString shown;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, TheTextGivesBackTheBytesAndShowsEveryOtherByteMarked) {
  const NameCase& c = GetParam();
  const QString text = FileNameText(c.bytes);
  EXPECT_EQ(FileNameBytes(text), c.bytes);
  EXPECT_EQ(ShownFileName(text), c.shown);
  // Valid UTF-8 reads as Qt reads it; any other name is not the text of the
  // name its replacement characters spell.
  const QByteArray namesake = QString::fromUtf8(c.bytes).toUtf8();
  if (namesake == c.bytes)
    EXPECT_EQ(text, QString::fromUtf8(c.bytes));
  else
    EXPECT_NE(text, FileNameText(namesake));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(
        NameCase{"plain ASCII", "take one.wav", QStringLiteral("take one.wav")},
        NameCase{"letters of UTF-8", "caf\xc3\xa9 \xe6\x97\xa5.wav", QStringLiteral("caf\u00e9 \u65e5.wav")},
        NameCase{"the replacement character itself", "a\xef\xbf\xbd.wav", QStringLiteral("a\uFFFD.wav")},
        NameCase{"a Latin-1 byte", "caf\xe9.wav", QStringLiteral("caf\uFFFD.wav")},
        NameCase{"a lone continuation byte", "a\x80z.wav", QStringLiteral("a\uFFFDz.wav")},
        NameCase{"a truncated sequence", "cut\xe2\x82.wav", QStringLiteral("cut\uFFFD\uFFFD.wav")},
        NameCase{"a sequence cut by the end", "end\xe2\x82", QStringLiteral("end\uFFFD\uFFFD")},
        NameCase{"an overlong slash",
                 "a\xc0\xaf"
                 "b",
                 QStringLiteral("a\uFFFD\uFFFDb")},
        NameCase{"a UTF-16 surrogate written as UTF-8", "s\xed\xb2\x80", QStringLiteral("s\uFFFD\uFFFD\uFFFD")},
        NameCase{"a code point past U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD")},
        // U+10080: the second half of its UTF-16 pair lies where kept bytes do.
        NameCase{"a character whose pair ends like a kept byte", "\xf0\x90\x82\x80", QStringLiteral("\U00010080")},
        NameCase{"a kept byte after such a character", "\xf0\x90\x82\x80\x80", QStringLiteral("\U00010080\uFFFD")}),
    [](const auto& tested) { return testing_support::TestName(tested.param.what); });

bool Exists(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0;
}

void Write(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path.toStdString();
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ::close(fd);
}

// Beside each name that is not UTF-8 lies its namesake, the name its
// replacement characters spell: what is done by the one name never reaches the other.
TEST(FileNameOperations, ReachTheFileOfTheBytesAndNeverItsNamesake) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path()) + '/';
  struct Cleanup {
    QByteArray folder;
    ~Cleanup() { testing_support::RemoveFolder(folder); }
  } cleanup{folder};
  const QByteArray name = "caf\xe9.wav", namesake = "caf\xef\xbf\xbd.wav";
  Write(folder + name, "12345");
  Write(folder + namesake, "1");
  const QString path = FileNameText(folder + name);

  QStringList listed;
  {
    TFolderReader reader(FileNameText(folder), [](const QString&) { return true; });
    TFolderReader::Entry e;
    while (reader.Next(e))
      if (e.size == 5) listed << e.name;
  }
  EXPECT_EQ(listed, QStringList{FileNameText(name)});

  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(OpenedFileSize(path), 5);
  // A rename never replaces a file of the new name.
  EXPECT_EQ(RenameFile(path, FileNameText(folder + namesake)), EEXIST);
  EXPECT_EQ(RenameFile(path, FileNameText(folder + "b\xe9.wav")), 0);
  EXPECT_TRUE(Exists(folder + "b\xe9.wav"));
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(OpenedFileSize(path), -1);
  EXPECT_TRUE(DeleteFile(FileNameText(folder + "b\xe9.wav")));
  EXPECT_FALSE(Exists(folder + "b\xe9.wav"));

  const QString sub = FileNameText(folder + "o\xe9");
  EXPECT_TRUE(CreateDir(sub));
  EXPECT_TRUE(DirectoryExists(sub));
  EXPECT_FALSE(DirectoryExists(FileNameText(folder + "o\xc3\xa9")));
  EXPECT_TRUE(Exists(folder + namesake));
  EXPECT_EQ(OpenedFileSize(FileNameText(folder + namesake)), 1);
}

}  // namespace
