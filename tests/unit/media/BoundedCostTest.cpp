// Files whose headers would size the readers' work: a sample rate or channel
// count the program cannot play. Each is answered at a bounded cost, measured
// by the process's own counters: the bytes it reads (/proc/self/io) and the
// growth of its peak resident memory (VmHWM, brought down to what is resident
// before each step through /proc/self/clear_refs).
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

using Bytes = std::string;

std::int64_t StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  return -1;
}

struct Cost {
  std::int64_t bytes = 0;   // read
  std::int64_t peakKb = 0;  // growth of the peak resident memory
};

Cost CostOf(const std::function<void()>& fn) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";  // the peak comes down to what is resident now
  }
  const std::int64_t resident = StatusKb("VmRSS:");
  const IoCount before = ProcessReads();
  fn();
  return {ProcessReads().bytes - before.bytes, StatusKb("VmHWM:") - resident};
}

void Save(const QString& path, const Bytes& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), qint64(bytes.size()));
}

Bytes Le32(std::uint32_t v) {
  Bytes b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
Bytes Le16(std::uint16_t v) {
  Bytes b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// A 16-bit PCM WAV whose header gives rate and channels, holding bytes of silence.
Bytes Wav(std::uint32_t rate, int channels, std::size_t bytes) {
  const int align = 2 * channels;
  const Bytes fmt = "fmt " + Le32(16) + Le16(1) + Le16(std::uint16_t(channels)) + Le32(rate) +
                    Le32(std::uint32_t(std::uint64_t(rate) * std::uint64_t(align))) + Le16(std::uint16_t(align)) +
                    Le16(16);
  const Bytes body = "WAVE" + fmt + "data" + Le32(std::uint32_t(bytes)) + Bytes(bytes, '\0');
  return "RIFF" + Le32(std::uint32_t(body.size())) + body;
}

// A real Ogg Vorbis file whose identification header is made to give rate.
Bytes OggAtRate(std::uint32_t rate) {
  QFile f(FixtureFolder() + "/foreign/ogg_48000_stereo.ogg");
  if (!f.open(QIODevice::ReadOnly)) return {};
  Bytes b = f.readAll().toStdString();
  const std::size_t id = b.find("\x01vorbis");
  if (id == Bytes::npos) return {};
  qToLittleEndian(rate, &b[id + 12]);
  MendOggCrc(b, 0);
  return b;
}

// The values of one block of ms milliseconds, as the player asks for them.
int BlockValues(const TAudioFile& file, int ms) {
  const auto [rate, channels] = file.StreamFormat();
  return int(std::min<std::int64_t>(std::int64_t(rate) * channels * ms / 1000, INT_MAX));
}

// What the player does with a file, one step at a time.
struct Controls {
  std::unique_ptr<TAudioInformation> info = MakeInformation();
  std::unique_ptr<TWMAFile> wma = MakeWmaFile();
  std::unique_ptr<TAudioFile> file = MakeFile();
  std::int64_t framesRead = 0;

  Controls() { file->setWmaFormatEnabled(true); }

  // Its duration in the listing: the information control both ways, the WMA file control.
  void List(const QString& path) {
    for (bool fast : {true, false}) {
      info->setMp3FastAnalysis(fast);
      info->AnalyzeFile(path);
    }
    wma->OpenForRead(path);
  }
  // Play: opened, its length taken, five blocks of 200 ms.
  void Play(const QString& path) {
    file->OpenForRead(path, 0, 1);
    info->AnalyzeFile(path);
    framesRead = 0;
    for (int i = 0; i < 5; ++i) Read(BlockValues(*file, 200));
  }
  // A conversion: opened on this thread, read in blocks of a second on one of its own.
  void Convert(const QString& path) {
    file->OpenForRead(path, 0, 1);
    framesRead = 0;
    std::thread([&] {
      for (int i = 0; i < 3; ++i) Read(BlockValues(*file, 1000));
    }).join();
  }
  void Read(int count) {
    const TSampleBlock b = file->ReadBlock(count);
    framesRead += std::int64_t(b.size()) / std::max(1, file->StreamFormat().second);
  }
};

struct Step {
  const char* name;
  void (Controls::*run)(const QString&);
};
const Step kSteps[] = {{"listing", &Controls::List}, {"Play", &Controls::Play}, {"conversion", &Controls::Convert}};

// A file opened once beforehand, so that loading the codecs is not counted.
void WarmUp(Controls& c) {
  const QString real = FixtureFolder() + "/foreign/ogg_48000_stereo.ogg";
  c.List(real);
  c.Play(real);
  c.Convert(real);
  c.file->CloseFile();
}

struct FormatCase {
  const char* name;
  Bytes (*make)();
  const char* ext;
  std::int64_t frames;  // -1: the program cannot play it
};

const FormatCase kFormats[] = {
    {"Wav1000000000Hz", [] { return Wav(1000000000, 2, 529 * 1024); }, "wav", -1},
    {"Wav2147483647Hz", [] { return Wav(INT_MAX, 2, 529 * 1024); }, "wav", -1},
    {"Wav4294967295Hz", [] { return Wav(UINT_MAX, 1, 4096); }, "wav", -1},
    {"Wav255Channels", [] { return Wav(44100, 255, 255 * 2 * 4410); }, "wav", -1},
    {"Wav33Channels", [] { return Wav(44100, 33, 33 * 2 * 4410); }, "wav", -1},
    {"Wav999Hz", [] { return Wav(999, 2, 4 * 999); }, "wav", -1},
    {"Wav384001Hz", [] { return Wav(384001, 2, 4 * 38400); }, "wav", -1},
    {"Ogg1000000000Hz", [] { return OggAtRate(1000000000); }, "ogg", -1},
    // The edges of what it plays.
    {"Wav1000Hz", [] { return Wav(1000, 2, 4 * 1000); }, "wav", 1000},
    {"Wav384000Hz", [] { return Wav(384000, 2, 4 * 38400); }, "wav", 38400},
    {"Wav32Channels", [] { return Wav(44100, 32, 32 * 2 * 4410); }, "wav", 4410},
    // No layout of its own: mixed down by alternate channels.
    {"Wav12Channels", [] { return Wav(44100, 12, 12 * 2 * 4410); }, "wav", 4410},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class HeaderFormat : public testing::TestWithParam<FormatCase> {};

// A rate or channel count outside what the program plays and converts makes
// the file one that does not open, as other bad files, at a cost bounded by
// the file (the tone of a 529 KB file at 1 GHz made the player ask for 400
// million values a block); those inside it play whole.
TEST_P(HeaderFormat, OutsideWhatThePlayerTakesIsRefusedAtOpen) {
  const FormatCase c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QString("format.") + c.ext);
  const Bytes bytes = c.make();
  ASSERT_FALSE(bytes.empty());
  Save(path, bytes);
  Controls controls;
  WarmUp(controls);
  for (const Step& step : kSteps) {
    const Cost cost = CostOf([&] { (controls.*step.run)(path); });
    EXPECT_LE(cost.bytes, std::int64_t(bytes.size()) * 3 + (1 << 20)) << step.name;
    EXPECT_LE(cost.peakKb, 100 * 1024) << step.name;
    TAudioFile& file = *controls.file;
    if (step.run == &Controls::List) {
      if (c.frames < 0) {
        EXPECT_EQ(controls.wma->DurationMs(), 0) << step.name;
        EXPECT_EQ(controls.info->DurationMs(), 0) << step.name;
      }
      continue;
    }
    if (c.frames < 0) {
      EXPECT_NE(file.LastFileError(), 0u) << step.name;
      EXPECT_EQ(file.SampleLength(), 0) << step.name;
      EXPECT_EQ(controls.info->SampleLength(), 0) << step.name;
      EXPECT_EQ(controls.info->DurationMs(), 0) << step.name;
      EXPECT_EQ(controls.framesRead, 0) << step.name;
    } else {
      EXPECT_EQ(file.LastFileError(), 0u) << step.name;
      EXPECT_EQ(file.SampleLength(), c.frames) << step.name;
      EXPECT_EQ(controls.framesRead, c.frames) << step.name;
      if (step.run == &Controls::Play) {
        EXPECT_EQ(controls.info->SampleLength(), c.frames) << step.name;
      }
    }
  }
}

// Twelve channels, for which no layout says where each goes: the first,
// third, ... are heard on the left, the others on the right, nothing lost.
TEST(HeaderFormat, ChannelsWithoutALayoutAreMixedByTurns) {
  constexpr int kChannels = 12, kFrames = 4410;
  Bytes bytes = Wav(44100, kChannels, std::size_t(kChannels) * 2 * kFrames);
  const std::size_t data = bytes.size() - std::size_t(kChannels) * 2 * kFrames;
  for (int i = 0; i < kFrames * kChannels; ++i)
    qToLittleEndian(std::int16_t(600 * (i % kChannels + 1)), &bytes[data + std::size_t(i) * 2]);
  QTemporaryDir dir;
  const QString path = dir.filePath("twelve.wav");
  Save(path, bytes);
  auto file = MakeFile();
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  ASSERT_EQ(file->StreamFormat().second, 2);
  const Values values = ReadAll(*file);
  ASSERT_EQ(values.size(), std::size_t(2 * kFrames));
  // Left: the mean of 600, 1800, ... 6600; right: of 1200, 2400, ... 7200.
  EXPECT_NEAR(values[2 * kFrames / 2], 3600, 2);
  EXPECT_NEAR(values[2 * kFrames / 2 + 1], 4200, 2);
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, HeaderFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& tested) { return tested.param.name; });

}  // namespace
