// The names of recordings and conversions, against a scripted folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "base/OutputNames.h"

namespace {

// The files a case says are there already.
TFileExists Existing(std::initializer_list<const char*> paths) {
  QSet<QString> files;
  for (const char* p : paths) files.insert(QString::fromUtf8(p));
  return [files](const QString& path) { return files.contains(path); };
}

TEST(OutputNames, RecordingNamesFollowPrefixDateTimeSuffixAndExistingFiles) {
  struct Case {
    const char* name;
    const char* prefix;
    const char* suffix;
    bool useDate;
    bool overwrite;
    std::initializer_list<const char*> existing;
    const char* expected;
  };
  const Case cases[] = {
      {"prefix and date", "Record sound", "", true, false, {}, "/rec/Record sound 2004-10-04 09-05-03.wav"},
      {"one there: New",
       "Record sound",
       "",
       true,
       false,
       {"/rec/Record sound 2004-10-04 09-05-03.wav"},
       "/rec/Record sound 2004-10-04 09-05-03 New.wav"},
      {"two there: New New",
       "Record sound",
       "",
       true,
       false,
       {"/rec/Record sound 2004-10-04 09-05-03.wav", "/rec/Record sound 2004-10-04 09-05-03 New.wav"},
       "/rec/Record sound 2004-10-04 09-05-03 New New.wav"},
      {"only a New one there: the base name",
       "Record sound",
       "",
       true,
       false,
       {"/rec/Record sound 2004-10-04 09-05-03 New.wav"},
       "/rec/Record sound 2004-10-04 09-05-03.wav"},
      {"overwriting takes the base name",
       "Record sound",
       "",
       true,
       true,
       {"/rec/Record sound 2004-10-04 09-05-03.wav"},
       "/rec/Record sound 2004-10-04 09-05-03.wav"},
      {"another extension does not count",
       "Record sound",
       "",
       true,
       false,
       {"/rec/Record sound 2004-10-04 09-05-03.ogg"},
       "/rec/Record sound 2004-10-04 09-05-03.wav"},
      {"another folder does not count",
       "Record sound",
       "",
       true,
       false,
       {"/other/Record sound 2004-10-04 09-05-03.wav"},
       "/rec/Record sound 2004-10-04 09-05-03.wav"},
      {"without the date", "Record sound", "", false, false, {}, "/rec/Record sound 09-05-03.wav"},
      {"time alone", "", "", false, false, {}, "/rec/09-05-03.wav"},
      {"blank prefix, padded suffix", "  ", " Talk ", true, false, {}, "/rec/2004-10-04 09-05-03 Talk.wav"},
      {"control characters are blanks", "\tA\r", "\nB\x01", false, false, {}, "/rec/A 09-05-03 B.wav"},
      {"suffix only, New after it", "", "Talk", false, false, {"/rec/09-05-03 Talk.wav"}, "/rec/09-05-03 Talk New.wav"},
      {"blanks inside are kept", "Take  two", "", false, false, {}, "/rec/Take  two 09-05-03.wav"},
  };
  for (const Case& c : cases) {
    TGlobeVarState s;
    s.FOutputPath = QStringLiteral("/rec/");
    s.FPreName = QString::fromUtf8(c.prefix);
    s.FPosName = QString::fromUtf8(c.suffix);
    s.FUseDate = c.useDate;
    s.FOverwrite = c.overwrite;
    // The conversion's settings play no part.
    s.FConvertOverwrite = !c.overwrite;
    EXPECT_EQ(RecordingFileName(s, QDateTime(QDate(2004, 10, 4), QTime(9, 5, 3)), QStringLiteral(".wav"),
                                Existing(c.existing)),
              QString::fromUtf8(c.expected))
        << c.name;
  }
}

TEST(OutputNames, DateAndTimeFieldsAreZeroPadded) {
  TGlobeVarState s;
  s.FOutputPath = QStringLiteral("/");
  s.FUseDate = true;
  struct Case {
    const char* name;
    QDateTime start;
    const char* expected;
  };
  const Case cases[] = {
      {"midnight on new year", QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), "/2026-01-01 00-00-00.ogg"},
      {"last second of the year", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "/1999-12-31 23-59-59.ogg"},
      {"a year below 1000", QDateTime(QDate(987, 6, 5), QTime(4, 3, 2)), "/0987-06-05 04-03-02.ogg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordingFileName(s, c.start, QStringLiteral(".ogg"), Existing({})), QString::fromUtf8(c.expected))
        << c.name;
}

TEST(OutputNames, ConvertedNamesGoBesideTheSourceOrIntoTheConversionFolder) {
  struct Case {
    const char* name;
    const char* source;
    const char* target;
    bool besideSource;
    bool overwrite;
    std::initializer_list<const char*> existing;
    const char* expected;
  };
  const Case cases[] = {
      {"into the folder", "/music/song.wav", "OGG", false, false, {}, "/out/song.ogg"},
      {"one there: New", "/music/song.wav", "OGG", false, false, {"/out/song.ogg"}, "/out/song New.ogg"},
      {"two there: New New",
       "/music/song.wav",
       "OGG",
       false,
       false,
       {"/out/song.ogg", "/out/song New.ogg"},
       "/out/song New New.ogg"},
      {"overwriting takes the name", "/music/song.wav", "OGG", false, true, {"/out/song.ogg"}, "/out/song.ogg"},
      {"beside the source", "/music/song.wav", "WMA", true, false, {"/out/song.wma"}, "/music/song.wma"},
      {"beside the source, one there",
       "/music/song.wav",
       "WMA",
       true,
       false,
       {"/music/song.wma"},
       "/music/song New.wma"},
      {"only the last extension goes", "/music/a.b.mp3", "WAV", false, false, {}, "/out/a.b.wav"},
      {"a dot in the folder is no extension", "/music.d/song", "WAV", true, false, {}, "/music.d/song.wav"},
      {"a dot in the folder, into the folder", "/music.d/song", "WAV", false, false, {}, "/out/song.wav"},
  };
  for (const Case& c : cases) {
    TGlobeVarState s;
    s.FConvertOutputPath = QStringLiteral("/out/");
    s.FConvertSaveToOriginal = c.besideSource;
    s.FConvertOverwrite = c.overwrite;
    // The recording's settings play no part.
    s.FOutputPath = QStringLiteral("/rec/");
    s.FOverwrite = !c.overwrite;
    EXPECT_EQ(ConvertedFileName(s, QString::fromUtf8(c.source), QString::fromUtf8(c.target), Existing(c.existing)),
              QString::fromUtf8(c.expected))
        << c.name;
  }
}

TEST(OutputNames, TheFileSystemIsAskedUnlessTheCallerAsksElsewhere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + QLatin1Char('/');
  EXPECT_EQ(UniqueFileName(folder, QStringLiteral("take"), QStringLiteral(".wav"), false), folder + "take.wav");
  for (const char* name : {"take.wav", "take New.wav"}) {
    QFile f(folder + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(UniqueFileName(folder, QStringLiteral("take"), QStringLiteral(".wav"), false), folder + "take New New.wav");
  EXPECT_EQ(UniqueFileName(folder, QStringLiteral("take"), QStringLiteral(".wav"), true), folder + "take.wav");
  // A folder of the name counts as a file that is there.
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("dir.ogg")));
  EXPECT_EQ(UniqueFileName(folder, QStringLiteral("dir"), QStringLiteral(".ogg"), false), folder + "dir New.ogg");
}

}  // namespace
