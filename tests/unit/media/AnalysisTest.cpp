// Lengths from headers and tags agree with what the file control decodes;
// the WMA file control gives the header's duration.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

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
                                         "ogg_48000_stereo.ogg", "surround_48000_6ch.ogg", "flac_44100_stereo.ogg"));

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

// The ASF header's duration (play duration less preroll) as ffprobe reads it,
// in ms; -1 when it cannot.
int ProbedDurationMs(const QString& path) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
  p.waitForFinished(30000);
  bool ok = false;
  const double s = p.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? int(std::lround(s * 1000)) : -1;
}

// WMA from ffmpeg's two encoders and from our own writer: the duration read
// from the header is the one FFmpeg reads, and it is the decoded length but
// for the encoder's delay and last frame (2048 frames each at most).
TEST(Analysis, WmaDurationFromTheHeaderIsTheDecodedLength) {
  QTemporaryDir dir;
  const QString ours = dir.filePath("ours.wma");
  auto writer = MakeFile();
  writer->setWmaFormatEnabled(true);
  writer->SetWmaFormat(13);  // 44.1 kHz stereo
  ASSERT_TRUE(WriteValues(*writer, ours, Tone(44100, 2, 1.5), 44100, 2));
  for (const QString& path :
       {FixtureFolder() + "/foreign/wma1_44100_stereo.wma", FixtureFolder() + "/foreign/wma2_44100_stereo.wma", ours}) {
    const int probed = ProbedDurationMs(path);
    ASSERT_GT(probed, 0) << path.toStdString();
    auto wma = MakeWmaFile();
    EXPECT_EQ(wma->OpenForRead(path), 0);
    EXPECT_EQ(wma->DurationMs(), probed) << path.toStdString();
    auto info = MakeInformation();
    info->AnalyzeFile(path);
    EXPECT_EQ(info->DurationMs(), probed) << path.toStdString();
    EXPECT_NEAR(info->SampleLength(), std::int64_t(probed) * 44100 / 1000, 44);
    auto file = MakeFile();
    file->setWmaFormatEnabled(true);
    file->OpenForRead(path, 0, 1);
    EXPECT_NEAR(info->SampleLength(), file->SampleLength(), 2 * 2048) << path.toStdString();
  }
}

}  // namespace
