// Capture from the fake microphone: a known pattern arrives whole and in
// order, levels follow the sound, filters cut what they should, and no event
// comes after a stop.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <random>

#include "SoundTools.h"
#include "engine/sound/AudioRecordControl.h"
#include "tests/support/TestSupport.h"

using namespace sound_test;
using testing_support::Pump;
using testing_support::WaitUntil;

namespace {

// Checks the captured stream frame by frame as it grows: silence, then the
// pattern from index 0 without a gap, a repeat or a swap, then silence.
struct PatternCheck {
  explicit PatternCheck(int64_t frames) : total(frames) {}
  int64_t total;
  std::size_t scanned = 0;  // frames looked at
  int64_t next = 0;         // the index the next pattern frame must name
  int64_t errorAt = -1;
  QString error;

  void Scan(const std::vector<int16_t>& stream) {
    for (; (scanned + 1) * kChannels <= stream.size(); ++scanned) {
      const int64_t index = PatternIndex(&stream[scanned * kChannels]);
      if (errorAt >= 0) return;
      if (next > 0 && next < total && index != next)
        Fail(index);
      else if (index >= 0 && next == 0 && index != 0)
        Fail(index);
      else if (index >= 0 && next >= total)
        Fail(index);
      else if (index >= 0)
        ++next;
    }
  }
  void Fail(int64_t index) {
    errorAt = int64_t(scanned);
    error = QString("frame %1 names %2, expected %3").arg(scanned).arg(index).arg(next);
  }
  bool Complete() const { return next == total; }
};

class SoundCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    CANTORA_REQUIRE_SOUND_SERVER();
    // Unity gain all the way, so values arrive as they were played.
    Pactl({"set-sink-volume", "micfeed", "65536"});
    Pactl({"set-source-volume", "micfeed.monitor", "65536"});
    Pactl({"set-source-volume", "mic", "65536"});
    Pactl({"set-source-mute", "mic", "0"});
    feeder_ = std::make_unique<Feeder>("micfeed");
    rec_.SetCaptureFormat(kRate, kChannels);
    rec_.setBufferSize(rec_.GetBufferSizeFor(200));
    rec_.OnEndBlockRecord = [this](TAudioRecord*, int) {
      TSampleBlock b = rec_.GetRecordedBlock();
      ASSERT_FALSE(b.isNull());
      sizes_.push_back(b.size());
      stream_.insert(stream_.end(), b.values().begin(), b.values().end());
      if (busy_) busy_();
    };
    rec_.OnTimer = [this](TAudioRecord*, int, int l, int r) {
      ++timers_;
      left_ = l;
      right_ = r;
    };
    rec_.OnError = [this](TAudioRecord*, TOleEnum) { ++errors_; };
  }

  // A block received: 0 the newest, 1 the one before it, and so on.
  std::vector<int16_t> LastBlock(std::size_t back = 0) const {
    const std::size_t n = std::size_t(rec_.BufferSize());
    const auto end = stream_.end() - long(n * back);
    return std::vector<int16_t>(end - long(n), end);
  }
  void WaitBlocks(std::size_t more) {
    const std::size_t want = sizes_.size() + more;
    ASSERT_TRUE(WaitUntil([&] { return sizes_.size() >= want; }, 10000));
  }

  sound::AudioRecordControl rec_;
  std::unique_ptr<Feeder> feeder_;
  std::vector<int16_t> stream_;
  std::vector<std::size_t> sizes_;
  std::function<void()> busy_;
  int timers_ = 0, left_ = -1, right_ = -1, errors_ = 0;
};

TEST_F(SoundCapture, PatternArrivesWholeAndInOrderWhileTheGuiIsBusy) {
  std::mt19937 rnd(7);
  int n = 0;
  busy_ = [&] {
    if (++n % 3 == 0) QThread::msleep(50 + rnd() % 250);  // a slow handler now and then
  };
  // The feed runs about 2 s ahead of the sink: a stall of this process must
  // not put a gap into what the microphone hears.
  feeder_.reset();
  feeder_ = std::make_unique<Feeder>("micfeed", 4000);
  rec_.StartCapture();
  WaitBlocks(1);
  constexpr int64_t kFrames = 12 * kRate;
  feeder_->PlayFrames(Pattern(), kFrames);

  // A message box opened meanwhile: blocks go on arriving inside its loop.
  std::size_t inBox = 0;
  QTimer::singleShot(3000, [&] {
    QMessageBox box(QMessageBox::Information, "Cantora Audio Recorder", "busy");
    const std::size_t before = sizes_.size();
    QTimer::singleShot(1500, &box, [&] {
      inBox = sizes_.size() - before;
      box.accept();
    });
    box.exec();
  });

  PatternCheck check(kFrames);
  EXPECT_TRUE(WaitUntil(
      [&] {
        check.Scan(stream_);
        return check.Complete() || check.errorAt >= 0;
      },
      40000));
  EXPECT_EQ(check.errorAt, -1) << check.error.toStdString();
  EXPECT_TRUE(check.Complete()) << "pattern frames received: " << check.next;
  EXPECT_GT(inBox, 3u);
  for (std::size_t s : sizes_) ASSERT_EQ(s, std::size_t(rec_.BufferSize()));
  EXPECT_EQ(errors_, 0);
  EXPECT_GT(timers_, 0);

  // Nothing after a stop; a new start resumes.
  rec_.StopCapture();
  rec_.StopCapture();  // harmless twice
  const std::size_t blocks = sizes_.size();
  const int timers = timers_;
  Pump(400);
  EXPECT_EQ(sizes_.size(), blocks);
  EXPECT_EQ(timers_, timers);
  busy_ = nullptr;
  rec_.StartCapture();
  WaitBlocks(2);
  rec_.StopCapture();
}

TEST_F(SoundCapture, APauseHandsOverEverySampleCapturedBeforeIt) {
  rec_.StartCapture();
  WaitBlocks(1);
  feeder_->PlayFrames(Pattern(), 20 * kRate);
  for (int pause = 0; pause < 3; ++pause) {
    WaitBlocks(3);
    Pump(37 * (pause + 1));  // stop somewhere inside a block
    const std::size_t before = sizes_.size();
    rec_.StopCapture();
    // The blocks still on their way, the last one short, arrive inside the call.
    ASSERT_GT(sizes_.size(), before);
    for (std::size_t i = 0; i + 1 < sizes_.size(); ++i) EXPECT_EQ(sizes_[i], std::size_t(rec_.BufferSize()));
    EXPECT_LE(sizes_.back(), std::size_t(rec_.BufferSize()));
    // The newest values the control took from the server are the last ones handed over.
    const TSampleBlock latest = rec_.GetDisplayData(64);
    ASSERT_EQ(latest.size(), 64u);
    ASSERT_GE(stream_.size(), 64u);
    EXPECT_TRUE(std::equal(latest.values().begin(), latest.values().end(), stream_.end() - 64)) << "pause " << pause;
    const std::size_t after = sizes_.size();
    Pump(100);
    EXPECT_EQ(sizes_.size(), after);  // and nothing after it
    sizes_.clear();
    rec_.StartCapture();
  }
  rec_.StopCapture();
}

TEST_F(SoundCapture, LevelsAndDisplayDataFollowAToneAtThreeAmplitudes) {
  rec_.StartCapture();
  for (double amplitude : {0.25, 0.9, 0.5}) {
    SCOPED_TRACE(amplitude);
    feeder_->SetGenerator(Sine(1000, amplitude));
    const int want = int(std::lround(amplitude * 100));
    EXPECT_TRUE(WaitUntil([&] { return std::abs(left_ - want) <= 2 && std::abs(right_ - want) <= 2; }, 5000))
        << left_ << " " << right_;
    WaitBlocks(2);
    TSampleBlock shown = rec_.GetDisplayData(1024);
    ASSERT_EQ(shown.size(), 1024u);
    int peak = 0;
    for (int16_t v : shown.values()) peak = std::max(peak, std::abs(int(v)));
    EXPECT_NEAR(peak, amplitude * 32767, 400);
  }
  rec_.StopCapture();
  EXPECT_EQ(errors_, 0);
}

TEST_F(SoundCapture, SelectingALineSwitchesARunningCapture) {
  int mic = -1, speaker = -1;
  for (int i = 0; i <= rec_.srcInputHigh(); ++i) {
    rec_.setSrcInput(int16_t(i));
    if (rec_.srcInputName() == "TestMic") mic = i;
    if (rec_.srcInputName() == "Monitor of TestSpeaker") speaker = i;
  }
  ASSERT_GT(mic, 0);
  ASSERT_GT(speaker, 0);
  feeder_->SetGenerator(Sine(440, 0.5));
  rec_.setSrcInput(int16_t(mic));
  rec_.setSrcSelect(true);
  rec_.StartCapture();
  EXPECT_TRUE(WaitUntil([&] { return left_ == 50; }, 5000)) << left_;
  rec_.setSrcInput(int16_t(speaker));  // nothing plays there
  rec_.setSrcSelect(true);
  EXPECT_TRUE(WaitUntil([&] { return left_ == 0; }, 5000)) << left_;
  rec_.setSrcInput(int16_t(mic));
  rec_.setSrcSelect(true);
  EXPECT_TRUE(WaitUntil([&] { return left_ == 50; }, 5000)) << left_;
  rec_.StopCapture();
  EXPECT_EQ(errors_, 0);
}

TEST_F(SoundCapture, FiltersSwitchedDuringCaptureCutLowAndHighTones) {
  struct Case {
    const char* name;
    bool highPass, lowPass;
    double freq;
    double minDb, maxDb;
  } cases[] = {
      {"high-pass at 30 Hz", true, false, 30, -200, -12},    {"high-pass at 1 kHz", true, false, 1000, -1, 1},
      {"low-pass at 12 kHz", false, true, 12000, -200, -12}, {"low-pass at 1 kHz", false, true, 1000, -1, 1},
      {"both off at 30 Hz", false, false, 30, -0.1, 0.1},
  };
  rec_.setHighPassFilterFrequency(100);
  rec_.setLowPassFilterFrequency(8000);
  rec_.StartCapture();
  constexpr double kAmplitude = 0.5;
  const double reference = kAmplitude * 32767 / std::sqrt(2.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rec_.setHighPassFilterEnabled(c.highPass);
    rec_.setLowPassFilterEnabled(c.lowPass);
    feeder_->SetGenerator(Sine(c.freq, kAmplitude));
    WaitBlocks(5);
    // The loudest of the last three: a stall of the feed puts silence into a
    // block, never sound.
    double rms = 0;
    for (std::size_t back = 0; back < 3; ++back) {
      const auto block = LastBlock(back);
      rms = std::max(rms, Rms(block.data(), block.size() / kChannels, kChannels));
    }
    const double db = 20 * std::log10(rms / reference);
    EXPECT_GE(db, c.minDb);
    EXPECT_LE(db, c.maxDb);
  }
  rec_.StopCapture();
}

}  // namespace
