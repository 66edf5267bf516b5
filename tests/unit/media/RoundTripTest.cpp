// Every output option of the options lists, written as the recorder writes
// (2 s of tone in 200 ms blocks), read back by the file control and by ffmpeg.
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

enum class Kind { Wav, Ogg, Wma };

struct OutputCase {
  Kind kind;
  int rate;
  int channels;
  int value;  // bits (WAV), kbps (OGG), profile code (WMA)
};

std::string CaseName(const testing::TestParamInfo<OutputCase>& info) {
  const OutputCase& c = info.param;
  const char* kind = c.kind == Kind::Wav ? "Wav" : c.kind == Kind::Ogg ? "Ogg" : "Wma";
  return std::string(kind) + "_" + std::to_string(c.rate) + "_" + std::to_string(c.channels) + "ch_" +
         std::to_string(c.value);
}

std::vector<OutputCase> AllOutputs() {
  std::vector<OutputCase> cases;
  for (int rate : {8000, 11025, 22050, 24000, 32000, 44100, 48000})
    for (int ch : {1, 2})
      for (int bits : {8, 16}) cases.push_back({Kind::Wav, rate, ch, bits});
  for (int rate : {32000, 44100, 48000})
    for (int ch : {1, 2})
      for (int kbps : {350, 320, 256, 224, 192, 160, 128, 112, 96, 80}) cases.push_back({Kind::Ogg, rate, ch, kbps});
  const struct {
    int code, rate, channels;
  } wma[] = {{4, 8000, 1},   {32, 8000, 1},  {17, 8000, 1},  {1, 8000, 1},   {8, 11025, 1},
             {34, 16000, 1}, {18, 22050, 1}, {19, 22050, 2}, {28, 22050, 2}, {2, 32000, 2},
             {35, 32000, 2}, {21, 32000, 2}, {12, 44100, 2}, {23, 44100, 2}, {13, 44100, 2}};
  for (const auto& w : wma) cases.push_back({Kind::Wma, w.rate, w.channels, w.code});
  return cases;
}

class RoundTrip : public testing::TestWithParam<OutputCase> {};

TEST_P(RoundTrip, WrittenFileReadsBackWithItsToneAndLength) {
  const OutputCase c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(c.kind == Kind::Wav ? "out.wav" : c.kind == Kind::Ogg ? "out.ogg" : "out.wma");
  auto file = MakeFile();
  file->setWmaFormatEnabled(c.kind == Kind::Wma);
  if (c.kind == Kind::Wav) file->SetWavFormat(c.rate, c.channels, c.value);
  if (c.kind == Kind::Ogg) file->SetOggFormat(c.rate, c.channels, c.value, 0, 0, 0);
  if (c.kind == Kind::Wma) file->SetWmaFormat(c.value);

  file->CreateForWrite(path, 0);
  ASSERT_EQ(file->LastFileError(), 0u);
  // The recorder hands this pair to capture.
  EXPECT_EQ(file->StreamFormat().first, c.rate);
  EXPECT_EQ(file->StreamFormat().second, c.channels);
  const Values tone = Tone(c.rate, c.channels, 2.0);
  const std::size_t block = std::size_t(c.rate * c.channels / 5);
  for (std::size_t i = 0; i < tone.size(); i += block) {
    TSampleBlock b(tone.data() + i, std::min(block, tone.size() - i));
    file->WriteBlock(b);
  }
  file->CloseFile();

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
