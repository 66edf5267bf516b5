// Files that would make the readers' work grow without bound: a sample rate
// or channel count the program cannot play, and junk that FFmpeg's readers
// walk slowly. Each is answered at a bounded cost, measured by the process's
// own counters: the bytes it reads (/proc/self/io) and the growth of its peak
// resident memory (VmHWM, brought down to what is resident before each step
// through /proc/self/clear_refs). Real files beside them, long ones and ones
// with big headers, keep their exact lengths.
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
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

struct Opened {
  QString path;
  std::unique_ptr<TAudioFile> file;
};

// bytes saved as name in dir, and opened by a file control of its own.
Opened SaveAndOpen(const QTemporaryDir& dir, const char* name, const Bytes& bytes) {
  Opened o{dir.filePath(name), MakeFile()};
  Save(o.path, bytes);
  o.file->OpenForRead(o.path, 0, 1);
  return o;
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

// Each case with a folder of its own and the controls ready, their codecs loaded.
template <typename Case>
class CaseTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { WarmUp(controls); }
  QString PathFor(const char* ext) const { return dir.filePath(QString("file.") + ext); }

  QTemporaryDir dir;
  Controls controls;
};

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

class HeaderFormat : public CaseTest<FormatCase> {};

// A rate or channel count outside what the program plays and converts makes
// the file one that does not open, as other bad files, at a cost bounded by
// the file (the tone of a 529 KB file at 1 GHz made the player ask for 400
// million values a block); those inside it play whole.
TEST_P(HeaderFormat, OutsideWhatThePlayerTakesIsRefusedAtOpen) {
  const FormatCase c = GetParam();
  const QString path = PathFor(c.ext);
  const Bytes bytes = c.make();
  ASSERT_FALSE(bytes.empty());
  Save(path, bytes);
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
  const auto [path, file] = SaveAndOpen(dir, "twelve.wav", bytes);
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

// Makes the file size bytes long: the rest is a hole that reads as zeros.
bool Extend(const QString& path, std::int64_t size) {
  QFile f(path);
  return f.open(QIODevice::ReadWrite) && f.resize(size);
}

constexpr std::int64_t kGiB = std::int64_t(1) << 30;

bool RepeatedOggS(const QString& path) {
  Bytes b;
  for (int i = 0; i < (1 << 20); ++i) b += "OggS";
  Save(path, b);
  return true;
}

// What a download tool leaves while a download is incomplete.
bool Zeros(const QString& path, std::int64_t size) {
  Save(path, {});
  return Extend(path, size);
}

// A LIST chunk whose size runs past the end of the file, before the sound.
bool WavWithCorruptListSize(const QString& path) {
  const Bytes wav = Wav(44100, 2, 4 * 44100);
  const std::size_t data = wav.find("data");
  Save(path, wav.substr(0, data) + "LIST" + Le32(0xFFFFFFF0u) + "INFO" + wav.substr(data));
  return Extend(path, 4 * kGiB);
}

struct JunkCase {
  const char* name;
  const char* ext;
  bool (*make)(const QString& path);
  std::int64_t maxBytes;  // read by one step
};

void PrintTo(const JunkCase& c, std::ostream* os) { *os << c.name; }

const JunkCase kJunk[] = {
    // FFmpeg's Ogg reader tries a page at each of its marks, at 4 s a megabyte.
    {"RepeatedOggS4MB", "ogg", RepeatedOggS, 256 << 10},
    {"ZeroMp3Of400MB", "mp3", [](const QString& p) { return Zeros(p, 400 << 20); }, 16 << 20},
    {"ZeroMp3Of4GiB", "mp3", [](const QString& p) { return Zeros(p, 4 * kGiB); }, 16 << 20},
    {"Wav4GiBWithCorruptListSize", "wav", WavWithCorruptListSize, 16 << 20},
};

class Junk : public CaseTest<JunkCase> {};

// Listing, Play and a conversion each get their answer, an error and no
// length, within a few megabytes read and 200 MB, however big the file.
TEST_P(Junk, IsAnsweredWithinBoundedReadsAndMemory) {
  const JunkCase c = GetParam();
  const QString path = PathFor(c.ext);
  ASSERT_TRUE(c.make(path));
  for (const Step& step : kSteps) {
    const Cost cost = CostOf([&] { (controls.*step.run)(path); });
    EXPECT_LE(cost.bytes, c.maxBytes) << step.name;
    EXPECT_LE(cost.peakKb, 200 * 1024) << step.name;
    EXPECT_EQ(controls.info->DurationMs(), 0) << step.name;
    if (step.run == &Controls::List) {
      EXPECT_EQ(controls.wma->DurationMs(), 0) << step.name;
    } else {
      EXPECT_NE(controls.file->LastFileError(), 0u) << step.name;
      EXPECT_EQ(controls.framesRead, 0) << step.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Junk, testing::ValuesIn(kJunk),
                         [](const testing::TestParamInfo<JunkCase>& tested) { return tested.param.name; });

// Damage in the sound is not junk: an Ogg file whose first page of sound
// fails its checksum still opens, and the pages after it play.
TEST(Junk, OggWithADamagedPageOfSoundOpens) {
  QFile f(FixtureFolder() + "/foreign/ogg_48000_stereo.ogg");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  Bytes b = f.readAll().toStdString();
  std::size_t page = 0;
  for (int i = 0; i < 2; ++i) page = b.find("OggS", page + 1);  // after the two pages of headers
  ASSERT_NE(page, Bytes::npos);
  b[page + 27 + std::uint8_t(b[page + 26]) + 10] ^= 0x55;
  QTemporaryDir dir;
  const auto [path, file] = SaveAndOpen(dir, "damaged.ogg", b);
  ASSERT_EQ(file->LastFileError(), 0u);
  const std::int64_t read = std::int64_t(ReadAll(*file).size()) / 2;
  EXPECT_GT(read, 0);
  EXPECT_NEAR(read, std::int64_t(DecodeWithFfmpeg(path, 2).size()) / 2, 2048);
  auto info = MakeInformation();
  info->AnalyzeFile(path);
  EXPECT_EQ(info->DurationMs(), 1500);
}

bool Ffmpeg(const QStringList& args) {
  QProcess p;
  p.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args);
  return p.waitForFinished(300000) && p.exitCode() == 0;
}

// Ten minutes at 22.05 kHz mono, more bytes than finding streams or a
// stretch without sound may cost.
const QString kTenMinutes = "sine=f=440:r=22050:d=600";
const QString kTenMinutesOfNoise = "anoisesrc=r=22050:d=600:a=0.5:seed=5";

// An ID3v2 tag of 6 MB (a private frame of noise, as a cover picture would be) before a real MP3.
bool Mp3With6MBTag(const QString& path) {
  QFile mp3(FixtureFolder() + "/foreign/mp3_22050_mono.mp3");
  if (!mp3.open(QIODevice::ReadOnly)) return false;
  Bytes frame = Bytes("x\0", 2);
  for (std::uint32_t v = 1; frame.size() < 6000000; v = v * 1103515245u + 12345u) frame += char(v >> 24);
  Bytes size(4, '\0');
  qToBigEndian(std::uint32_t(frame.size()), size.data());
  frame = "PRIV" + size + Bytes(2, '\0') + frame;
  Bytes synchsafe(4, '\0');
  for (int i = 0; i < 4; ++i) synchsafe[std::size_t(i)] = char((frame.size() >> (7 * (3 - i))) & 0x7F);
  Save(path, Bytes("ID3\x03\0\0", 6) + synchsafe + frame + mp3.readAll().toStdString());
  return true;
}

// A LIST chunk of 6 MB of text before the sound.
bool WavWith6MBList(const QString& path) {
  QFile wav(FixtureFolder() + "/foreign/wav16_44100_stereo.wav");
  if (!wav.open(QIODevice::ReadOnly)) return false;
  const Bytes b = wav.readAll().toStdString();
  const std::size_t data = b.find("data");
  const Bytes comment(6000000, 'a');
  const Bytes info = "INFO" + ("ICMT" + Le32(std::uint32_t(comment.size())) + comment);
  Bytes out = b.substr(0, data) + "LIST" + Le32(std::uint32_t(info.size())) + info + b.substr(data);
  qToLittleEndian(std::uint32_t(out.size() - 8), &out[4]);
  Save(path, out);
  return true;
}

// A comment header of 6 MB (a cover picture's worth) in a real Ogg Vorbis file.
bool OggWith6MBComment(const QString& path) {
  const QString meta = path + ".txt";
  Save(meta, ";FFMETADATA1\ncomment=" + Bytes(6000000, 'a') + "\n");
  return Ffmpeg({"-i", FixtureFolder() + "/foreign/ogg_48000_stereo.ogg", "-i", meta, "-map", "0", "-map_metadata:s:a",
                 "1:g", "-c", "copy", path});
}

struct RealCase {
  const char* name;
  const char* ext;
  bool (*make)(const QString& path);
  std::int64_t slack;  // frames the decoded length may differ from ffmpeg's by (encoder padding)
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

const RealCase kReal[] = {
    {"TenMinuteMp3", "mp3",
     [](const QString& p) {
       return Ffmpeg({"-f", "lavfi", "-i", kTenMinutes, "-c:a", "libmp3lame", "-b:a", "160k", p});
     },
     0},
    // Without a length tag its frames are counted to the last.
    {"TenMinuteMp3WithoutTag", "mp3",
     [](const QString& p) {
       return Ffmpeg({"-f", "lavfi", "-i", kTenMinutes, "-c:a", "libmp3lame", "-b:a", "160k", "-write_xing", "0", p});
     },
     3 * 1152},
    {"TenMinuteOgg", "ogg",
     [](const QString& p) {
       return Ffmpeg({"-f", "lavfi", "-i", kTenMinutesOfNoise, "-c:a", "libvorbis", "-q:a", "10", p});
     },
     0},
    {"Mp3With6MBTag", "mp3", Mp3With6MBTag, 0},
    {"WavWith6MBList", "wav", WavWith6MBList, 0},
    {"OggWith6MBComment", "ogg", OggWith6MBComment, 0},
};

class RealFile : public CaseTest<RealCase> {};

// What bounds the work on junk leaves real files whole: their length, and
// all of their sound read to the end, as ffmpeg decodes it.
TEST_P(RealFile, KeepsItsExactLengthAndAllOfItsSound) {
  const RealCase c = GetParam();
  const QString path = PathFor(c.ext);
  ASSERT_TRUE(c.make(path));
  const std::int64_t expected = std::int64_t(DecodeWithFfmpeg(path, 1).size());
  ASSERT_GT(expected, 0);
  for (const Step& step : kSteps) {
    const Cost cost = CostOf([&] { (controls.*step.run)(path); });
    EXPECT_LE(cost.peakKb, 200 * 1024) << step.name;
    EXPECT_NEAR(controls.info->SampleLength(), expected, c.slack) << step.name;
    if (step.run == &Controls::List) continue;
    EXPECT_EQ(controls.file->LastFileError(), 0u) << step.name;
    EXPECT_NEAR(controls.file->SampleLength(), expected, c.slack) << step.name;
  }
  const int channels = controls.file->StreamFormat().second;
  const std::int64_t length = controls.file->SampleLength();
  controls.file->SeekSample(0, 3);
  EXPECT_EQ(std::int64_t(ReadAll(*controls.file).size()) / std::max(channels, 1), length);
}

INSTANTIATE_TEST_SUITE_P(Files, RealFile, testing::ValuesIn(kReal),
                         [](const testing::TestParamInfo<RealCase>& tested) { return tested.param.name; });

}  // namespace
