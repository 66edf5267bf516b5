// Files made by another encoder (the ffmpeg tool, see make-fixtures.sh) open
// with their own rate, decode to the expected length and carry the tone.
#include <gtest/gtest.h>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

struct ForeignCase {
  const char* file;
  int rate;
  int channels;        // as the file control hands them out
  std::int64_t slack;  // frames of encoder padding the length may differ by
  const char* format;  // start of FormatText
};
void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.file; }

const ForeignCase kForeign[] = {
    {"wav8_22050_mono.wav", 22050, 1, 0, "WAV 22050 Hz, 8 bit, Mono"},
    {"wav16_44100_stereo.wav", 44100, 2, 0, "WAV 44100 Hz, 16 bit, Stereo"},
    {"wav24_48000_stereo.wav", 48000, 2, 0, "WAV 48000 Hz, 24 bit, Stereo"},
    {"wav32_44100_stereo.wav", 44100, 2, 0, "WAV 44100 Hz, 32 bit, Stereo"},
    {"wavfloat_44100_stereo.wav", 44100, 2, 0, "WAV 44100 Hz, 32 bit float, Stereo"},
    {"mp3_22050_mono.mp3", 22050, 1, 0, "MP3 22050 Hz, 64 kbps, Mono"},
    {"mp3vbr_44100_stereo.mp3", 44100, 2, 0, "MP3 44100 Hz"},
    // Without a LAME tag the decoder keeps the encoder's delay and padding.
    {"mp3notag_44100_stereo.mp3", 44100, 2, 3 * 1152, "MP3 44100 Hz, 128 kbps, Stereo"},
    {"ogg_48000_stereo.ogg", 48000, 2, 0, "OGG 48000 Hz"},
    {"flac_44100_stereo.ogg", 44100, 2, 0, "OGG 44100 Hz"},
    {"wma1_44100_stereo.wma", 44100, 2, 2 * 2048, "WMA 44100 Hz, 128 kbps, Stereo"},
    {"wma2_44100_stereo.wma", 44100, 2, 2 * 2048, "WMA 44100 Hz, 128 kbps, Stereo"},
    {"surround_48000_6ch.wav", 48000, 2, 0, "WAV 48000 Hz, 16 bit, 6 channels"},
    {"surround_48000_6ch.ogg", 48000, 2, 0, "OGG 48000 Hz"},
};

class ForeignFile : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFile, OpensAndDecodesToItsLengthAndTone) {
  const ForeignCase c = GetParam();
  const QString path = FixtureFolder() + "/foreign/" + c.file;
  auto file = MakeFile();
  file->setWmaFormatEnabled(true);
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  EXPECT_EQ(file->StreamFormat().first, c.rate);
  EXPECT_EQ(file->StreamFormat().second, c.channels);
  EXPECT_EQ(file->SamplesPerFrame(), TOleEnum(c.channels));
  EXPECT_TRUE(file->FormatText().startsWith(c.format)) << file->FormatText().toStdString();
  const std::int64_t nominal = c.rate * 3 / 2;
  EXPECT_NEAR(file->SampleLength(), nominal, c.slack);

  const Values values = ReadAll(*file, c.rate * c.channels);
  EXPECT_EQ(std::int64_t(values.size()) / c.channels, file->SampleLength());
  // The same count as an independent decode of the same file.
  const Values other = DecodeWithFfmpeg(path, c.channels);
  EXPECT_EQ(std::int64_t(other.size()) / c.channels, file->SampleLength());
  const ToneMeasure m = Measure(values, c.channels, c.rate);
  EXPECT_NEAR(m.frequency, 440.0, 3.0);
  EXPECT_GT(m.rms, 1000.0);
}

INSTANTIATE_TEST_SUITE_P(OtherEncoders, ForeignFile, testing::ValuesIn(kForeign),
                         [](const testing::TestParamInfo<ForeignCase>& tested) { return TestName(tested.param.file); });

}  // namespace
