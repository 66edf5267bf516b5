// A WAV recording killed at any moment, while it writes or while it is paused:
// its header gives the sound on the disk to within the block being written.
// The writer is this test program started again (a fork of a process that has
// loaded Qt and FFmpeg is no fit place to write from), told by its environment
// to write through the real file control and to report each block on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr std::int64_t kBlockFrames = kRate / 5;  // 200 ms, as captured
constexpr std::int64_t kBlockBytes = kBlockFrames * kChannels * 2;
constexpr const char* kWriterVariable = "CANTORA_TEST_WAV_WRITER";

// In the started writer: "path|blocks|fd": writes that many blocks (0: until
// killed), reporting the count of each on fd, then waits to be killed.
class Writer : public testing::Environment {
 public:
  void SetUp() override {
    const char* job = std::getenv(kWriterVariable);
    if (!job) return;
    const QStringList parts = QString::fromLocal8Bit(job).split('|');
    if (parts.size() != 3) _exit(2);
    const int blocks = parts[1].toInt(), fd = parts[2].toInt();
    auto file = MakeFile();
    file->SetWavFormat(kRate, kChannels, 16);
    file->CreateForWrite(parts[0], 0);
    if (file->LastFileError() != 0) _exit(3);
    const Values tone = Tone(kRate, kChannels, 1.0);
    const std::size_t block = std::size_t(kBlockFrames * kChannels);
    for (int n = 1; blocks == 0 || n <= blocks; ++n) {
      const std::size_t at = (std::size_t(n - 1) * block) % (tone.size() - block + 1);
      file->WriteBlock(TSampleBlock(tone.data() + at, block));
      if (write(fd, &n, sizeof n) != sizeof n) _exit(4);
    }
    for (;;) pause();
  }
};
const testing::Environment* const kWriter = testing::AddGlobalTestEnvironment(new Writer);

struct KillCase {
  const char* name;
  int killAfter;  // blocks reported written
  bool paused;    // the writer stops after them and waits; otherwise it writes on
};

// Starts the writer and kills it once it has reported killAfter blocks;
// returns the number of blocks it reported in all.
int WriteAndKill(const QString& path, const KillCase& c) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const std::string job =
      path.toStdString() + "|" + std::to_string(c.paused ? c.killAfter : 0) + "|" + std::to_string(fds[1]);
  // Everything the child needs is made before the fork: after it only exec is safe.
  const std::string variable = std::string(kWriterVariable) + "=" + job;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  char name[] = "wav-writer", filter[] = "--gtest_filter=*KilledWav.*";
  char* const argv[] = {name, filter, nullptr};
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(quiet, STDOUT_FILENO);
    execve("/proc/self/exe", argv, env.data());
    _exit(5);
  }
  close(quiet);
  close(fds[1]);
  return KillWhenReported(pid, fds[0], c.killAfter);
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
