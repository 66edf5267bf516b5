// Devices, lines, volumes and mute against the test sound server, and the
// two modules making their controls by class id.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "SoundTools.h"
#include "engine/sound/AudioPlayerControl.h"
#include "engine/sound/AudioRecordControl.h"
#include "engine/sound/PulseClient.h"
#include "platform/Com.h"
#include "platform/ModuleAbi.h"
#include "platform/System.h"
#include "tests/support/TestSupport.h"

using namespace sound_test;

namespace {

class SoundLines : public ::testing::Test {
 protected:
  void SetUp() override { CANTORA_REQUIRE_SOUND_SERVER(); }
  void TearDown() override {
    Pactl({"set-source-volume", "mic", "65536"});
    Pactl({"set-sink-volume", "speaker", "65536"});
    Pactl({"set-sink-mute", "speaker", "0"});
  }
};

QStringList RecordLines(TAudioRecord& r) {
  QStringList names;
  const int high = r.srcInputHigh();
  for (int i = 0; i <= high; ++i) {
    r.setSrcInput(int16_t(i));
    if (r.srcInputAvailable()) names << r.srcInputName();
  }
  return names;
}

int LineNamed(TAudioRecord& r, const QString& name) {
  const int high = r.srcInputHigh();
  for (int i = 0; i <= high; ++i) {
    r.setSrcInput(int16_t(i));
    if (r.srcInputName() == name) return i;
  }
  return -1;
}

TEST_F(SoundLines, RecordLinesListDefaultFirstThenTheSourcesByDescription) {
  sound::AudioRecordControl r;
  EXPECT_EQ(r.devInputHigh(), 0);
  r.setDevInput(0);
  EXPECT_TRUE(r.devInputAvailable());
  const QStringList names = RecordLines(r);
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.first(), "Default");
  EXPECT_TRUE(names.contains("TestMic"));
  EXPECT_TRUE(names.contains("Monitor of TestSpeaker"));
  EXPECT_TRUE(names.contains("Monitor of MicFeed"));
  EXPECT_EQ(r.srcInputHigh(), names.size() - 1);
  r.setSrcInput(int16_t(names.size() + 3));  // past the end: harmless
  EXPECT_FALSE(r.srcInputAvailable());
  EXPECT_EQ(r.srcInputName(), "");
  EXPECT_EQ(r.srcVolume(), 0);
}

TEST_F(SoundLines, RecordVolumeIsTheServersInBothDirections) {
  sound::AudioRecordControl r;
  const int mic = LineNamed(r, "TestMic");
  ASSERT_GT(mic, 0);
  r.setSrcInput(int16_t(mic));
  r.setSrcVolume(30000);
  EXPECT_EQ(PactlVolume("source", "mic"), 30000);
  Pactl({"set-source-volume", "mic", "40000"});
  EXPECT_EQ(r.srcVolume(), 40000);
  r.setSrcInput(0);  // Default is the mic
  EXPECT_EQ(r.srcVolume(), 40000);
  r.setSrcVolume(65535);
  EXPECT_EQ(PactlVolume("source", "mic"), 65535);
  r.setSrcSelect(true);
  EXPECT_TRUE(r.srcSelect());
  r.setSrcInput(int16_t(mic));
  EXPECT_FALSE(r.srcSelect());
}

TEST_F(SoundLines, OutputLinesVolumeAndMuteAreTheServers) {
  sound::AudioPlayerControl p;
  EXPECT_EQ(p.devOutputHigh(), 0);
  const int high = p.srcOutputHigh();
  ASSERT_GE(high, 2);  // Default, speaker, micfeed
  int preferred = 0;
  for (int i = 1; i <= high; ++i) {
    p.setSrcOutput(int16_t(i));
    if (p.srcOutputPreferred()) preferred = i;
  }
  ASSERT_GT(preferred, 0);
  p.setSrcOutput(0);
  EXPECT_TRUE(p.srcOutputPreferred());

  for (int line : {0, preferred}) {
    SCOPED_TRACE(line);
    p.setSrcOutput(int16_t(line));
    p.setSrcVolume(20000 + line);
    EXPECT_EQ(PactlVolume("sink", "speaker"), 20000 + line);
    Pactl({"set-sink-volume", "speaker", "50000"});
    EXPECT_EQ(p.srcVolume(), 50000);
    p.setSrcMute(true);
    EXPECT_TRUE(PactlMute("sink", "speaker"));
    Pactl({"set-sink-mute", "speaker", "0"});
    EXPECT_FALSE(p.srcMute());
  }
}

TEST_F(SoundLines, ListsFollowDevicesPluggedInAndRemoved) {
  sound::AudioRecordControl r;
  sound::AudioPlayerControl p;
  const int inputs = r.srcInputHigh(), outputs = p.srcOutputHigh();
  const QString module =
      Pactl({"load-module", "module-null-sink", "sink_name=plugged", "sink_properties=device.description=Plugged"})
          .trimmed();
  ASSERT_FALSE(module.isEmpty());
  EXPECT_EQ(r.srcInputHigh(), inputs + 1);
  EXPECT_EQ(p.srcOutputHigh(), outputs + 1);
  EXPECT_GT(LineNamed(r, "Monitor of Plugged"), 0);
  Pactl({"unload-module", module});
  EXPECT_EQ(r.srcInputHigh(), inputs);
  EXPECT_EQ(p.srcOutputHigh(), outputs);
  EXPECT_EQ(LineNamed(r, "Monitor of Plugged"), -1);
}

// A connection is made as soon as the client is, so the server is ready by the
// time the window asks for its lines; one asked for while it is still on its
// way is waited for, not refused.
TEST_F(SoundLines, ClientConnectsAsItIsMadeAndAnAskWaitsForTheConnection) {
  sound::PulseClient early;
  EXPECT_TRUE(testing_support::WaitUntil([&] { return early.Connected(); }, 2000));
  sound::PulseClient asked;
  EXPECT_TRUE(asked.EnsureConnected());
  std::vector<sound::DeviceInfo> sources;
  EXPECT_TRUE(asked.List(sound::DeviceKind::Source, sources));
  EXPECT_FALSE(sources.empty());
}

TEST_F(SoundLines, ModulesMakeTheirControlsByClassId) {
  for (const char* module : {"SonelAudioRecord", "SonelAudioPlayer"}) {
    const QString path = ExecutableFolder() + "/" + module + ".so";
    void* handle = dlopen(path.toUtf8().constData(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto reg = reinterpret_cast<module_abi::RegisterServerFn>(dlsym(handle, module_abi::kRegisterServerName));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg(), 0);
  }
  std::unique_ptr<TAudioRecord> r(CreateControl<TAudioRecord>());
  std::unique_ptr<TAudioPlayer> p(CreateControl<TAudioPlayer>());
  ASSERT_TRUE(r && p);
  EXPECT_EQ(r->GetBufferSizeFor(200), 44100 * 2 / 5);
  EXPECT_GE(p->srcOutputHigh(), 1);
}

}  // namespace
