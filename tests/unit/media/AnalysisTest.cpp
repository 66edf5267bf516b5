// Lengths from headers and tags agree with what the file control decodes;
// the WMA file control gives the header's duration.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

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
                                         "ogg_48000_stereo.ogg", "surround_48000_6ch.ogg", "flac_44100_stereo.ogg"),
                         [](const testing::TestParamInfo<const char*>& tested) { return TestName(tested.param); });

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

// The writer of a recording that gets killed, run as a program of its own
// (this one, run again): writes blocks of 200 ms as WMA to the path it is
// given and tells each block written; past 20 minutes of sound it waits for
// its parent to go.
TEST(Analysis, DISABLED_WmaWriterToBeKilled) {
  const QString path = qEnvironmentVariable("CANTORA_KILLED_WMA");
  ASSERT_FALSE(path.isEmpty());
  auto file = MakeFile();
  file->setWmaFormatEnabled(true);
  file->SetWmaFormat(13);  // 44.1 kHz stereo
  file->CreateForWrite(path, 0);
  ASSERT_EQ(file->LastFileError(), 0u);
  const Values tone = Tone(44100, 2, 1.0);
  const std::size_t block = 44100 * 2 / 5;
  for (int n = 1; n <= 6000; ++n) {
    file->WriteBlock(TSampleBlock(tone.data() + std::size_t(n % 5) * block, block));
    std::printf("written %d\n", n);
    std::fflush(stdout);
  }
  while (std::getchar() != EOF) {
  }
}

// Runs the writer above and kills it with SIGKILL once it has told blocks
// blocks written; returns the last count it told.
int WriteWmaAndKill(const QString& path, int blocks) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CANTORA_KILLED_WMA", path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=Analysis.DISABLED_WmaWriterToBeKilled"});
  EXPECT_TRUE(child.waitForStarted(60000));
  int told = 0;
  auto readTold = [&] {
    while (child.canReadLine()) {
      const QByteArray line = child.readLine();
      if (line.startsWith("written ")) told = line.mid(8).trimmed().toInt();
    }
  };
  while (told < blocks && child.state() == QProcess::Running && child.waitForReadyRead(60000)) readTold();
  child.kill();
  child.waitForFinished(60000);
  readTold();
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the writer ended by itself";
  return told;
}

// A recording killed while it was written: its ASF header still says nothing
// of its length. The WMA file control and the information control take the
// length from the sound itself, as the file control decodes it (but for the
// encoder's delay and last frame), and they read no more of a long one than
// its last stretch.
TEST(Analysis, KilledWmaGivesTheLengthOfItsSound) {
  for (int blocks : {12, 3000}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("killed %1.wma").arg(blocks));
    const int told = WriteWmaAndKill(path, blocks);
    ASSERT_GE(told, blocks);
    ASSERT_EQ(ProbedDurationMs(path), -1) << "the header holds a duration";
    auto file = MakeFile();
    file->setWmaFormatEnabled(true);
    file->OpenForRead(path, 0, 1);
    ASSERT_EQ(file->LastFileError(), 0u);
    const std::int64_t decoded = file->SampleLength();
    EXPECT_GE(decoded, std::int64_t(blocks - 1) * 44100 / 5);
    const std::int64_t decodedMs = decoded * 1000 / 44100;
    constexpr int kDelayAndLastFrameMs = 2 * 2048 * 1000 / 44100 + 1;

    const IoCount before = ProcessReads();
    auto wma = MakeWmaFile();
    EXPECT_EQ(wma->OpenForRead(path), 0) << blocks;
    EXPECT_GE(wma->DurationMs(), decodedMs) << blocks;
    EXPECT_LE(wma->DurationMs(), decodedMs + kDelayAndLastFrameMs) << blocks;
    auto info = MakeInformation();
    info->AnalyzeFile(path);
    EXPECT_EQ(info->DurationMs(), wma->DurationMs()) << blocks;
    EXPECT_NEAR(info->SampleLength(), decoded, 2 * 2048) << blocks;
    const IoCount after = ProcessReads();
    EXPECT_LE(after.bytes - before.bytes, 4 << 20) << QFileInfo(path).size() << " bytes in the file";
  }
}

}  // namespace
