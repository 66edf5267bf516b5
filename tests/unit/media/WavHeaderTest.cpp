// A WAV recording killed at any moment, while it writes or while it is paused:
// its header gives the sound on the disk to within the block being written.
// The writer is a process of its own (testing_support::ChildWork) that writes
// through the real file control and reports each block on its standard output.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace media_test;

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr std::int64_t kBlockFrames = kRate / 5;  // 200 ms, as captured
constexpr std::int64_t kBlockBytes = kBlockFrames * kChannels * 2;

// The writer: writes blocks of tone to the file args[0], as many as args[1]
// says (0: until killed), reporting the count of each, then waits to be killed.
const testing_support::ChildWork kWriter("media-wav-writer", [](const QStringList& args) {
  const int blocks = args.value(1).toInt();
  auto file = MakeFile();
  file->SetWavFormat(kRate, kChannels, 16);
  file->CreateForWrite(args.value(0), 0);
  if (file->LastFileError() != 0) return 3;
  const Values tone = Tone(kRate, kChannels, 1.0);
  const std::size_t block = std::size_t(kBlockFrames * kChannels);
  for (int n = 1; blocks == 0 || n <= blocks; ++n) {
    const std::size_t at = (std::size_t(n - 1) * block) % (tone.size() - block + 1);
    file->WriteBlock(TSampleBlock(tone.data() + at, block));
    if (write(STDOUT_FILENO, &n, sizeof n) != sizeof n) return 4;
  }
  for (;;) pause();
});

struct KillCase {
  const char* name;
  int killAfter;  // blocks reported written
  bool paused;    // the writer stops after them and waits; otherwise it writes on
};

// Starts the writer and kills it once it has reported killAfter blocks;
// returns the number of blocks it reported in all.
int WriteAndKill(const QString& path, const KillCase& c) {
  QProcess writer;
  kWriter.Start(writer, {path, QString::number(c.paused ? c.killAfter : 0)});
  return KillWhenReported(writer, c.killAfter);
}

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledWav : public testing::TestWithParam<KillCase> {};

TEST_P(KilledWav, HeaderGivesTheSoundToWithinOneBlock) {
  const KillCase c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("rec.wav");
  const int reported = WriteAndKill(path, c);
  ASSERT_GE(reported, c.killAfter);

  const WavSizes sizes = ReadWavSizes(path);
  ASSERT_GT(sizes.dataStart, 0);
  EXPECT_EQ(sizes.riff, sizes.data + sizes.dataStart - 8);
  EXPECT_EQ(sizes.data % (kChannels * 2), 0);
  const std::int64_t present = QFileInfo(path).size() - sizes.dataStart;
  EXPECT_LE(sizes.data, present);
  EXPECT_GE(sizes.data, (reported - 1) * kBlockBytes) << reported << " blocks reported";
  if (c.paused) {
    // Nothing is being written: the header gives every block.
    EXPECT_EQ(sizes.data, present);
    EXPECT_EQ(sizes.data, reported * kBlockBytes);
  } else {
    EXPECT_LE(present - sizes.data, kBlockBytes) << "the header lags the sound";
  }
  // What ffmpeg decodes is what the header gives.
  EXPECT_EQ(std::int64_t(DecodeWithFfmpeg(path, kChannels).size()) * 2, sizes.data);
}

INSTANTIATE_TEST_SUITE_P(WritingOrPaused, KilledWav,
                         testing::Values(KillCase{"Writing_After3", 3, false}, KillCase{"Writing_After12", 12, false},
                                         KillCase{"Writing_After31", 31, false}, KillCase{"Paused_After2", 2, true},
                                         KillCase{"Paused_After5", 5, true}, KillCase{"Paused_After16", 16, true}),
                         [](const testing::TestParamInfo<KillCase>& tested) { return std::string(tested.param.name); });

}  // namespace
