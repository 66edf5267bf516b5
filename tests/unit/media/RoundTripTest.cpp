// Every output option of the options lists, written as the recorder writes
// (2 s of tone in 200 ms blocks), read back by the file control and by ffmpeg;
// what each option really writes (codec, bits, rate, channels, bit rate) read
// from the file by ffprobe.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

enum class Kind { Wav, Ogg, Wma };

struct OutputCase {
  Kind kind;
  int rate;
  int channels;
  int value;    // bits (WAV), kbps (OGG), profile code (WMA)
  int wmaKbps;  // the bit rate the WMA profile's item names
};

std::string CaseName(const testing::TestParamInfo<OutputCase>& info) {
  const OutputCase& c = info.param;
  const char* kind = c.kind == Kind::Wav ? "Wav" : c.kind == Kind::Ogg ? "Ogg" : "Wma";
  return std::string(kind) + "_" + std::to_string(c.rate) + "_" + std::to_string(c.channels) + "ch_" +
         std::to_string(c.value);
}

void PrintTo(const OutputCase& c, std::ostream* os) {
  const char* kind = c.kind == Kind::Wav ? "WAV " : c.kind == Kind::Ogg ? "OGG " : "WMA ";
  *os << kind << c.rate << " Hz, " << c.channels << " ch, ";
  if (c.kind == Kind::Wma)
    *os << "profile " << c.value << " (" << c.wmaKbps << " kbps)";
  else
    *os << c.value << (c.kind == Kind::Wav ? " bits" : " kbps");
}

std::vector<OutputCase> AllOutputs() {
  std::vector<OutputCase> cases;
  for (int rate : {8000, 11025, 22050, 24000, 32000, 44100, 48000})
    for (int ch : {1, 2})
      for (int bits : {8, 16}) cases.push_back({Kind::Wav, rate, ch, bits, 0});
  for (int rate : {32000, 44100, 48000})
    for (int ch : {1, 2})
      for (int kbps : {350, 320, 256, 224, 192, 160, 128, 112, 96, 80}) cases.push_back({Kind::Ogg, rate, ch, kbps, 0});
  // Each profile code with the rate, channels and bit rate of its item ("8000Hz,mono,4kbps" ...).
  const struct {
    int code, rate, channels, kbps;
  } wma[] = {{4, 8000, 1, 4},    {32, 8000, 1, 5},   {17, 8000, 1, 6},   {1, 8000, 1, 8},    {8, 11025, 1, 10},
             {34, 16000, 1, 16}, {18, 22050, 1, 20}, {19, 22050, 2, 20}, {28, 22050, 2, 32}, {2, 32000, 2, 32},
             {35, 32000, 2, 40}, {21, 32000, 2, 48}, {12, 44100, 2, 64}, {23, 44100, 2, 96}, {13, 44100, 2, 128}};
  for (const auto& w : wma) cases.push_back({Kind::Wma, w.rate, w.channels, w.code, w.kbps});
  return cases;
}

// A file control set to the case's output option, as the recorder sets it.
std::unique_ptr<TAudioFile> FileFor(const OutputCase& c) {
  auto file = MakeFile();
  file->setWmaFormatEnabled(c.kind == Kind::Wma);
  if (c.kind == Kind::Wav) file->SetWavFormat(c.rate, c.channels, c.value);
  if (c.kind == Kind::Ogg) file->SetOggFormat(c.rate, c.channels, c.value, 0, 0, 0);
  if (c.kind == Kind::Wma) file->SetWmaFormat(c.value);
  return file;
}

QString PathFor(const QString& folder, const OutputCase& c) {
  return folder + (c.kind == Kind::Wav ? "/out.wav" : c.kind == Kind::Ogg ? "/out.ogg" : "/out.wma");
}

// The WMA encoder goes no lower than this (the README says so).
constexpr int kWmaFloorKbps = 24;

// OGG mono goes no higher than libvorbis takes (the README says so); stereo takes every item.
int VorbisMonoCeiling(int rate) { return rate <= 32000 ? 190 : 240; }

// The first audio stream's fields as ffprobe prints them.
QMap<QString, QString> Probe(const QString& path) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                      "stream=codec_name,sample_fmt,sample_rate,channels,bits_per_sample,bit_rate", "-of",
                      "default=noprint_wrappers=1", path});
  p.waitForFinished(60000);
  QMap<QString, QString> fields;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) fields[line.left(eq)] = line.mid(eq + 1).trimmed();
  }
  return fields;
}

// One recording per case, written the first time a test of the case asks for
// it and read by all of them: 2 s of tone in 200 ms blocks, as the recorder
// writes them.
struct Recording {
  std::unique_ptr<TAudioFile> file;
  QString path;
  TOleEnum createError = 0;
  TStreamFormat formatForCapture;  // what the file control gives capture once created
  QString shownAfterRecording;     // its format text once closed
};

class RoundTrip : public testing::TestWithParam<OutputCase> {
 protected:
  static void SetUpTestSuite() { folder_ = std::make_unique<QTemporaryDir>(); }
  static void TearDownTestSuite() {
    recordings_.clear();
    folder_.reset();
  }

  static Recording& Recorded(const OutputCase& c) {
    const std::string name = CaseName(testing::TestParamInfo<OutputCase>(c, 0));
    std::unique_ptr<Recording>& r = recordings_[name];
    if (r) return *r;
    r = std::make_unique<Recording>();
    QDir(folder_->path()).mkdir(QString::fromStdString(name));
    r->path = PathFor(folder_->filePath(QString::fromStdString(name)), c);
    r->file = FileFor(c);
    TAudioFile& file = *r->file;
    file.CreateForWrite(r->path, 0);
    r->createError = file.LastFileError();
    if (r->createError != 0) return *r;
    r->formatForCapture = file.StreamFormat();
    const Values tone = Tone(c.rate, c.channels, 2.0);
    const std::size_t block = std::size_t(c.rate * c.channels / 5);
    for (std::size_t i = 0; i < tone.size(); i += block)
      file.WriteBlock(TSampleBlock(tone.data() + i, std::min(block, tone.size() - i)));
    file.CloseFile();
    r->shownAfterRecording = file.FormatText();
    return *r;
  }

 private:
  static inline std::unique_ptr<QTemporaryDir> folder_;
  static inline std::map<std::string, std::unique_ptr<Recording>> recordings_;
};

TEST_P(RoundTrip, WrittenFileReadsBackWithItsToneAndLength) {
  const OutputCase c = GetParam();
  Recording& r = Recorded(c);
  ASSERT_EQ(r.createError, 0u);
  // The recorder hands this pair to capture.
  EXPECT_EQ(r.formatForCapture.first, c.rate);
  EXPECT_EQ(r.formatForCapture.second, c.channels);
  const QString& path = r.path;
  TAudioFile* file = r.file.get();

  const std::int64_t expected = 2 * c.rate;
  const std::int64_t tolerance = c.kind == Kind::Wma ? 2048 : 0;
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  EXPECT_EQ(file->StreamFormat().first, c.rate);
  EXPECT_EQ(file->StreamFormat().second, c.channels);
  EXPECT_EQ(file->SamplesPerFrame(), TOleEnum(c.channels));
  EXPECT_NEAR(file->SampleLength(), expected, tolerance);
  const Values back = ReadAll(*file, c.rate * c.channels / 5);
  EXPECT_EQ(std::int64_t(back.size()) / c.channels, file->SampleLength());
  file->CloseFile();

  const ToneMeasure m = Measure(back, c.channels, c.rate);
  EXPECT_NEAR(m.frequency, 440.0, 3.0);
  EXPECT_NEAR(m.rms, 12000 / std::sqrt(2.0), 12000 / std::sqrt(2.0) * 0.2);
  // The first 50 ms are there, at their own (half) level, from the first frame on.
  EXPECT_NEAR(m.leadRms / m.rms, 0.5, 0.15);
  EXPECT_GE(m.onset, 0);
  EXPECT_LT(m.onset, c.rate * 3 / 1000);

  int rate = 0;
  const Values other = DecodeWithFfmpeg(path, c.channels, &rate);
  EXPECT_EQ(rate, c.rate);
  EXPECT_NEAR(std::int64_t(other.size()) / c.channels, expected, tolerance);
  EXPECT_NEAR(Measure(other, c.channels, c.rate).frequency, 440.0, 3.0);
}

TEST_P(RoundTrip, TheFileHoldsWhatTheOptionSays) {
  const OutputCase c = GetParam();
  Recording& r = Recorded(c);
  ASSERT_EQ(r.createError, 0u);
  const QString& path = r.path;
  TAudioFile* file = r.file.get();

  const QMap<QString, QString> f = Probe(path);
  ASSERT_FALSE(f.isEmpty()) << "ffprobe read nothing from " << path.toStdString();
  EXPECT_EQ(f.value("sample_rate").toInt(), c.rate);
  EXPECT_EQ(f.value("channels").toInt(), c.channels);
  switch (c.kind) {
    case Kind::Wav:
      EXPECT_EQ(f.value("codec_name"), c.value == 8 ? "pcm_u8" : "pcm_s16le");
      EXPECT_EQ(f.value("sample_fmt"), c.value == 8 ? "u8" : "s16");
      EXPECT_EQ(f.value("bits_per_sample").toInt(), c.value);
      break;
    case Kind::Ogg: {
      EXPECT_EQ(f.value("codec_name"), "vorbis");
      const int kbps = c.channels == 1 ? std::min(c.value, VorbisMonoCeiling(c.rate)) : c.value;
      EXPECT_NEAR(f.value("bit_rate").toDouble(), kbps * 1000.0, kbps * 1000.0 * 0.05);
      break;
    }
    case Kind::Wma: {
      EXPECT_EQ(f.value("codec_name"), "wmav2");
      const int kbps = std::max(c.wmaKbps, kWmaFloorKbps);
      EXPECT_NEAR(f.value("bit_rate").toDouble(), kbps * 1000.0, kbps * 1000.0 * 0.05);
      break;
    }
  }

  // The status bar's text after a recording is the text of the file opened for playback.
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  EXPECT_EQ(r.shownAfterRecording.toStdString(), file->FormatText().toStdString());
  file->CloseFile();
}

INSTANTIATE_TEST_SUITE_P(EveryOutputOption, RoundTrip, testing::ValuesIn(AllOutputs()), CaseName);

}  // namespace

namespace {

// A recording in progress is on its way to disk, not held back until CloseFile.
TEST(WriteInProgress, BlocksReachTheFileBeforeItIsClosed) {
  QTemporaryDir dir;
  const Values tone = Tone(44100, 2, 3.0);
  // Ogg pages hold up to a second of sound, so a part of the last one may wait.
  const struct {
    const char* name;
    std::function<void(TAudioFile&)> set;
    double shareOnDisk;
  } outputs[] = {{"out.wav", [](TAudioFile& f) { f.SetWavFormat(44100, 2, 16); }, 0.99},
                 {"out.ogg", [](TAudioFile& f) { f.SetOggFormat(44100, 2, 128, 0, 0, 0); }, 0.5},
                 {"out.wma", [](TAudioFile& f) { f.SetWmaFormat(13); }, 0.8}};
  for (const auto& o : outputs) {
    auto file = MakeFile();
    o.set(*file);
    const QString path = dir.filePath(o.name);
    file->CreateForWrite(path, 0);
    ASSERT_EQ(file->LastFileError(), 0u);
    for (std::size_t i = 0; i < tone.size(); i += 17640) file->WriteBlock(TSampleBlock(tone.data() + i, 17640));
    const qint64 before = QFileInfo(path).size();
    file->CloseFile();
    EXPECT_GT(double(before), double(QFileInfo(path).size()) * o.shareOnDisk) << o.name;
    // The description stays readable after closing (the status bar shows it then).
    EXPECT_FALSE(file->FormatText().isEmpty());
  }
}

}  // namespace
