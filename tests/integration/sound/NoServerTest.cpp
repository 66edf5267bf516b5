// Without a sound server the controls show no devices and fail their starts
// without hanging; a server started later is used at the next start, and a
// server that goes away during capture is reported.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/sound/AudioPlayerControl.h"
#include "engine/sound/AudioRecordControl.h"
#include "tests/support/TestSupport.h"

using testing_support::WaitUntil;

namespace {

TEST(SoundWithoutServer, NoLinesFailedStartsThenTheLaterServerIsUsed) {
  QTemporaryDir dir;
  const QString run = dir.path() + "/run", home = dir.path() + "/home";
  QDir().mkpath(run);
  QDir().mkpath(home);
  QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", run.toUtf8());
  qputenv("HOME", home.toUtf8());
  qputenv("PULSE_SERVER", ("unix:" + run + "/pulse/native").toUtf8());

  sound::AudioRecordControl rec;
  sound::AudioPlayerControl player;
  int errors = 0, blocks = 0, requests = 0;
  rec.OnError = [&](TAudioRecord*, TOleEnum code) {
    EXPECT_NE(code, 0u);
    ++errors;
  };
  rec.OnEndBlockRecord = [&](TAudioRecord* r, int) {
    r->GetRecordedBlock();
    ++blocks;
  };
  player.OnRequestOnLoadBlock = [&](TAudioPlayer* p) {
    ++requests;
    p->QueueBlock(TSampleBlock(std::vector<int16_t>(882, 0)));
  };

  EXPECT_LT(rec.devInputHigh(), 0);
  EXPECT_LT(rec.srcInputHigh(), 0);
  EXPECT_LT(player.devOutputHigh(), 0);
  EXPECT_LT(player.srcOutputHigh(), 0);
  // Setting lines and volumes without a server does nothing harmful.
  rec.setSrcInput(1);
  rec.setSrcVolume(1000);
  rec.setSrcSelect(true);
  EXPECT_FALSE(rec.srcInputAvailable());
  EXPECT_EQ(rec.srcVolume(), 0);
  player.setSrcOutput(1);
  player.setSrcVolume(1000);
  player.setSrcMute(true);
  player.setSrcOutput(0);

  player.StartPlay();
  EXPECT_NE(player.LastPlayError(), 0u);
  rec.StartCapture();
  EXPECT_EQ(errors, 0);  // reported through the event loop
  EXPECT_TRUE(WaitUntil([&] { return errors == 1; }, 2000));
  testing_support::Pump(100);
  EXPECT_EQ(requests, 0);

  QProcess server;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  server.setProcessEnvironment(env);
  server.start("pulseaudio", {"--daemonize=no", "-n", "--exit-idle-time=-1", "--log-target=stderr", "-L",
                              "module-native-protocol-unix", "-L",
                              "module-null-sink sink_name=late sink_properties=device.description=Late"});
  ASSERT_TRUE(server.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return player.srcOutputHigh() >= 1; }, 10000));
  EXPECT_EQ(rec.devInputHigh(), 0);
  EXPECT_GE(rec.srcInputHigh(), 1);

  player.StartPlay();
  EXPECT_EQ(player.LastPlayError(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return requests > 0; }, 5000));
  player.StopPlay();

  rec.SetCaptureFormat(44100, 2);
  rec.setBufferSize(rec.GetBufferSizeFor(50));
  rec.StartCapture();
  EXPECT_TRUE(WaitUntil([&] { return blocks > 0; }, 10000));
  EXPECT_EQ(errors, 1);

  // The server goes away while capture runs: an error, and lines go.
  server.terminate();
  ASSERT_TRUE(server.waitForFinished(5000));
  EXPECT_TRUE(WaitUntil([&] { return errors == 2; }, 5000));
  rec.StopCapture();
  EXPECT_LT(rec.srcInputHigh(), 0);
  player.StartPlay();
  EXPECT_NE(player.LastPlayError(), 0u);
}

}  // namespace
