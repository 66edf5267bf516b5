// Files built to trouble the readers: mutations of small real files (made by
// ffmpeg, see make-fixtures.sh) and the worst cases met so far. No file makes
// the information, file or WMA file control block, read without bound, crash
// or claim a length that the file's bytes cannot hold. The work is bounded by
// the read calls and bytes the process makes (from /proc/self/io), not by time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <climits>
#include <cstring>
#include <future>
#include <random>
#include <sstream>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

using Bytes = std::string;

Bytes Load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void Save(const QString& path, const Bytes& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), qint64(bytes.size()));
}

// Makes the file size bytes long, the rest a hole that reads as zeros.
void Extend(const QString& path, std::int64_t size) {
  ASSERT_EQ(truncate(QFile::encodeName(path).constData(), off_t(size)), 0);
}

std::int64_t FileSize(const QString& path) {
  struct stat st {};
  return stat(QFile::encodeName(path).constData(), &st) == 0 ? std::int64_t(st.st_size) : 0;
}

enum class Kind { Wav, Mp3, Ogg, Wma, Other };

Kind KindOf(const Bytes& b) {
  if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0) return Kind::Wav;
  if (b.size() >= 4 && b.compare(0, 4, "OggS") == 0) return Kind::Ogg;
  if (b.size() >= 4 && std::uint8_t(b[0]) == 0x30 && std::uint8_t(b[1]) == 0x26 && std::uint8_t(b[2]) == 0xB2)
    return Kind::Wma;
  if (b.size() >= 3 && (b.compare(0, 3, "ID3") == 0 || (std::uint8_t(b[0]) == 0xFF && (b[1] & 0xE0) == 0xE0)))
    return Kind::Mp3;
  return Kind::Other;
}

// The most sample frames one byte holds at the densest coding of the kind:
// WAV codecs pack at most a few frames into a byte, MPEG audio 24 (8 kbps at
// 24 kHz), Ogg one packet of at most 8192 frames per byte; anything else is
// held to the Ogg figure. ASF gives times, not counts: its frames follow
// whatever rate its header names, and only its duration is bounded.
std::int64_t FramesPerByte(Kind k) {
  switch (k) {
    case Kind::Wav: return 64;
    case Kind::Mp3: return 24;
    case Kind::Wma: return -1;
    default: return 8192;
  }
}

// Milliseconds one byte lasts at the lowest bit rate of the kind, where that
// does not hang on a rate field of the header: MPEG audio 8 kbps, WMA 1 kbps.
std::int64_t MsPerByte(Kind k) {
  switch (k) {
    case Kind::Mp3: return 1;
    case Kind::Wma: return 8;
    default: return -1;
  }
}

struct Budget {
  std::int64_t calls;
  std::int64_t bytes;
};

// What the three controls do with a file in the player: its length from the
// information control (both ways), opening, a few blocks, seeks; the WMA
// file control's duration. Checks the reads stayed within budget and every
// length is one the file can hold.
void UseEveryControl(const QString& path, const Bytes& start, Budget budget, const std::string& label) {
  const std::int64_t size = FileSize(path);
  const Kind kind = KindOf(start);
  const std::int64_t maxFrames = FramesPerByte(kind) > 0 ? size * FramesPerByte(kind) + 65536 : INT_MAX;
  auto info = MakeInformation();
  auto file = MakeFile();
  auto wma = MakeWmaFile();
  const IoCount before = ProcessReads();
  for (bool fast : {false, true}) {
    info->setMp3FastAnalysis(fast);
    info->AnalyzeFile(path);
    EXPECT_GE(info->DurationMs(), 0) << label;
    EXPECT_GE(info->SampleLength(), 0) << label;
    EXPECT_LE(info->SampleLength(), maxFrames) << label << (fast ? " fast" : "");
    if (MsPerByte(kind) > 0) {
      EXPECT_LE(info->DurationMs(), size * MsPerByte(kind) + 1000) << label;
    }
  }
  file->setWmaFormatEnabled(true);
  file->OpenForRead(path, 0, 1);
  EXPECT_GE(file->SampleLength(), 0) << label;
  EXPECT_LE(file->SampleLength(), maxFrames) << label;
  for (int i = 0; i < 3; ++i) file->ReadBlock(4410);
  file->SeekSample(file->SampleLength() / 2, 3);
  file->ReadBlock(4410);
  file->SeekSample(0, 3);
  file->ReadBlock(4410);
  file->CloseFile();
  wma->OpenForRead(path);
  EXPECT_GE(wma->DurationMs(), 0) << label;
  if (kind == Kind::Wma) {
    EXPECT_LE(wma->DurationMs(), size * MsPerByte(kind) + 1000) << label;
  }
  wma->CloseFile();
  const IoCount after = ProcessReads();
  EXPECT_LE(after.calls - before.calls, budget.calls) << label;
  EXPECT_LE(after.bytes - before.bytes, budget.bytes) << label;
}

const char* const kSeeds[] = {"pcm.wav",    "cbr.mp3",  "vbr.mp3",  "notag.mp3",
                              "vorbis.ogg", "flac.ogg", "wma1.wma", "wma2.wma"};

// One mutation of b; the kinds are those that broke readers before: bytes
// changed, the file cut, a size or count field made huge, runs of zeros, the
// head of another file spliced in.
Bytes Mutate(Bytes b, std::mt19937& rng, const std::vector<Bytes>& seeds) {
  auto pick = [&](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
  // Headers live at the start: half of the changes go to the first 4 KB.
  auto place = [&] { return pick(rng() % 2 ? std::min<std::size_t>(b.size(), 4096) : b.size()); };
  const int ops = 1 + int(rng() % 3);
  for (int op = 0; op < ops && !b.empty(); ++op) {
    switch (rng() % 6) {
      case 0:
        for (int i = 1 + int(rng() % 8); i > 0; --i) b[place()] = char(rng());
        break;
      case 1: b.resize(pick(b.size())); break;
      case 2: {
        // All ones, the largest signed values, the sign bit alone; 32 or 64 bits.
        static const char* const kBig[] = {"\xff\xff\xff\xff\xff\xff\xff\xff", "\xff\xff\xff\x7f\xff\xff\xff\x7f",
                                           "\x00\x00\x00\x80\x00\x00\x00\x80"};
        const std::string v(kBig[rng() % 3], rng() % 2 ? 4 : 8);
        // Anywhere, or in a field that holds a size or a count: after a chunk
        // name, in a Xing or VBRI tag, an Ogg page's granule, an ASF object's
        // size or its play duration.
        static const std::pair<std::string, std::size_t> kFields[] = {{"RIFF", 4},
                                                                      {"data", 4},
                                                                      {"fact", 4},
                                                                      {"Xing", 8},
                                                                      {"Info", 8},
                                                                      {"VBRI", 14},
                                                                      {"OggS", 6},
                                                                      {std::string("\xa1\xdc\xab\x8c", 4), 64},
                                                                      {std::string("\x91\x07\xdc\xb7", 4), 16}};
        std::size_t at = place();
        const auto& [mark, offset] = kFields[rng() % std::size(kFields)];
        std::vector<std::size_t> found;
        for (std::size_t p = b.find(mark); p != Bytes::npos; p = b.find(mark, p + 1))
          if (p + offset < b.size()) found.push_back(p + offset);
        if (!found.empty() && rng() % 4 != 0) at = found[pick(found.size())];
        b.replace(at, std::min(v.size(), b.size() - at), v.substr(0, b.size() - at));
        break;
      }
      case 3: {
        const std::size_t at = place();
        const std::size_t n = std::min<std::size_t>(1 + rng() % 4096, b.size() - at);
        std::memset(b.data() + at, 0, n);
        break;
      }
      case 4: b.append(std::size_t(rng() % (1 << 21)), '\0'); break;
      default: {
        const Bytes& other = seeds[pick(seeds.size())];
        const std::size_t head = 1 + pick(std::min<std::size_t>(other.size(), 2048));
        b.insert(place(), other.substr(0, head));
        break;
      }
    }
  }
  return b;
}

TEST(Fuzz, MutatedFilesAreReadWithinBoundsAndGivePlausibleLengths) {
  std::vector<Bytes> seeds;
  for (const char* name : kSeeds) {
    seeds.push_back(Load(FixtureFolder() + "/seeds/" + name));
    ASSERT_FALSE(seeds.back().empty()) << name;
  }
  QTemporaryDir dir;
  std::mt19937 rng(20261226);
  const int perSeed = 40;
  for (std::size_t s = 0; s < seeds.size(); ++s) {
    for (int i = 0; i < perSeed; ++i) {
      const Bytes b = Mutate(seeds[s], rng, seeds);
      const QString path = dir.filePath(QString("m%1.%2").arg(i).arg(QString(kSeeds[s]).section('.', -1)));
      Save(path, b);
      // A few passes over the file for each control, and a fixed amount for headers and libraries.
      const std::int64_t size = std::int64_t(b.size());
      UseEveryControl(path, b, {3000 + size / 4096, (16 << 20) + 12 * size},
                      std::string(kSeeds[s]) + " mutation " + std::to_string(i));
    }
  }
}

// Big files with little sound: a sparse tail costs nothing on disk, and the
// readers may look at no more than a fixed amount of it.
constexpr Budget kBigFileBudget = {5000, 64 << 20};

TEST(Fuzz, RiffHeaderFollowedByZerosIsNoSound) {
  QTemporaryDir dir;
  const QString path = dir.filePath("zeros.wav");
  const Bytes head(
      "RIFF\xf8\xff\xff\x0f"
      "WAVE",
      12);
  Save(path, head);
  Extend(path, std::int64_t(256) << 20);
  UseEveryControl(path, head, kBigFileBudget, "RIFF and 256 MB of zeros");
  auto info = MakeInformation();
  info->AnalyzeFile(path);
  EXPECT_EQ(info->DurationMs(), 0);
  auto file = MakeFile();
  file->OpenForRead(path, 0, 1);
  EXPECT_NE(file->LastFileError(), 0u);
}

TEST(Fuzz, SoundFollowedByZerosKeepsItsLength) {
  QTemporaryDir dir;
  for (const char* name : {"mp3notag_44100_stereo.mp3", "wav16_44100_stereo.wav"}) {
    const QString clean = FixtureFolder() + "/foreign/" + name;
    auto file = MakeFile();
    file->OpenForRead(clean, 0, 1);
    const int length = file->SampleLength();
    auto info = MakeInformation();
    info->AnalyzeFile(clean);
    const int analyzed = info->SampleLength();

    const QString path = dir.filePath(QString("zeros-") + name);
    QFile::copy(clean, path);
    Extend(path, FileSize(path) + (std::int64_t(2) << 30));
    UseEveryControl(path, Load(clean), kBigFileBudget, std::string(name) + " and 2 GB of zeros");
    file->OpenForRead(path, 0, 1);
    EXPECT_EQ(file->SampleLength(), length) << name;
    info->AnalyzeFile(path);
    EXPECT_EQ(info->SampleLength(), analyzed) << name;
  }
}

struct CountCase {
  const char* seed;
  const char* what;
  // Changes the file's count field; returns false when the field is not there.
  bool (*mutate)(Bytes&);
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.seed << ": " << c.what; }

bool XingCountAllOnes(Bytes& b) {
  const std::size_t x = b.find("Info") != Bytes::npos ? b.find("Info") : b.find("Xing");
  if (x == Bytes::npos || !(b[x + 7] & 1)) return false;
  std::memset(&b[x + 8], 0xFF, 4);
  return true;
}

bool LastGranuleHuge(Bytes& b) {
  const std::size_t page = b.rfind("OggS");
  if (page == Bytes::npos) return false;
  // Times 1000 it overflows 64 bits, and a careless sum comes out negative.
  std::memcpy(&b[page + 6], "\xde\x9b\x57\x13\xcf\x8a\x46\x02", 8);
  MendOggCrc(b, page);
  return true;
}

bool AsfPlayDurationHuge(Bytes& b) {
  const std::size_t props = b.find("\xa1\xdc\xab\x8c\x47\xa9\xcf\x11", 0, 8);
  if (props == Bytes::npos) return false;
  std::memset(&b[props + 64], 0xFF, 8);
  return true;
}

const CountCase kCounts[] = {
    {"mp3_22050_mono.mp3", "Xing frame count 0xFFFFFFFF", XingCountAllOnes},
    {"mp3vbr_44100_stereo.mp3", "Xing frame count 0xFFFFFFFF", XingCountAllOnes},
    {"ogg_48000_stereo.ogg", "a last granule too big to be multiplied", LastGranuleHuge},
    {"flac_44100_stereo.ogg", "a last granule too big to be multiplied", LastGranuleHuge},
    {"wma2_44100_stereo.wma", "play duration 2^64-1", AsfPlayDurationHuge},
};

class CountField : public testing::TestWithParam<CountCase> {};

// A count the file cannot hold is not believed: the length stays near the
// sound's own (1.5 s), never hours, never negative.
TEST_P(CountField, TooBigForTheFileIsNotBelieved) {
  const CountCase c = GetParam();
  Bytes b = Load(FixtureFolder() + "/foreign/" + c.seed);
  ASSERT_TRUE(c.mutate(b)) << c.what;
  QTemporaryDir dir;
  const QString path = dir.filePath(QString("count-") + c.seed);
  Save(path, b);
  UseEveryControl(path, b, {3000, 16 << 20}, std::string(c.seed) + ": " + c.what);
  auto info = MakeInformation();
  auto file = MakeFile();
  file->setWmaFormatEnabled(true);
  file->OpenForRead(path, 0, 1);
  EXPECT_EQ(file->LastFileError(), 0u) << c.what;
  EXPECT_LE(file->SampleLength(), 48000 * 2) << c.what;
  for (bool fast : {false, true}) {
    info->setMp3FastAnalysis(fast);
    info->AnalyzeFile(path);
    EXPECT_LE(info->DurationMs(), 2000) << c.seed << ": " << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, CountField, testing::ValuesIn(kCounts),
                         [](const testing::TestParamInfo<CountCase>& tested) { return TestName(tested.param.seed); });

// Opening a fifo waits for a writer unless told not to: every control refuses
// it at once. Should one block, a writer is let in so the test ends.
TEST(Fuzz, FifoIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pipe.wav");
  const QByteArray native = QFile::encodeName(path);
  ASSERT_EQ(mkfifo(native.constData(), 0644), 0);
  auto info = MakeInformation();
  auto file = MakeFile();
  auto wma = MakeWmaFile();
  auto done = std::async(std::launch::async, [&] {
    info->AnalyzeFile(path);
    file->OpenForRead(path, 0, 1);
    file->ReadBlock(4410);
    return wma->OpenForRead(path);
  });
  bool blocked = false;
  while (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    blocked = true;
    const int fd = open(native.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  EXPECT_FALSE(blocked);
  EXPECT_NE(done.get(), 0);
  EXPECT_EQ(info->DurationMs(), 0);
  EXPECT_EQ(file->LastFileError(), 3u);  // not an audio file
  EXPECT_EQ(file->SampleLength(), 0);
}

// A recording stopped before its first block: headers and no sound.
TEST(Fuzz, OggWithoutSoundOpensWithLengthZero) {
  QTemporaryDir dir;
  const QString path = dir.filePath("silent.ogg");
  auto file = MakeFile();
  file->SetOggFormat(44100, 2, 128, 0, 0, 0);
  file->CreateForWrite(path, 0);
  ASSERT_EQ(file->LastFileError(), 0u);
  file->CloseFile();
  ASSERT_GT(FileSize(path), 0);
  file->OpenForRead(path, 0, 1);
  EXPECT_EQ(file->LastFileError(), 0u);
  EXPECT_EQ(file->SampleLength(), 0);
  EXPECT_EQ(file->StreamFormat().first, 44100);
  EXPECT_TRUE(file->ReadBlock(8820).isEmpty());
  auto info = MakeInformation();
  info->AnalyzeFile(path);
  EXPECT_EQ(info->DurationMs(), 0);
  EXPECT_EQ(info->SampleLength(), 0);
}

}  // namespace
