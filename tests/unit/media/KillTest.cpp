// A recording killed at any moment: a process of its own writes blocks through
// the real file control as the recorder does and is killed with SIGKILL; what is
// on the disk decodes to all it was handed but at most the block being written,
// and a WAV header tells the sound present to within a second.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace media_test;

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr std::int64_t kBlockFrames = kRate / 5;  // 200 ms, as captured

struct KillCase {
  const char* ext;
  int killAfter;  // blocks the child has reported written
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.ext << " killed after " << c.killAfter << " blocks"; }

// The writer: writes the blocks of 12 s of tone to the file args[0] of the
// format args[1] and reports each one's number on its standard output once
// written, then waits to be killed.
const testing_support::ChildWork kWriter("media-kill-writer", [](const QStringList& args) {
  const Values tone = Tone(kRate, kChannels, 12.0);
  auto file = MakeFile();
  const QString ext = args.value(1);
  if (ext == "wav") file->SetWavFormat(kRate, kChannels, 16);
  if (ext == "ogg") file->SetOggFormat(kRate, kChannels, 128, 0, 0, 0);
  if (ext == "wma") file->SetWmaFormat(13);
  file->CreateForWrite(args.value(0), 0);
  if (file->LastFileError() != 0) return 2;
  const std::size_t block = std::size_t(kBlockFrames * kChannels);
  for (int n = 1; std::size_t(n) * block <= tone.size(); ++n) {
    file->WriteBlock(TSampleBlock(tone.data() + (n - 1) * block, block));
    if (write(STDOUT_FILENO, &n, sizeof n) != sizeof n) return 3;
    usleep(2000);
  }
  pause();
  return 0;
});

// Starts a writer and kills it once it has reported killAfter blocks; returns
// the number of blocks it reported in all.
int WriteAndKill(const QString& path, const KillCase& c) {
  QProcess writer;
  kWriter.Start(writer, {path, QString::fromLatin1(c.ext)});
  return KillWhenReported(writer, c.killAfter);
}

class Killed : public testing::TestWithParam<KillCase> {};

TEST_P(Killed, FileHoldsAllButTheLastBlock) {
  const KillCase c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("rec.") + c.ext);
  const int reported = WriteAndKill(path, c);
  ASSERT_GE(reported, c.killAfter);

  const Values decoded = DecodeWithFfmpeg(path, kChannels);
  const std::int64_t frames = std::int64_t(decoded.size()) / kChannels;
  EXPECT_GE(frames, (reported - 1) * kBlockFrames) << reported << " blocks reported";
  EXPECT_LE(frames, (reported + 1) * kBlockFrames) << reported << " blocks reported";

  if (std::string(c.ext) == "wav") {
    const WavSizes sizes = ReadWavSizes(path);
    ASSERT_GT(sizes.dataStart, 0);
    EXPECT_NE(sizes.riff, 0xFFFFFFFFll);
    EXPECT_NE(sizes.data, 0xFFFFFFFFll);
    EXPECT_EQ(sizes.riff, sizes.data + sizes.dataStart - 8);
    const std::int64_t present = QFileInfo(path).size() - sizes.dataStart;
    const std::int64_t second = std::int64_t(kRate) * kChannels * 2;
    EXPECT_LE(sizes.data, present);
    EXPECT_LE(present - sizes.data, second) << "the header lags the sound";
  }
}

INSTANTIATE_TEST_SUITE_P(EachFormatAtSeveralMoments, Killed,
                         testing::Values(KillCase{"wav", 3}, KillCase{"wav", 12}, KillCase{"wav", 31},
                                         KillCase{"ogg", 3}, KillCase{"ogg", 12}, KillCase{"ogg", 31},
                                         KillCase{"wma", 3}, KillCase{"wma", 12}, KillCase{"wma", 31}),
                         [](const testing::TestParamInfo<KillCase>& tested) {
                           return std::string(tested.param.ext) + "_After" + std::to_string(tested.param.killAfter);
                         });

}  // namespace
