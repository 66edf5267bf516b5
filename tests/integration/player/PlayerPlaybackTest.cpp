// What the user of the player window hears and gets: the sound on the speaker
// sink's monitor while a row plays, is paused, resumed, dragged or clicked to
// another place, with the row's time against where the sound is; the
// equalizer's bands in that sound; the speaker's mute and both Mute boxes after
// a show; the real format of a file converted to WAV and the percent the row
// shows on the way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/GlobeVar.h"
#include "platform/Com.h"
#include "platform/System.h"
#include "player/Player.h"
#include "program/Cantorec.h"
#include "recorder/Main.h"
#include "tests/integration/player/PlayerWindows.h"
#include "tests/integration/sound/SoundTools.h"
#include "tests/support/QuietSettings.h"
#include "tests/support/TestSupport.h"

using namespace sound_test;
using testing_support::RunCommand;
using testing_support::SliderPart;
using testing_support::SliderPositionUnder;
using testing_support::WaitUntil;

namespace {

// A 16-bit stereo WAV at kRate whose frames name their own index (Pattern), so
// the monitor tells which frame of the file is being heard.
void WritePatternWav(const QString& path, int seconds) {
  const std::int64_t frames = std::int64_t(seconds) * kRate;
  std::vector<std::int16_t> values(std::size_t(frames) * kChannels);
  const Generator pattern = Pattern();
  for (std::int64_t f = 0; f < frames; ++f) pattern(f, &values[std::size_t(f) * kChannels]);
  const auto dataBytes = std::uint32_t(values.size() * sizeof(std::int16_t));
  QByteArray head;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) head.append(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) { head.append(char(v & 0xFF)).append(char(v >> 8)); };
  head.append("RIFF");
  u32(36 + dataBytes);
  head.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(kChannels);
  u32(kRate);
  u32(kRate * kChannels * 2);
  u16(kChannels * 2);
  u16(16);
  head.append("data");
  u32(dataBytes);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(head);
  f.write(reinterpret_cast<const char*>(values.data()), dataBytes);
}

// A sine of the given frequency (ffmpeg's level, an eighth of full scale).
void WriteTone(const QString& path, int frequency, double seconds) {
  int code = -1;
  RunCommand(
      QStringLiteral("ffmpeg"),
      {"-v", "error", "-y", "-f", "lavfi", "-i",
       QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(frequency).arg(seconds), "-ac", "2", path},
      &code);
  ASSERT_EQ(code, 0) << path.toStdString();
}

// Seconds of a row's "Playing hh : mm : ss" text, -1 for any other text.
int PlayingSeconds(const QString& status) {
  if (!status.startsWith(QLatin1String("Playing "))) return -1;
  const QStringList parts = status.mid(8).split(QStringLiteral(" : "));
  if (parts.size() != 3) return -1;
  return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

class PlayerPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.isValid());
    folder = StartPlayerWindows(program);
    frmMain->show();
  }

  void TearDown() override {
    StopPlayerWindows();
    if (testing_support::SoundServerAvailable()) Pactl({"set-sink-mute", "speaker", "0"});
  }

  // Shows the window, which lists the sound folder, and counts the playback
  // control's timer events from then on.
  void ShowPlayer() {
    frmPlayer->show();
    ASSERT_TRUE(frmPlayer->Shown());
    auto inner = frmPlayer->AP->OnTimer;
    frmPlayer->AP->OnTimer = [this, inner](TAudioPlayer* p, int current, int left, int right) {
      ++timers;
      inner(p, current, left, right);
    };
  }
  // The speaker passes the file's values unchanged at the server's full volume.
  static void FullVolume() { Pactl({"set-sink-volume", "speaker", "65536"}); }

  QTreeWidgetItem* Item(const QString& name) const {
    QTreeWidget* list = frmPlayer->lvPlayList;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    return nullptr;
  }
  QString Status(const QString& name) const { return Item(name) ? Item(name)->text(4) : QStringLiteral("<none>"); }
  void Play(const QString& name) {
    ASSERT_NE(Item(name), nullptr) << name.toStdString();
    frmPlayer->lvPlayList->setCurrentItem(Item(name));
    frmPlayer->btnPlayClick();
  }

  // The mouse as the system delivers it to the window, so the application
  // knows which buttons are down, and the cursor where the mouse is.
  QPoint InWindow(const QWidget* w, QPoint at) const {
    return frmPlayer->windowHandle()->mapFromGlobal(w->mapToGlobal(at));
  }
  void Mouse(QEvent::Type type, const QWidget* w, QPoint at) {
    QCursor::setPos(w->mapToGlobal(at));
    ASSERT_TRUE(WaitUntil([&] { return QCursor::pos() == w->mapToGlobal(at); }, 2000));
    QWindow* window = frmPlayer->windowHandle();
    if (type == QEvent::MouseButtonPress)
      QTest::mousePress(window, Qt::LeftButton, {}, InWindow(w, at));
    else if (type == QEvent::MouseButtonRelease)
      QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(w, at));
    else
      QTest::mouseMove(window, InWindow(w, at));
  }

  // Takes the progress bar's handle and drags it to `to`, holding it there.
  void DragHandleTo(QPoint to) {
    TsuiTrackBar* bar = frmPlayer->tbPlaybackProgress;
    const QPoint handle = SliderPart(*bar, QStyle::SC_SliderHandle).center();
    Mouse(QEvent::MouseButtonPress, bar, handle);
    for (int x = handle.x(); x < to.x(); x += 10) Mouse(QEvent::MouseMove, bar, QPoint(x, to.y()));
    Mouse(QEvent::MouseMove, bar, to);
  }

  QTemporaryDir program;
  QString folder;
  int timers = 0;
};

// The file frame heard last on the monitor, -1 when none was.
std::int64_t LastHeard(const MonitorRecorder& monitor) {
  const std::vector<std::int16_t> v = monitor.Values();
  for (std::size_t f = v.size() / kChannels; f-- > 0;) {
    const std::int64_t index = PatternIndex(&v[f * kChannels]);
    if (index >= 0) return index;
  }
  return -1;
}

// The first file frame heard after the monitor frame `from`, -1 when none was.
std::int64_t FirstHeardAfter(const MonitorRecorder& monitor, std::int64_t from) {
  const std::vector<std::int16_t> v = monitor.Values();
  for (std::size_t f = std::size_t(from); f < v.size() / kChannels; ++f) {
    const std::int64_t index = PatternIndex(&v[f * kChannels]);
    if (index >= 0) return index;
  }
  return -1;
}

// The monitor's last `frames` frames carry no frame of the file.
bool SilentFor(const MonitorRecorder& monitor, std::int64_t frames) {
  const std::vector<std::int16_t> v = monitor.Values();
  const std::size_t n = v.size() / kChannels;
  if (n < std::size_t(frames)) return false;
  for (std::size_t f = n - std::size_t(frames); f < n; ++f)
    if (PatternIndex(&v[f * kChannels]) >= 0) return false;
  return true;
}

// Where a seek took the sound: the first file frame heard after the monitor
// frame `from` that does not follow on from the one heard before it; -1 while
// none is.
std::int64_t HeardJumpAfter(const MonitorRecorder& monitor, std::int64_t from) {
  const std::vector<std::int16_t> v = monitor.Values();
  const std::size_t n = v.size() / kChannels;
  std::int64_t before = -1;
  for (std::size_t f = std::min(std::size_t(from), n); f-- > 0;)
    if ((before = PatternIndex(&v[f * kChannels])) >= 0) break;
  for (std::size_t f = std::size_t(from); f < n; ++f) {
    const std::int64_t index = PatternIndex(&v[f * kChannels]);
    if (index < 0) continue;
    // A gap of the output repeats nothing and skips nothing; a seek does.
    if (before >= 0 && std::abs(index - (before + 1)) > kRate / 20) return index;
    before = index;
  }
  return -1;
}

// The row's time is within the second the monitor has reached, allowing for
// the output's latency and the timer's pace.
void ExpectTimeIsHeard(const QString& status, std::int64_t heardFrame) {
  const int shown = PlayingSeconds(status);
  const double heard = double(heardFrame) / kRate;
  EXPECT_GE(shown, heard - 1.5) << status.toStdString() << " while " << heard << " s is heard";
  EXPECT_LE(shown, heard + 0.5) << status.toStdString() << " while " << heard << " s is heard";
}

// Ten seconds of counting frames playing from the start, heard on the monitor.
class CountingPlayback : public PlayerPlayback {
 protected:
  void SetUp() override {
    PlayerPlayback::SetUp();
    CANTORA_REQUIRE_SOUND_SERVER();
    WritePatternWav(folder + "count.wav", 10);
    ShowPlayer();
    FullVolume();
    monitor_ = std::make_unique<MonitorRecorder>("speaker.monitor");
    Play("count.wav");
  }
  void TearDown() override {
    monitor_.reset();
    PlayerPlayback::TearDown();
  }
  std::unique_ptr<MonitorRecorder> monitor_;
};

TEST_F(CountingPlayback, DraggedBarStaysUnderTheMouseAndTheReleasePlaysFromThere) {
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) > kRate / 4; }, 5000)) << "the file is not heard";

  // Take the handle and drag it to four fifths of the bar.
  TsuiTrackBar* bar = frmPlayer->tbPlaybackProgress;
  const QPoint held(bar->width() * 4 / 5, bar->height() / 2);
  DragHandleTo(held);
  const int position = bar->Position();
  ASSERT_GT(position, 600) << "the drag did not move the bar";
  // The output goes on under the held bar; it does not move.
  const int before = timers;
  ASSERT_TRUE(WaitUntil([&] { return timers >= before + 6; }, 5000)) << "no timer events while the bar is held";
  EXPECT_EQ(bar->Position(), position) << "the playing position moved the held bar";

  // The release plays from where the bar was let go, and the row's time says so.
  Mouse(QEvent::MouseButtonRelease, bar, held);
  const std::int64_t target = MulDiv(position, 10 * kRate, 1000);
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) >= target; }, 5000))
      << "the sound did not go on from the bar's place; last heard " << LastHeard(*monitor_);
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) >= target + kRate; }, 5000));
  ExpectTimeIsHeard(Status("count.wav"), LastHeard(*monitor_));
  EXPECT_GE(bar->Position(), position);
  frmPlayer->btnStopClick();
}

TEST_F(CountingPlayback, PauseSilencesAndResumeGoesOnFromThere) {
  // Start a second in: the played base comes from the seek.
  frmPlayer->tbPlaybackProgress->setPosition(100);
  frmPlayer->tbPlaybackProgressMouseUp();
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) > 2 * kRate; }, 5000)) << "the file is not heard";

  QTest::mouseClick(frmPlayer->btnPause, Qt::LeftButton);
  ASSERT_TRUE(frmPlayer->btnPause->isChecked());
  // Silence: a tenth of a second without a frame of the file.
  ASSERT_TRUE(WaitUntil([&] { return SilentFor(*monitor_, kRate / 10); }, 5000)) << "Pause did not silence the output";
  const std::int64_t paused = LastHeard(*monitor_);
  const QString pausedText = Status("count.wav");
  ExpectTimeIsHeard(pausedText, paused);

  const std::int64_t gapEnd = monitor_->Frames();
  QTest::mouseClick(frmPlayer->btnPause, Qt::LeftButton);
  ASSERT_FALSE(frmPlayer->btnPause->isChecked());
  ASSERT_TRUE(WaitUntil([&] { return FirstHeardAfter(*monitor_, gapEnd) >= 0; }, 5000)) << "no sound after Resume";
  // From the paused place on, not from where the run before the pause began.
  EXPECT_NEAR(double(FirstHeardAfter(*monitor_, gapEnd)), double(paused), 0.25 * kRate);
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) >= paused + kRate; }, 5000));
  ExpectTimeIsHeard(Status("count.wav"), LastHeard(*monitor_));
  frmPlayer->btnStopClick();
}

TEST_F(CountingPlayback, ReleaseWhilePausedPlaysFromThereAndTheNextClickPauses) {
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) > kRate / 4; }, 5000)) << "the file is not heard";
  QTest::mouseClick(frmPlayer->btnPause, Qt::LeftButton);
  ASSERT_TRUE(frmPlayer->btnPause->isChecked());
  ASSERT_TRUE(WaitUntil([&] { return SilentFor(*monitor_, kRate / 10); }, 5000)) << "Pause did not silence the output";

  // Paused, the handle is dragged to three fifths and let go: the sound goes
  // on from there and Pause is up.
  TsuiTrackBar* bar = frmPlayer->tbPlaybackProgress;
  const QPoint held(bar->width() * 3 / 5, bar->height() / 2);
  DragHandleTo(held);
  const int position = bar->Position();
  ASSERT_GT(position, 400) << "the drag did not move the bar";
  const std::int64_t released = monitor_->Frames();
  Mouse(QEvent::MouseButtonRelease, bar, held);
  EXPECT_FALSE(frmPlayer->btnPause->isChecked());
  const std::int64_t target = MulDiv(position, 10 * kRate, 1000);
  ASSERT_TRUE(WaitUntil([&] { return FirstHeardAfter(*monitor_, released) >= 0; }, 5000))
      << "no sound after the release";
  EXPECT_NEAR(double(FirstHeardAfter(*monitor_, released)), double(target), 0.25 * kRate);
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) >= target + kRate / 2; }, 5000));

  // The next click pauses: silence, at the place reached from there.
  QTest::mouseClick(frmPlayer->btnPause, Qt::LeftButton);
  EXPECT_TRUE(frmPlayer->btnPause->isChecked());
  ASSERT_TRUE(WaitUntil([&] { return SilentFor(*monitor_, kRate / 10); }, 5000)) << "the click did not pause";
  EXPECT_GE(LastHeard(*monitor_), target + kRate / 2);
  ExpectTimeIsHeard(Status("count.wav"), LastHeard(*monitor_));
  frmPlayer->btnStopClick();
}

TEST_F(CountingPlayback, AClickInTheGrooveSeeksThere) {
  ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) > kRate / 4; }, 5000)) << "the file is not heard";
  TsuiTrackBar* bar = frmPlayer->tbPlaybackProgress;
  const int length = frmPlayer->AF->SampleLength();
  // Ahead of the handle, then back behind it.
  for (const double at : {0.75, 0.3}) {
    SCOPED_TRACE(at);
    const QPoint point(int(bar->width() * at), bar->height() / 2);
    const std::int64_t wanted = MulDiv(SliderPositionUnder(*bar, point.x()), length, 1000);
    const std::int64_t clicked = monitor_->Frames();
    Mouse(QEvent::MouseButtonPress, bar, point);
    Mouse(QEvent::MouseButtonRelease, bar, point);
    // The file goes on from within a hundredth of its length of the point, and that is heard.
    EXPECT_NEAR(double(frmPlayer->PlayedBase()), double(wanted), length / 100.0);
    ASSERT_TRUE(WaitUntil([&] { return HeardJumpAfter(*monitor_, clicked) >= 0; }, 5000))
        << "the sound did not move; last heard " << LastHeard(*monitor_);
    EXPECT_NEAR(double(HeardJumpAfter(*monitor_, clicked)), double(wanted), length / 100.0);
    ASSERT_TRUE(WaitUntil([&] { return LastHeard(*monitor_) >= wanted + kRate / 2; }, 5000));
  }
  frmPlayer->btnStopClick();
}

// The level of a tone, played through the window, a good part of a second
// after its sound first arrived.
double HeardLevel(const MonitorRecorder& monitor) {
  std::vector<std::int16_t> v;
  std::int64_t start = -1;
  EXPECT_TRUE(WaitUntil(
      [&] {
        v = monitor.Values();
        if (start < 0)
          for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] != 0) {
              start = std::int64_t(i / kChannels);
              break;
            }
        return start >= 0 && std::int64_t(v.size() / kChannels) > start + kRate;
      },
      5000))
      << "the tone is not heard";
  if (start < 0 || std::int64_t(v.size() / kChannels) <= start + kRate) return 0;
  return Rms(v.data() + (start + kRate / 4) * kChannels, kRate / 2, kChannels);
}

TEST_F(PlayerPlayback, EqualizerShapesTheSoundOfTheRow) {
  CANTORA_REQUIRE_SOUND_SERVER();
  WriteTone(folder + "950.wav", 950, 2);
  WriteTone(folder + "100.wav", 100, 2);
  ShowPlayer();
  FullVolume();
  const auto dragBand7ToTheTop = [] {
    // The seventh of the twelve sliders right of the scale, pulled past its top.
    TSonelEqualizer* panel = frmPlayer->AE;
    const int columns = (panel->width() - 24) / 12;
    const QPoint at(21 + 6 * columns + columns / 2, panel->height() / 2);
    QTest::mousePress(panel, Qt::LeftButton, {}, at);
    QTest::mouseMove(panel, QPoint(at.x(), -40));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(at.x(), -40));
    ASSERT_EQ(panel->Band(7), 15.0f) << "the drag did not reach the 950 Hz band";
  };
  struct Case {
    const char* how;
    const char* file;
    std::function<void()> set;
    double minDb, maxDb;  // the rise over the flat level
  };
  const Case cases[] = {
      {"flat", "950.wav", [] { frmPlayer->sbtnFlat->click(); }, -0.5, 0.5},
      {"950 Hz band dragged to +15 dB", "950.wav", dragBand7ToTheTop, 12, 16},
      {"preset Disco on a 100 Hz tone", "100.wav", [] { frmPlayer->sbtnMode[1]->click(); }, 8, 14},
      {"Use EQ cleared", "950.wav", [] { frmPlayer->cboxEQ->setChecked(false); }, -0.5, 0.5},
  };
  double flat = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.set();
    MonitorRecorder monitor("speaker.monitor");
    Play(c.file);
    const double level = HeardLevel(monitor);
    frmPlayer->btnStopClick();
    ASSERT_GT(level, 100);
    if (flat == 0) flat = level;
    const double db = 20 * std::log10(level / flat);
    EXPECT_GE(db, c.minDb);
    EXPECT_LE(db, c.maxDb);
  }
}

TEST_F(PlayerPlayback, EachShowUnmutesTheSpeakerAndBothMuteBoxesSaySo) {
  CANTORA_REQUIRE_SOUND_SERVER();
  // Both windows' boxes say what the server says of the speaker.
  const auto agree = [](bool muted) {
    return WaitUntil(
        [&] {
          return PactlMute("sink", "speaker") == muted && frmMain->cboxMute->isChecked() == muted &&
                 frmPlayer->cboxMute->isChecked() == muted;
        },
        3000);
  };
  EXPECT_TRUE(agree(false)) << "after the main window's show";
  Pactl({"set-sink-mute", "speaker", "1"});
  ASSERT_TRUE(PactlMute("sink", "speaker"));
  ShowPlayer();
  EXPECT_TRUE(agree(false)) << "the first show left it muted";
  // Ticked in either window, then the player closed and shown again: the
  // speaker plays, and neither box is ticked.
  for (TsuiCheckBox* box : {frmPlayer->cboxMute, frmMain->cboxMute}) {
    const std::string where = box == frmPlayer->cboxMute ? "in the player" : "in the main window";
    box->setChecked(true);
    EXPECT_TRUE(agree(true)) << "ticked " << where;
    frmPlayer->close();
    EXPECT_TRUE(agree(true)) << "closed after a tick " << where;
    frmPlayer->show();
    EXPECT_TRUE(agree(false)) << "shown again after a tick " << where << ": main " << frmMain->cboxMute->isChecked()
                              << ", player " << frmPlayer->cboxMute->isChecked() << ", speaker "
                              << PactlMute("sink", "speaker");
  }
}

// ---- conversion -------------------------------------------------------------------

class PlayerConversion : public PlayerPlayback {
 protected:
  // Converts the row by the popup's item and waits for the end; every Status
  // text the row showed on the way.
  QStringList Convert(const QString& name, QAction* item) {
    QStringList texts;
    QObject::connect(frmPlayer->lvPlayList, &QTreeWidget::itemChanged, frmPlayer,
                     [&](QTreeWidgetItem* row, int column) {
                       if (row->text(0) == name && column == 4) texts << row->text(4);
                     });
    frmPlayer->lvPlayList->setCurrentItem(Item(name));
    frmPlayer->popMenuConvertPopup();
    EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    item->trigger();
    EXPECT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000)) << "the conversion did not end";
    QObject::disconnect(frmPlayer->lvPlayList, &QTreeWidget::itemChanged, frmPlayer, nullptr);
    return texts;
  }
};

TEST_F(PlayerConversion, WavIsWrittenInTheFormatOfTheSettings) {
  WriteTone(folder + "song.mp3", 440, 1);
  ShowPlayer();
  struct Case {
    int rate, channels, bits;
  };
  for (const Case c : {Case{22050, 1, 8}, Case{48000, 2, 16}, Case{8000, 2, 8}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits << " bit");
    TGlobeVar.FWavFreq = c.rate;
    TGlobeVar.FWavChannels = c.channels;
    TGlobeVar.FWavBits = c.bits;
    TGlobeVar.FConvertOverwrite = true;
    Convert("song.mp3", frmPlayer->muConverttoWAV);
    const QString probe = RunCommand("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                 "stream=sample_rate,channels,bits_per_sample:format=duration", "-of",
                                                 "default=nw=1", folder + "song.wav"});
    EXPECT_TRUE(probe.contains(QStringLiteral("sample_rate=%1\n").arg(c.rate))) << probe.toStdString();
    EXPECT_TRUE(probe.contains(QStringLiteral("channels=%1\n").arg(c.channels))) << probe.toStdString();
    EXPECT_TRUE(probe.contains(QStringLiteral("bits_per_sample=%1\n").arg(c.bits))) << probe.toStdString();
    const int at = probe.indexOf(QStringLiteral("duration="));
    ASSERT_GE(at, 0) << probe.toStdString();
    EXPECT_NEAR(probe.mid(at + 9).section('\n', 0, 0).toDouble(), 1.0, 0.06) << probe.toStdString();
  }
}

TEST_F(PlayerConversion, TheRowShowsThePercentRisingToAHundred) {
  WriteTone(folder + "long.wav", 440, 10);
  ShowPlayer();
  const QStringList texts = Convert("long.wav", frmPlayer->muConverttoOGG);
  QList<int> percents;
  for (const QString& t : texts)
    if (t.startsWith(QLatin1String("Converting ")) && t.endsWith(QLatin1String("% done")))
      percents << t.mid(11, t.size() - 17).toInt();
  ASSERT_GE(percents.size(), 5) << texts.join(" | ").toStdString();
  for (int i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]) << texts.join(" | ").toStdString();
  EXPECT_EQ(percents.last(), 100);
  EXPECT_EQ(texts.last(), "") << "the end empties the status";
}

}  // namespace
