// WAV files past the 4 GiB that a RIFF size can count: a recording grows
// into RF64 as it passes the limit, and it, like another program's WAV whose
// sizes were never filled in, lists and plays to its real end. The silence
// in the middle of these hours-long files is a hole: it costs no disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

constexpr int kRate = 44100, kChannels = 2, kFrameBytes = 4;
constexpr std::int64_t kBlockValues = kRate / 5 * kChannels;  // 200 ms, as captured
constexpr std::int64_t kRiffLimit = 0xFFFFFFFFll;             // the largest RIFF size
// The end of each file is a softer tone than its start, so that what is read
// there is known to be the end and not the start or the silence between.
constexpr double kEndAmp = 5000.0;
const double kEndRms = kEndAmp / std::sqrt(2.0);

// The descriptor through which this process writes path: the file control's.
int WritingDescriptor(const QString& path) {
  const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
  for (const QString& name : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char link[4096];
    const ssize_t n = readlink(QFile::encodeName("/proc/self/fd/" + name).constData(), link, sizeof link);
    const int fd = name.toInt();
    if (n > 0 && QByteArray(link, int(n)) == target && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) return fd;
  }
  return -1;
}

void WriteBlocks(TAudioFile& file, const Values& values) {
  for (std::size_t i = 0; i < values.size(); i += kBlockValues)
    file.WriteBlock(TSampleBlock(values.data() + i, std::min<std::size_t>(kBlockValues, values.size() - i)));
}

std::int64_t SoundBytes(const QString& path, const WavSizes& sizes) { return QFileInfo(path).size() - sizes.dataStart; }

// The header of a WAV of sound bytes: RIFF with plain sizes up to the limit, RF64 past it.
void ExpectHeaderOf(const WavSizes& sizes, std::int64_t sound) {
  EXPECT_EQ(sizes.data, sound);
  EXPECT_EQ(sizes.riff, sizes.dataStart + sound - 8);
  if (sizes.dataStart + sound - 8 <= kRiffLimit) {
    EXPECT_FALSE(sizes.rf64);
  } else {
    EXPECT_TRUE(sizes.rf64);
    EXPECT_TRUE(sizes.sizesAllOnes);
    EXPECT_EQ(sizes.frames, sound / kFrameBytes);
  }
}

QString FfprobeField(const QString& path, const QString& entry) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", entry, "-of",
                      "default=noprint_wrappers=1:nokey=1", path});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The last seconds of the file as the ffmpeg tool decodes them after seeking there.
Values FfmpegTail(const QString& path, std::int64_t fromFrame) {
  QProcess p;
  p.start("ffmpeg", {"-nostdin", "-v", "error", "-ss", QString::number(double(fromFrame) / kRate, 'f', 6), "-i", path,
                     "-c:a", "pcm_s16le", "-f", "s16le", "-"});
  p.waitForFinished(60000);
  const QByteArray bytes = p.readAllStandardOutput();
  Values v(std::size_t(bytes.size()) / 2);
  std::memcpy(v.data(), bytes.constData(), v.size() * 2);
  return v;
}

// The program's own reading: the list's length and the player's, then the
// last seconds after a seek, which are the soft end tone, and nothing after.
void ExpectReadToTheEnd(const QString& path, std::int64_t frames, int tailSeconds) {
  auto info = MakeInformation();
  info->AnalyzeFile(path);
  EXPECT_EQ(info->SampleLength(), frames);
  EXPECT_EQ(info->DurationMs(), int((frames * 1000 + kRate / 2) / kRate));
  auto file = MakeFile();
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  EXPECT_EQ(file->SampleLength(), frames);
  const std::int64_t from = frames - std::int64_t(tailSeconds) * kRate;
  EXPECT_EQ(file->SeekSample(int(from), 3), from);
  const Values tail = ReadAll(*file);
  EXPECT_EQ(std::int64_t(tail.size()), std::int64_t(tailSeconds) * kRate * kChannels);
  const ToneMeasure m = Measure(tail, kChannels, kRate);
  EXPECT_NEAR(m.frequency, 440.0, 3.0);
  EXPECT_NEAR(m.rms, kEndRms, kEndRms / 20);
}

// Six hours and 46 minutes of recording: 2 s of sound, silence up to just
// below the RIFF limit, then 2 s of sound in blocks that cross it.
TEST(BigWav, RecordingPastTheRiffLimitBecomesRf64AndReadsBackWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("long.wav");
  auto file = MakeFile();
  file->SetWavFormat(kRate, kChannels, 16);
  file->CreateForWrite(path, 0);
  ASSERT_EQ(file->LastFileError(), 0u);
  WriteBlocks(*file, Tone(kRate, kChannels, 2.0));
  WavSizes sizes = ReadWavSizes(path);
  ASSERT_GT(sizes.dataStart, 0);
  ExpectHeaderOf(sizes, SoundBytes(path, sizes));
  QFile head(path);
  ASSERT_TRUE(head.open(QIODevice::ReadOnly));
  EXPECT_EQ(head.read(16).mid(12), "JUNK") << "no room kept for the RF64 sizes";
  head.close();

  const int fd = WritingDescriptor(path);
  ASSERT_GE(fd, 0);
  const std::int64_t written = SoundBytes(path, sizes);
  std::int64_t silence = kRiffLimit + 8 - sizes.dataStart - 3 * kBlockValues * 2 - written;
  silence -= silence % kFrameBytes;
  ASSERT_GE(lseek(fd, off_t(silence), SEEK_CUR), 0);

  // The header follows every block, also the one that crosses the limit.
  const Values end = Tone(kRate, kChannels, 2.0, kEndAmp);
  int riff = 0, rf64 = 0;
  for (std::size_t i = 0; i < end.size(); i += kBlockValues) {
    file->WriteBlock(TSampleBlock(end.data() + i, std::min<std::size_t>(kBlockValues, end.size() - i)));
    sizes = ReadWavSizes(path);
    SCOPED_TRACE("block " + std::to_string(i / kBlockValues));
    ExpectHeaderOf(sizes, SoundBytes(path, sizes));
    (sizes.rf64 ? rf64 : riff)++;
  }
  EXPECT_GT(riff, 0);
  EXPECT_GT(rf64, 0);
  file->CloseFile();
  sizes = ReadWavSizes(path);
  const std::int64_t sound = SoundBytes(path, sizes);
  ExpectHeaderOf(sizes, sound);
  const std::int64_t frames = sound / kFrameBytes;
  EXPECT_EQ(frames, (written + silence) / kFrameBytes + std::int64_t(end.size()) / kChannels);

  EXPECT_EQ(FfprobeField(path, "stream=duration_ts").toLongLong(), frames);
  const Values tail = FfmpegTail(path, frames - 2 * kRate);
  EXPECT_NEAR(double(tail.size()), 2.0 * kRate * kChannels, 2.0 * kChannels);
  EXPECT_NEAR(Measure(tail, kChannels, kRate).rms, kEndRms, kEndRms / 20);
  ExpectReadToTheEnd(path, frames, 2);
}

// Another program's WAV: 2 s of sound, silence of hole bytes, 1 s of the soft
// tone; its RIFF and data sizes are sizes, or those of the file when sizes is
// -1. Returns its frames.
std::int64_t MakeForeignWav(const QString& path, std::int64_t sizes, std::int64_t hole) {
  const Values start = Tone(kRate, kChannels, 2.0), end = Tone(kRate, kChannels, 1.0, kEndAmp);
  const std::int64_t sound = std::int64_t(start.size() + end.size()) * 2 + hole;
  QByteArray header(44, '\0');
  auto put32 = [&](int at, std::uint32_t v) { qToLittleEndian<quint32>(v, header.data() + at); };
  auto put16 = [&](int at, std::uint16_t v) { qToLittleEndian<quint16>(v, header.data() + at); };
  header.replace(0, 4, "RIFF");
  put32(4, std::uint32_t(sizes < 0 ? 36 + sound : sizes));
  header.replace(8, 8, "WAVEfmt ");
  put32(16, 16);
  put16(20, 1);
  put16(22, kChannels);
  put32(24, kRate);
  put32(28, kRate * kFrameBytes);
  put16(32, kFrameBytes);
  put16(34, 16);
  header.replace(36, 4, "data");
  put32(40, std::uint32_t(sizes < 0 ? sound : sizes));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(header);
  f.write(reinterpret_cast<const char*>(start.data()), qint64(start.size() * 2));
  f.seek(f.pos() + hole);  // past the end: a hole
  f.write(reinterpret_cast<const char*>(end.data()), qint64(end.size() * 2));
  return sound / kFrameBytes;
}

struct ForeignCase {
  const char* name;
  std::int64_t sizes;  // RIFF and data sizes; -1: those of the file
  std::int64_t hole;
  bool rf64;  // made RF64 by the ffmpeg tool
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignWav : public testing::TestWithParam<ForeignCase> {};

// Sizes of 0 or 0xFFFFFFFF (a writer killed before its first header update,
// or one that streams): the sound runs to the end of the file. An RF64 file
// of the ffmpeg tool reads as the program's own.
TEST_P(ForeignWav, ListsAndPlaysToItsRealEnd) {
  const ForeignCase c = GetParam();
  QTemporaryDir dir;
  QString path = dir.filePath("foreign.wav");
  const std::int64_t frames = MakeForeignWav(path, c.sizes, c.hole);
  if (c.rf64) {
    const QString made = dir.filePath("rf64.wav");
    ASSERT_EQ(
        QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-c", "copy", "-rf64", "always", made}), 0);
    ASSERT_TRUE(ReadWavSizes(made).rf64);
    path = made;
  }
  ExpectReadToTheEnd(path, frames, 1);
}

constexpr std::int64_t k5GiB = std::int64_t(5) << 30;

INSTANTIATE_TEST_SUITE_P(UnfinishedOrRf64, ForeignWav,
                         testing::Values(ForeignCase{"SizesZero", 0, 0, false},
                                         ForeignCase{"SizesAllOnes", 0xFFFFFFFFll, 0, false},
                                         ForeignCase{"SizesZero_5GiB", 0, k5GiB, false},
                                         ForeignCase{"SizesAllOnes_5GiB", 0xFFFFFFFFll, k5GiB, false},
                                         ForeignCase{"Rf64ByFfmpeg", -1, 0, true}),
                         [](const testing::TestParamInfo<ForeignCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
