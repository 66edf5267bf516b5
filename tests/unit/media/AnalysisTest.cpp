// Lengths from headers and tags agree with what the file control decodes;
// the WMA file control gives the header's duration.
#include <gtest/gtest.h>

#include "MediaTestSupport.h"

using namespace media_test;

namespace {

class Analysis : public testing::TestWithParam<const char*> {};

TEST_P(Analysis, HeaderLengthIsTheDecodedLength) {
  const QString path = FixtureFolder() + "/foreign/" + GetParam();
  auto file = MakeFile();
  file->OpenForRead(path, 0, 1);
  ASSERT_EQ(file->LastFileError(), 0u);
  auto info = MakeInformation();
  for (bool fast : {false, true}) {
    info->setMp3FastAnalysis(fast);
    info->AnalyzeFile(path);
    EXPECT_EQ(info->SampleLength(), file->SampleLength()) << (fast ? "fast" : "exact");
    EXPECT_NEAR(info->DurationMs(), 1500, 30);
  }
}

INSTANTIATE_TEST_SUITE_P(WavMp3Ogg, Analysis,
                         testing::Values("wav8_22050_mono.wav", "wav16_44100_stereo.wav", "wavfloat_44100_stereo.wav",
                                         "surround_48000_6ch.wav", "mp3_22050_mono.mp3", "mp3vbr_44100_stereo.mp3",
                                         "ogg_48000_stereo.ogg", "surround_48000_6ch.ogg"));

TEST(Analysis, Mp3WithoutTagIsCountedExactlyOrEstimatedFast) {
  const QString path = FixtureFolder() + "/foreign/mp3notag_44100_stereo.mp3";
  auto file = MakeFile();
  file->OpenForRead(path, 0, 1);
  auto info = MakeInformation();
  info->setMp3FastAnalysis(false);
  info->AnalyzeFile(path);
  EXPECT_EQ(info->SampleLength(), file->SampleLength());
  info->setMp3FastAnalysis(true);
  info->AnalyzeFile(path);
  EXPECT_NEAR(info->SampleLength(), file->SampleLength(), file->SampleLength() * 0.03);
  ASSERT_NE(info->SampleLength(), file->SampleLength());  // so the next check tells the two apart
  // Chosen before the control's first analysis (as the main window does), the fast way still counts.
  auto fresh = MakeInformation();
  fresh->setMp3FastAnalysis(true);
  fresh->AnalyzeFile(path);
  EXPECT_EQ(fresh->SampleLength(), info->SampleLength());
}

TEST(Analysis, WmaFileGivesTheHeaderDuration) {
  auto wma = MakeWmaFile();
  for (const char* name : {"wma1_44100_stereo.wma", "wma2_44100_stereo.wma"}) {
    EXPECT_EQ(wma->OpenForRead(FixtureFolder() + "/foreign/" + name), 0);
    EXPECT_NEAR(wma->DurationMs(), 1500, 100) << name;
    wma->CloseFile();
    EXPECT_EQ(wma->DurationMs(), 0);
  }
  wma->CloseFile();  // harmless when nothing is open
}

}  // namespace
