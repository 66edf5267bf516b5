// Broken files (made by make-fixtures.sh): opening gives an error code or a
// short length, reading ends, the information controls give 0 and 0 or a
// short length, and nothing crashes or hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

constexpr int kNotFound = 1, kNoPermission = 2, kNotAudio = 3;

struct BadCase {
  const char* file;
  int error;               // expected LastFileError; -1: an error or a short length
  std::int64_t maxFrames;  // longest length the file may claim
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.file; }

const BadCase kBad[] = {
    {"empty.wav", kNotAudio, 0},
    {"empty.mp3", kNotAudio, 0},
    {"empty.ogg", kNotAudio, 0},
    {"empty.wma", kNotAudio, 0},
    {"random.wav", -1, 65536},
    {"random.mp3", -1, 65536},
    {"random.ogg", -1, 65536},
    {"random.wma", -1, 65536},
    {"half.wav", 0, 66150 / 2},
    // Cut lossy files: the headers take their share of the bytes, so more
    // than half of the sound may remain, but never more than the whole.
    {"half.mp3", -1, 66150},
    {"half.ogg", -1, 72000},
    {"half.wma", -1, 66150 + 4096},
    {"head100.wav", -1, 14},
    {"head100.mp3", -1, 1152},
    {"head100.ogg", -1, 0},
    {"head100.wma", -1, 0},
    {"claims4gb.wav", 0, 66150},
    {"x.wav", kNotAudio, 0},
    {"missing.wav", kNotFound, 0},
};

// Opens, reads to the end in player-sized blocks and seeks about; returns the frames read.
std::int64_t ReadThrough(TAudioFile& file, const QString& path) {
  file.setWmaFormatEnabled(true);
  file.OpenForRead(path, 0, 1);
  const int ch = std::max(1, file.StreamFormat().second);
  std::int64_t frames = 0;
  for (int i = 0; i < 100000; ++i) {
    const TSampleBlock b = file.ReadBlock(8820);
    if (b.isNull() || b.isEmpty()) break;
    frames += std::int64_t(b.size()) / ch;
  }
  EXPECT_TRUE(file.ReadBlock(8820).isEmpty());
  file.SeekSample(file.SampleLength() / 2, 3);
  file.ReadBlock(8820);
  file.SeekSample(0, 3);
  file.ReadBlock(8820);
  return frames;
}

class BadFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadFile, GivesAnErrorOrAShortLengthAndReadingEnds) {
  const BadCase c = GetParam();
  const QString path = FixtureFolder() + "/bad/" + c.file;
  auto file = MakeFile();
  const std::int64_t frames = ReadThrough(*file, path);
  if (c.error >= 0) {
    EXPECT_EQ(file->LastFileError(), TOleEnum(c.error));
  }
  EXPECT_LE(file->SampleLength(), c.maxFrames);
  EXPECT_LE(frames, std::max<std::int64_t>(file->SampleLength(), 0));
  if (file->LastFileError() != 0) {
    EXPECT_EQ(file->SampleLength(), 0);
  }
  file->CloseFile();

  auto info = MakeInformation();
  info->AnalyzeFile(path);
  EXPECT_LE(info->SampleLength(), c.maxFrames);
  auto wma = MakeWmaFile();
  wma->OpenForRead(path);
  EXPECT_LE(wma->DurationMs(), 2000);
  wma->CloseFile();
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadFile, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<BadCase>& tested) { return TestName(tested.param.file); });

TEST(BadFile, ClaimedLengthIsWhatTheFileHolds) {
  auto file = MakeFile();
  file->OpenForRead(FixtureFolder() + "/bad/claims4gb.wav", 0, 1);
  EXPECT_EQ(file->SampleLength(), 66150);
  auto info = MakeInformation();
  info->AnalyzeFile(FixtureFolder() + "/bad/claims4gb.wav");
  EXPECT_EQ(info->SampleLength(), 66150);
  EXPECT_EQ(info->DurationMs(), 1500);
  info->AnalyzeFile(FixtureFolder() + "/bad/x.wav");
  EXPECT_EQ(info->SampleLength(), 0);
  EXPECT_EQ(info->DurationMs(), 0);
  info->AnalyzeFile(FixtureFolder() + "/bad/empty.wav");
  EXPECT_EQ(info->DurationMs(), 0);
}

// Root reads every file, so the check runs as user nobody.
TEST(BadFile, UnreadableFileGivesNoPermission) {
  const QString path = FixtureFolder() + "/bad/unreadable.wav";
  chmod(QFile::encodeName(FixtureFolder()).constData(), 0755);
  chmod(QFile::encodeName(FixtureFolder() + "/bad").constData(), 0755);
  auto file = MakeFile();
  auto info = MakeInformation();
  const int code = RunAsNobody([&] {
    file->OpenForRead(path, 0, 1);
    info->AnalyzeFile(path);
    if (info->SampleLength() != 0 || info->DurationMs() != 0) return 50;
    return int(file->LastFileError());
  });
  EXPECT_EQ(code, kNoPermission);
}

}  // namespace
