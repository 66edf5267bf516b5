// Playing the record list against scripted controls: the feeding order, the
// end of a file, row clicks while playing, paused or recording, the position
// after pause, resume and seek, dragging the progress bar and refused starts.
#include <QCursor>
#include <QTest>
#include <QWindow>

#include "platform/KeyState.h"
#include "platform/System.h"
#include "tests/fakes/FakeControls.h"
#include "tests/unit/recorder/MainFixture.h"

using testing_support::SliderPositionUnder;
using testing_support::WaitUntil;

namespace {

constexpr int kRate = 44100;
constexpr int kSecond = 2 * kRate;  // values in one second of the fake's stereo file

class PlaybackTest : public ScriptedMainFixture {
 protected:
  // The window shown with `recordings` rows recorded and stopped, one second
  // apart, and a play file of `seconds` seconds behind each of them.
  void Start(int recordings, double seconds = 10) {
    CreateWindows();
    frmMain->NowClock = [this] { return now; };
    ShowMain();
    for (int i = 0; i < recordings; ++i) {
      now = now.addSecs(1);
      frmMain->btnRecordClick();
      frmMain->btnStopClick();
    }
    File()->format = {kRate, 2};
    File()->sampleLength = int(seconds * kRate);
    File()->formatText = QStringLiteral("WAV 44100 Hz 16 bit Stereo");
    fakes::Last().calls.clear();
  }

  fakes::FakeAudioFile* File() const { return fakes::Last().files.at(0); }
  fakes::FakeAudioPlayer* Out() const { return fakes::Last().player; }
  QStringList& Calls() const { return fakes::Last().calls; }
  QString Shadow(int i) const { return frmMain->lvRecordListShadow->topLevelItem(i)->text(0); }
  QString Status(int row) const { return Cell(row, 2); }
  int Bar() const { return frmMain->tbPlaybackProgress->Position(); }

  // A click of the user on a row: it selects the row (when allowed) and plays it.
  void ClickRow(int i) {
    QTreeWidget* list = frmMain->lvRecordList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(Row(i)).center());
  }
  void ClickPause() { QTest::mouseClick(frmMain->btnPause, Qt::LeftButton); }
  // Through the window, as the system delivers it, so the application knows which buttons are down.
  QPoint InWindow(QPoint atBar) const {
    return frmMain->windowHandle()->mapFromGlobal(frmMain->tbPlaybackProgress->mapToGlobal(atBar));
  }
  void PressOverBar(Qt::MouseButton button, QPoint at) {
    QTest::mousePress(frmMain->windowHandle(), button, {}, InWindow(at));
  }
  void ReleaseOverBar(Qt::MouseButton button, QPoint at = {5, 5}) {
    QTest::mouseRelease(frmMain->windowHandle(), button, {}, InWindow(at));
  }

  QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
};

TEST_F(PlaybackTest, RowIsFedBlockByBlockAndEndsIdle) {
  Start(1, 2.5);
  ClickRow(0);
  EXPECT_TRUE(frmMain->Playing());
  EXPECT_EQ(File()->opened, QStringList{Shadow(0)});
  EXPECT_TRUE(File()->wma);
  // The bar starts at 0 and the file from its first sample; the control asks for the blocks.
  EXPECT_EQ(Calls(), (QStringList{"R.StopCapture", "P.StopPlay", "F0.CloseFile", "F0.OpenForRead",
                                  "P.SetPlayFormat(44100,2)", "F0.SeekSample(0,3)", "P.StartPlay"}));
  EXPECT_TRUE(frmMain->tbPlaybackProgress->isEnabled());
  EXPECT_EQ(Bar(), 0);
  EXPECT_EQ(Panel(0), "Playing...");
  EXPECT_EQ(Panel(2), "WAV 44100 Hz 16 bit Stereo");
  EXPECT_EQ(frmMain->PlayingIndex(), 0);

  // One block of a second per request or finished block; the empty one at the end is queued too.
  Out()->Request();
  Out()->EndBlock();
  Out()->EndBlock();
  Out()->EndBlock();
  EXPECT_EQ(Out()->queued, (std::vector<int>{kSecond, kSecond, kSecond / 2, 0}));
  Calls().clear();
  Out()->Timer(kRate, 40, 60);
  EXPECT_EQ(frmMain->LevelLeft()->Value(), 40);
  EXPECT_EQ(frmMain->LevelRight()->Value(), 60);
  EXPECT_EQ(Status(0), "Playing: 00 : 00 : 01");
  EXPECT_EQ(Bar(), 400);
  auto* view = static_cast<fakes::FakeVisualization*>(frmMain->Visualization());
  EXPECT_EQ(view->lastSize, std::size_t(2 * view->WindowArraySize()));

  const int clears = view->clears;
  Out()->EndPlay();
  EXPECT_FALSE(frmMain->Playing());
  EXPECT_EQ(Calls(), (QStringList{"P.StopPlay", "F0.CloseFile"}));
  EXPECT_EQ(Status(0), "Done");
  EXPECT_EQ(Panel(0), "Idle");
  EXPECT_EQ(frmMain->LevelLeft()->Value(), 0);
  EXPECT_EQ(frmMain->LevelRight()->Value(), 0);
  EXPECT_EQ(view->clears, clears + 1);
  EXPECT_FALSE(frmMain->tbPlaybackProgress->isEnabled());
  EXPECT_EQ(Bar(), 0);
  // A late request after the stop reads nothing.
  Out()->Request();
  EXPECT_EQ(Out()->queued.size(), 4u);
}

TEST_F(PlaybackTest, ClickOnARowStartsItAgainFromTheFirstSample) {
  Start(2);
  ClickRow(0);
  Out()->Timer(3 * kRate, 10, 10);
  ASSERT_EQ(Bar(), 300);
  Calls().clear();
  ClickRow(0);
  EXPECT_EQ(Bar(), 0);
  EXPECT_TRUE(Calls().contains("F0.SeekSample(0,3)"));
  EXPECT_EQ(Status(0), "Done");  // until the next timer of the new run
  Out()->Timer(kRate, 10, 10);
  EXPECT_EQ(Status(0), "Playing: 00 : 00 : 01");

  // Another row: the one that played is done first.
  ClickRow(1);
  EXPECT_EQ(frmMain->lvRecordList->currentItem(), Row(1));
  EXPECT_EQ(File()->opened.last(), Shadow(1));
  EXPECT_EQ(frmMain->PlayingIndex(), 1);
  EXPECT_EQ(Status(0), "Done");
  Out()->Timer(2 * kRate, 10, 10);
  EXPECT_EQ(Status(1), "Playing: 00 : 00 : 02");
  EXPECT_EQ(Status(0), "Done");
}

TEST_F(PlaybackTest, NothingPlaysOrChangesSelectionWhileRecording) {
  CreateWindows();
  frmMain->NowClock = [this] { return now; };
  ShowMain();
  // Before the first recording there is nothing to play, and the list may not change.
  bool allow = true;
  frmMain->lvRecordListChanging(allow);
  EXPECT_FALSE(allow);
  frmMain->btnPlayClick();
  frmMain->lvRecordListClick();
  EXPECT_TRUE(File()->opened.isEmpty());

  frmMain->btnRecordClick();
  frmMain->btnStopClick();
  now = now.addSecs(1);
  frmMain->btnRecordClick();
  ASSERT_EQ(RowCount(), 2);
  ASSERT_EQ(frmMain->lvRecordList->currentItem(), Row(1));
  ClickRow(0);
  QTest::keyClick(frmMain->lvRecordList, Qt::Key_Up);
  frmMain->btnPlayClick();
  frmMain->muPlayClick();
  EXPECT_EQ(frmMain->lvRecordList->currentItem(), Row(1));
  EXPECT_TRUE(Row(1)->isSelected());
  EXPECT_FALSE(Row(0)->isSelected());
  EXPECT_TRUE(File()->opened.isEmpty());
  EXPECT_FALSE(frmMain->Playing());
  EXPECT_EQ(Status(0), "Done");
  EXPECT_EQ(Status(1), "Recording...");
  allow = true;
  frmMain->lvRecordListChanging(allow);
  EXPECT_FALSE(allow);
}

TEST_F(PlaybackTest, PlayReleasesPauseAndPlaysTheSelectedRow) {
  Start(1);
  // Nothing selected: Play only releases the Pause button, without its handler.
  frmMain->lvRecordList->clearSelection();
  ASSERT_TRUE(frmMain->lvRecordList->selectedItems().isEmpty());
  ClickPause();
  ASSERT_TRUE(frmMain->Paused());
  frmMain->btnPlayClick();
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_FALSE(frmMain->muPause->isChecked());
  EXPECT_TRUE(frmMain->Paused());
  EXPECT_TRUE(File()->opened.isEmpty());

  // A row click with Pause down plays the row and leaves the button down;
  // File > Play releases it and starts again.
  frmMain->btnPause->setChecked(true);
  frmMain->muPause->setChecked(true);
  ClickRow(0);
  EXPECT_TRUE(frmMain->Playing());
  EXPECT_TRUE(frmMain->btnPause->isChecked());
  frmMain->muPlay->trigger();
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_FALSE(frmMain->muPause->isChecked());
  EXPECT_EQ(File()->opened.size(), 2);
  EXPECT_TRUE(frmMain->Playing());
}

TEST_F(PlaybackTest, PositionGoesOnFromTheBaseAfterPauseResumeAndSeek) {
  Start(1, 10);
  ClickRow(0);
  Out()->Timer(kRate, 0, 0);
  EXPECT_EQ(Status(0), "Playing: 00 : 00 : 01");
  EXPECT_EQ(Bar(), 100);

  Out()->playedSamples = 2 * kRate;
  Calls().clear();
  ClickPause();
  EXPECT_EQ(Panel(0), "Pause");
  EXPECT_TRUE(frmMain->muPause->isChecked());
  EXPECT_EQ(frmMain->PlayedBase(), 2 * kRate);
  EXPECT_EQ(Calls(), QStringList{"P.StopPlay"});
  EXPECT_TRUE(frmMain->Playing());

  // Resume starts one sample past the paused position; the base stays.
  Calls().clear();
  ClickPause();
  EXPECT_EQ(Panel(0), "Playing...");
  EXPECT_EQ(Calls(), (QStringList{QStringLiteral("F0.SeekSample(%1,3)").arg(2 * kRate + 1), "P.StartPlay"}));
  EXPECT_EQ(frmMain->PlayedBase(), 2 * kRate);
  Out()->Timer(kRate, 0, 0);
  EXPECT_EQ(Status(0), "Playing: 00 : 00 : 03");
  EXPECT_EQ(Bar(), 300);

  // A seek to the middle, by the release of a right button over the bar: output
  // stops, the file moves, output starts with one block queued.
  frmMain->tbPlaybackProgress->setPosition(500);
  Calls().clear();
  PressOverBar(Qt::RightButton, {5, 5});
  ReleaseOverBar(Qt::RightButton);
  EXPECT_EQ(Calls(), (QStringList{"P.StopPlay", QStringLiteral("F0.SeekSample(%1,3)").arg(5 * kRate), "P.StartPlay",
                                  QStringLiteral("F0.ReadBlock(%1)").arg(kSecond),
                                  QStringLiteral("P.QueueBlock(%1)").arg(kSecond)}));
  EXPECT_EQ(frmMain->PlayedBase(), 5 * kRate);
  Out()->Timer(2 * kRate, 0, 0);
  EXPECT_EQ(Status(0), "Playing: 00 : 00 : 07");
  EXPECT_EQ(Bar(), 700);
  // The control may count past the end; the bar stops at 1000.
  Out()->Timer(6 * kRate, 0, 0);
  EXPECT_EQ(Status(0), "Playing: 00 : 00 : 11");
  EXPECT_EQ(Bar(), 1000);
}

TEST_F(PlaybackTest, SeekWhilePausedPlaysOnAndReleasesPause) {
  Start(1, 10);
  ClickRow(0);
  Out()->playedSamples = kRate;
  ClickPause();
  ASSERT_FALSE(Out()->playing);
  ASSERT_EQ(Panel(0), "Pause");
  // Let go of the bar at a fifth: the output runs from there and Pause is up again.
  frmMain->tbPlaybackProgress->setPosition(200);
  PressOverBar(Qt::RightButton, {5, 5});
  ReleaseOverBar(Qt::RightButton);
  EXPECT_TRUE(Out()->playing);
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_FALSE(frmMain->muPause->isChecked());
  EXPECT_FALSE(frmMain->Paused());
  EXPECT_EQ(Panel(0), "Playing...");
  EXPECT_EQ(frmMain->PlayedBase(), 2 * kRate);
  EXPECT_EQ(Out()->queued.size(), 1u);
  // So the next click on Pause pauses, where the new run has got to.
  Out()->playedSamples = kRate / 2;
  Calls().clear();
  ClickPause();
  EXPECT_TRUE(frmMain->btnPause->isChecked());
  EXPECT_TRUE(frmMain->muPause->isChecked());
  EXPECT_EQ(Panel(0), "Pause");
  EXPECT_EQ(Calls(), QStringList{"P.StopPlay"});
  EXPECT_FALSE(Out()->playing);
  EXPECT_EQ(frmMain->PlayedBase(), 2 * kRate + kRate / 2);
  // And the one after resumes from there.
  Calls().clear();
  ClickPause();
  EXPECT_EQ(Calls(),
            (QStringList{QStringLiteral("F0.SeekSample(%1,3)").arg(2 * kRate + kRate / 2 + 1), "P.StartPlay"}));
  // A release while playing leaves Pause up.
  frmMain->tbPlaybackProgress->setPosition(700);
  frmMain->tbPlaybackProgressMouseUp();
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_EQ(Panel(0), "Playing...");
  // Without a row playing, the bar's release seeks nothing and leaves Pause as it is.
  frmMain->btnStopClick();
  ClickPause();
  Calls().clear();
  frmMain->tbPlaybackProgressMouseUp();
  EXPECT_TRUE(Calls().isEmpty());
  EXPECT_TRUE(frmMain->btnPause->isChecked());
  EXPECT_EQ(Panel(0), "Idle");
}

TEST_F(PlaybackTest, AClickInTheBarsGrooveSeeksThere) {
  Start(1, 600);  // ten minutes: a page of the bar is six seconds
  ClickRow(0);
  TsuiTrackBar* bar = frmMain->tbPlaybackProgress;
  const int length = File()->sampleLength;
  for (const double at : {0.75, 0.5, 0.2}) {
    SCOPED_TRACE(at);
    const QPoint point(int(bar->width() * at), bar->height() / 2);
    const int wanted = MulDiv(SliderPositionUnder(*bar, point.x()), length, 1000);
    PressOverBar(Qt::LeftButton, point);
    ReleaseOverBar(Qt::LeftButton, point);
    // The file goes on from within a hundredth of its length of the point.
    EXPECT_NEAR(frmMain->PlayedBase(), wanted, length / 100);
    EXPECT_TRUE(Calls().contains(QStringLiteral("F0.SeekSample(%1,3)").arg(frmMain->PlayedBase())));
    EXPECT_TRUE(Out()->playing);
    Out()->Timer(0, 0, 0);
    EXPECT_EQ(Bar(), MulDiv(frmMain->PlayedBase(), 1000, length));
  }
}

TEST_F(PlaybackTest, HeldLeftButtonInsideTheBarFreezesIt) {
  Start(1, 10);
  ClickRow(0);
  TsuiTrackBar* bar = frmMain->tbPlaybackProgress;
  ASSERT_NE(frmMain->windowHandle(), nullptr);
  const QPoint pressAt = bar->rect().center();
  PressOverBar(Qt::LeftButton, pressAt);
  ASSERT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);

  struct Case {
    QPoint at;  // in the bar's own coordinates
    bool frozen;
  };
  const QSize size = bar->size();
  const Case cases[] = {{pressAt, true},
                        {{0, 0}, true},
                        {{size.width(), size.height()}, true},
                        {{size.width() + 1, size.height() / 2}, false},
                        {{size.width() / 2, -1}, false},
                        {{size.width() / 2, size.height() + 40}, false}};
  int current = 0;
  for (const Case& c : cases) {
    QCursor::setPos(bar->mapToGlobal(c.at));
    ASSERT_TRUE(WaitUntil([&] { return QCursor::pos() == bar->mapToGlobal(c.at); }, 2000));
    const int before = Bar();
    current += kRate / 2;
    Out()->Timer(current, 0, 0);
    const int moved = current * 1000 / File()->sampleLength;
    EXPECT_EQ(Bar(), c.frozen ? before : moved) << c.at.x() << "," << c.at.y();
    // The row time goes on whatever the bar does.
    EXPECT_TRUE(Status(0).startsWith(QLatin1String("Playing: ")));
  }

  // The release over the bar seeks to where the bar stands.
  QCursor::setPos(bar->mapToGlobal(pressAt));
  bar->setPosition(600);
  Calls().clear();
  ReleaseOverBar(Qt::LeftButton, pressAt);
  EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_TRUE(Calls().contains(QStringLiteral("F0.SeekSample(%1,3)").arg(MulDiv(Bar(), 10 * kRate, 1000))))
      << Calls().join(" ").toStdString();
  Out()->Timer(kRate, 0, 0);
  EXPECT_EQ(Bar(), MulDiv(frmMain->PlayedBase() + kRate, 1000, 10 * kRate));
}

struct RefusedStart {
  const char* name;
  bool playingBefore;
  int sampleLength;
  TOleEnum startError;
};
void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.name; }

class PlaybackRefusedTest : public PlaybackTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(PlaybackRefusedTest, FileIsClosedAndPlayingKeepsItsValue) {
  const RefusedStart& c = GetParam();
  Start(2);
  if (c.playingBefore) {
    ClickRow(0);
    ASSERT_TRUE(frmMain->Playing());
    Out()->Timer(kRate, 0, 0);
  }
  File()->sampleLength = c.sampleLength;
  Out()->startError = c.startError;
  Calls().clear();
  ClickRow(1);
  EXPECT_EQ(frmMain->Playing(), c.playingBefore);
  EXPECT_EQ(Calls().last(), "F0.CloseFile");
  EXPECT_EQ(Calls().contains("P.StartPlay"), c.sampleLength != 0);
  EXPECT_EQ(Calls().contains("P.SetPlayFormat(44100,2)"), c.sampleLength != 0);
  EXPECT_EQ(frmMain->PlayingIndex(), 1);
  EXPECT_EQ(Status(0), "Done");
  EXPECT_EQ(Panel(0), "Playing...");
  EXPECT_TRUE(frmMain->tbPlaybackProgress->isEnabled());
  EXPECT_EQ(Bar(), 0);
  // Nothing is read for a request that still comes.
  const std::size_t queued = Out()->queued.size();
  if (!c.playingBefore) {
    Out()->Request();
    EXPECT_EQ(Out()->queued.size(), queued);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaybackRefusedTest,
                         ::testing::Values(RefusedStart{"EmptyFileWhileIdle", false, 0, 0},
                                           RefusedStart{"EmptyFileWhilePlaying", true, 0, 0},
                                           RefusedStart{"RefusedWhileIdle", false, 5 * kRate, 7},
                                           RefusedStart{"RefusedWhilePlaying", true, 5 * kRate, 7}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(PlaybackTest, FailingResumeClosesTheFileAndStaysPlaying) {
  Start(1);
  ClickRow(0);
  ClickPause();
  Out()->startError = 3;
  Calls().clear();
  ClickPause();
  EXPECT_EQ(Calls().last(), "F0.CloseFile");
  EXPECT_TRUE(frmMain->Playing());
  // Stop brings it back to idle.
  frmMain->btnStopClick();
  EXPECT_FALSE(frmMain->Playing());
  EXPECT_EQ(Panel(0), "Idle");
}

TEST_F(PlaybackTest, RecordingOrStopEndsPlayback) {
  Start(1);
  ClickRow(0);
  Out()->Timer(kRate, 50, 50);
  // Stop while playing.
  frmMain->btnStopClick();
  EXPECT_FALSE(frmMain->Playing());
  EXPECT_EQ(Status(0), "Done");
  EXPECT_EQ(Panel(0), "Idle");
  EXPECT_FALSE(frmMain->tbPlaybackProgress->isEnabled());

  // A new recording while playing.
  ClickRow(0);
  Out()->Timer(kRate, 50, 50);
  ASSERT_TRUE(Out()->playing);
  now = now.addSecs(1);
  Calls().clear();
  frmMain->btnRecordClick();
  EXPECT_FALSE(frmMain->Playing());
  EXPECT_FALSE(Out()->playing);
  EXPECT_EQ(Calls().mid(0, 2), (QStringList{"P.StopPlay", "F0.CloseFile"}));
  EXPECT_EQ(Status(0), "Done");
  EXPECT_EQ(Status(1), "Recording...");
  EXPECT_EQ(Panel(0), "Recording...");
  EXPECT_FALSE(frmMain->tbPlaybackProgress->isEnabled());
  EXPECT_EQ(Bar(), 0);
}

}  // namespace
