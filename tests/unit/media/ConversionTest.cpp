// The conversion loop as the player's conversion thread runs it: one second
// per ReadBlock into WriteBlock after SetSourceFormat, from each readable
// format to each writable one, gives a file of the source's duration.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <thread>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

struct Target {
  const char* name;
  const char* ext;
  std::function<void(TAudioFile&)> set;
  int rate;
  int channels;
  std::int64_t slack;
};
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

const std::string kSources[] = {"wav16_44100_stereo.wav", "wav8_22050_mono.wav",   "mp3vbr_44100_stereo.mp3",
                                "ogg_48000_stereo.ogg",   "wma2_44100_stereo.wma", "surround_48000_6ch.wav"};

const Target kTargets[] = {
    {"Wav44100Stereo16", "wav", [](TAudioFile& f) { f.SetWavFormat(44100, 2, 16); }, 44100, 2, 2},
    {"Wav8000Mono8", "wav", [](TAudioFile& f) { f.SetWavFormat(8000, 1, 8); }, 8000, 1, 2},
    {"Ogg48000Stereo128", "ogg", [](TAudioFile& f) { f.SetOggFormat(48000, 2, 128, 0, 0, 0); }, 48000, 2, 2},
    {"Ogg32000Mono96", "ogg", [](TAudioFile& f) { f.SetOggFormat(32000, 1, 96, 0, 0, 0); }, 32000, 1, 2},
    {"Wma13", "wma", [](TAudioFile& f) { f.SetWmaFormat(13); }, 44100, 2, 2048},
    {"Wma34", "wma", [](TAudioFile& f) { f.SetWmaFormat(34); }, 16000, 1, 2048},
};

using ConversionCase = std::tuple<std::string, Target>;

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, CopyLoopGivesAFileOfTheSourcesDuration) {
  const QString source = FixtureFolder() + "/foreign/" + QString::fromStdString(std::get<0>(GetParam()));
  const Target& target = std::get<1>(GetParam());
  QTemporaryDir dir;
  const QString output = dir.filePath(QStringLiteral("out.") + target.ext);
  auto in = MakeFile();
  auto out = MakeFile();
  in->setWmaFormatEnabled(true);
  out->setWmaFormatEnabled(true);
  in->CloseFile();
  out->CloseFile();
  target.set(*out);
  in->OpenForRead(source, 0, 1);
  ASSERT_EQ(in->LastFileError(), 0u);
  out->CreateForWrite(output, 0);
  ASSERT_EQ(out->LastFileError(), 0u);
  out->SetSourceFormat(in->StreamFormat().first, in->StreamFormat().second);
  const std::int64_t sourceLength = in->SampleLength();
  const int sourceRate = in->StreamFormat().first;

  int lastPercent = -1;
  std::thread convertor([&] {
    const int len = in->StreamFormat().first * in->StreamFormat().second;
    std::int64_t done = 0;
    for (;;) {
      TSampleBlock block = in->ReadBlock(len);
      const int n = block.UpperBound() + 1;
      if (block.isNull() || n == 0) break;
      out->WriteBlock(block);
      done = std::min<std::int64_t>(done + n / int(in->SamplesPerFrame()), in->SampleLength());
      lastPercent = int(done * 100 / in->SampleLength());
    }
    out->CloseFile();
    in->CloseFile();
  });
  convertor.join();
  EXPECT_EQ(lastPercent, 100);

  const std::int64_t expected = sourceLength * target.rate / sourceRate;
  out->OpenForRead(output, 0, 1);
  ASSERT_EQ(out->LastFileError(), 0u);
  EXPECT_EQ(out->StreamFormat().first, target.rate);
  EXPECT_EQ(out->StreamFormat().second, target.channels);
  EXPECT_NEAR(out->SampleLength(), expected, target.slack);
  const Values values = ReadAll(*out);
  EXPECT_NEAR(Measure(values, target.channels, target.rate).frequency, 440.0, 3.0);
  EXPECT_NEAR(std::int64_t(DecodeWithFfmpeg(output, target.channels).size()) / target.channels, expected, target.slack);
}

INSTANTIATE_TEST_SUITE_P(EachToEach, Conversion,
                         testing::Combine(testing::ValuesIn(kSources), testing::ValuesIn(kTargets)),
                         [](const testing::TestParamInfo<ConversionCase>& tested) {
                           std::string name = std::get<0>(tested.param);
                           name = name.substr(0, name.find('.')) + "_to_" + std::get<1>(tested.param).name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
