// Playback into the speaker sink, recorded from its monitor: the queued sound
// comes out, the blocks are asked for and reported in the order the windows
// rely on, positions follow what is heard, and the equalizer shapes the sound.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <random>

#include "SoundTools.h"
#include "engine/sound/AudioPlayerControl.h"
#include "tests/support/TestSupport.h"

using namespace sound_test;
using testing_support::Pump;
using testing_support::WaitUntil;

namespace {

std::vector<int16_t> Noise(double seconds) {
  std::mt19937 rnd(11);
  std::vector<int16_t> v(std::size_t(seconds * kRate) * kChannels);
  for (auto& x : v) x = int16_t(int(rnd() % 16001) - 8000);
  return v;
}

std::vector<int16_t> Tone(double seconds, double freq, double amplitude) {
  std::vector<int16_t> v(std::size_t(seconds * kRate) * kChannels);
  const Generator g = Sine(freq, amplitude);
  for (std::size_t f = 0; f < v.size() / kChannels; ++f) g(int64_t(f), &v[f * kChannels]);
  return v;
}

int64_t FirstSound(const std::vector<int16_t>& values) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] != 0) return int64_t(i / kChannels);
  return -1;
}

// Where frame 0 of the sound lies in the monitor's frames, found by an exact
// match of a stretch from the sound's middle (the values pass unchanged at
// unity volume). A null sink's monitor may leave out the first few
// milliseconds, so the start itself is not looked for.
int64_t Lag(const std::vector<int16_t>& sound, const std::vector<int16_t>& monitor) {
  const std::size_t probe = sound.size() / 2 / kChannels * kChannels, len = 64;
  for (std::size_t j = 0; j + len <= monitor.size(); j += kChannels)
    if (std::equal(sound.begin() + long(probe), sound.begin() + long(probe + len), monitor.begin() + long(j)))
      return int64_t(j / kChannels) - int64_t(probe / kChannels);
  return INT64_MIN;
}

struct Played {
  std::string events;                                  // S start returned, R request, B block heard, E end
  std::vector<int16_t> monitor;                        // what the speaker's monitor received
  int64_t lag = INT64_MIN;                             // frame of monitor where the sound's frame 0 lies
  int64_t monitorAtEnd = 0;                            // monitor frames when OnEndPlay came
  std::vector<std::pair<int64_t, int64_t>> positions;  // (CurrentSamples, monitor frames) at each timer
  int blocks = 0;
  int played = 0;
  std::string inBox;                                            // events raised while a message box was open
  std::vector<std::pair<int64_t, std::vector<int16_t>>> shown;  // (PlayedSamples, GetDisplayData(64))
};

class SoundPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    CANTORA_REQUIRE_SOUND_SERVER();
    Pactl({"set-sink-volume", "speaker", "65536"});
    Pactl({"set-sink-mute", "speaker", "0"});
    Pactl({"set-source-volume", "speaker.monitor", "65536"});
  }

  Played Play(const std::vector<int16_t>& sound, int blockMs) {
    Played out;
    MonitorRecorder monitor("speaker.monitor");
    sound::AudioPlayerControl p;
    p.srcOutputHigh();
    p.setSrcOutput(0);
    p.SetPlayFormat(kRate, kChannels);
    p.setTimerInterval(50);
    p.setTimerEnabled(true);
    if (eq_) {
      p.SetEqualizerBands(*eq_);
      p.setEqualizerEnabled(true);
    }
    const std::size_t block = std::size_t(p.GetBufferSizeFor(blockMs));
    std::size_t next = 0;
    auto feed = [&] {
      const std::size_t n = std::min(block, sound.size() - next);
      if (n) ++out.blocks;
      p.QueueBlock(TSampleBlock(sound.data() + next, n));
      next += n;
    };
    // A message box open for a while from the first block heard on: the
    // events go on inside its loop.
    bool boxOpened = false;
    auto openBox = [&] {
      QMessageBox box(QMessageBox::Information, "Cantora Audio Recorder", "busy");
      const std::size_t before = out.events.size();
      QTimer::singleShot(1300, &box, [&] {
        out.inBox = out.events.substr(before);
        box.accept();
      });
      box.exec();
    };
    bool ended = false;
    p.OnRequestOnLoadBlock = [&](TAudioPlayer*) {
      out.events += 'R';
      feed();
    };
    p.OnEndBlockPlay = [&](TAudioPlayer*) {
      out.events += 'B';
      feed();
      if (!boxOpened) {
        boxOpened = true;
        QTimer::singleShot(0, openBox);
      }
    };
    p.OnEndPlay = [&](TAudioPlayer*) {
      out.events += 'E';
      out.monitorAtEnd = monitor.Frames();
      out.played = p.PlayedSamples();
      p.StopPlay();
      ended = true;
    };
    p.OnTimer = [&](TAudioPlayer*, int current, int, int) {
      out.events += 'T';
      if (current > 0) out.positions.emplace_back(current, monitor.Frames());
      if (current > kRate / 2 && out.shown.size() < 3) {
        TSampleBlock shown = p.GetDisplayData(64);
        out.shown.emplace_back(p.PlayedSamples(), shown.release());
      }
    };
    p.StartPlay();
    out.events += 'S';
    EXPECT_EQ(p.LastPlayError(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return ended; }, 20000)) << out.events;
    Pump(300);  // nothing more may come
    out.monitor = monitor.Values();
    out.lag = Lag(sound, out.monitor);
    return out;
  }

  std::optional<std::array<float, 12>> eq_;
};

// Of the sound and the monitor from lag on, over the part the monitor holds.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int64_t lag) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int64_t j = int64_t(i) + lag * kChannels;
    if (j < 0) continue;
    const double y = j < int64_t(b.size()) ? b[std::size_t(j)] : 0;
    ab += a[i] * y;
    aa += double(a[i]) * a[i];
    bb += y * y;
  }
  return ab / std::sqrt(aa * bb);
}

TEST_F(SoundPlayback, QueuedSoundIsHeardInTheFeedingOrder) {
  const auto sound = Noise(3);
  const int64_t frames = int64_t(sound.size() / kChannels);
  for (int blockMs : {200, 1000}) {
    SCOPED_TRACE(blockMs);
    const Played r = Play(sound, blockMs);
    ASSERT_NE(r.lag, INT64_MIN) << "the sound is not in the monitor";
    EXPECT_GT(r.lag, -kRate / 50);
    EXPECT_GT(Correlation(sound, r.monitor, r.lag), 0.99);

    // Start returns before the first request; one report per block heard;
    // the end comes last, once, and after it nothing.
    std::string order = r.events;
    order.erase(std::remove(order.begin(), order.end(), 'T'), order.end());
    EXPECT_EQ(order.substr(0, 2), "SR") << r.events;
    EXPECT_EQ(std::count(order.begin(), order.end(), 'B'), r.blocks) << r.events;
    EXPECT_EQ(std::count(order.begin(), order.end(), 'E'), 1) << r.events;
    EXPECT_EQ(r.events.back(), 'E') << r.events;
    EXPECT_EQ(r.played, frames);
    // The end comes once everything has been heard.
    EXPECT_GE(r.monitorAtEnd - r.lag, frames - kRate / 10);

    // The position is what the monitor has received, not what was queued.
    ASSERT_GT(r.positions.size(), 10u);
    for (const auto& [played, monitorFrames] : r.positions)
      EXPECT_NEAR(double(played), double(monitorFrames - r.lag), 0.05 * kRate);

    // Display data are the latest values heard.
    ASSERT_FALSE(r.shown.empty());
    for (const auto& [played, values] : r.shown) {
      const auto at = std::search(sound.begin(), sound.end(), values.begin(), values.end());
      ASSERT_NE(at, sound.end());
      EXPECT_NEAR(double((at - sound.begin()) / kChannels + 32), double(played), 0.01 * kRate);
    }
    EXPECT_NE(r.inBox.find('T'), std::string::npos) << r.inBox;
    EXPECT_NE(r.inBox.find('B'), std::string::npos) << r.inBox;
  }
}

TEST_F(SoundPlayback, AnEmptyFileEndsAtOnce) {
  const Played r = Play({}, 200);
  std::string order = r.events;
  order.erase(std::remove(order.begin(), order.end(), 'T'), order.end());
  EXPECT_EQ(order, "SRE");
  EXPECT_EQ(r.played, 0);
}

TEST_F(SoundPlayback, EqualizerBandRaisesAToneAtItsCentre) {
  struct Case {
    const char* name;
    bool on;
    double db;
  } cases[] = {{"band 7 at +12 dB", true, 12}, {"equalizer off", false, 0}};
  constexpr double kAmplitude = 0.05;
  const double freq = 950;  // band 7
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eq_.reset();
    if (c.on) {
      std::array<float, 12> bands{};
      bands[6] = 12;
      eq_ = bands;
    }
    const Played r = Play(Tone(1.5, freq, kAmplitude), 200);
    const int64_t start = FirstSound(r.monitor);
    ASSERT_GE(start, 0);
    ASSERT_GE(r.monitor.size(), std::size_t(start + kRate) * kChannels);
    const int16_t* middle = r.monitor.data() + (start + kRate / 2) * kChannels;
    const double rms = Rms(middle, kRate / 2, kChannels);
    EXPECT_NEAR(20 * std::log10(rms / (kAmplitude * 32767 / std::sqrt(2.0))), c.db, c.on ? 1 : 0.2);
  }
}

}  // namespace
