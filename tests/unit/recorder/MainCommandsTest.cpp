// What the user sees of the main window's show and of its commands against
// scripted controls: where the window opens, the volume mirror around the
// show, Start and Pause, the stop hotkey during playback, the mail that is
// handed on, the error boxes shown while capture still runs, a start that
// fails by each road and the schedule's one start in each window.
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>

#include "base/HotkeyDetect.h"
#include "platform/Com.h"
#include "platform/Messages.h"
#include "tests/fakes/FakeControls.h"
#include "tests/unit/recorder/MainFixture.h"

using testing_support::MessageBoxAnswerer;
using testing_support::WaitUntil;

namespace {

// Notes the recordings the main window hands to the player.
class HandOverSpy : public IPlayerLink {
 public:
  void AddFileToPlayList(const QString& Path, bool) override { paths << Path; }
  void ShowPlayer() override {}
  void SetVolumeFromMain(int) override {}
  void SetMuteFromMain(bool) override {}
  bool ConversionAllowsClose() override { return true; }
  QStringList paths;
};

// A hotkey message, handled before this returns.
void Hotkey(WPARAM what) {
  PostMessage(frmMain->Handle(), WM_HOTKEYDETECTED, what, 0);
  QCoreApplication::sendPostedEvents(frmMain, TMessageEvent::eventType());
}

// An entry for every day.
TScheduleItem Daily(QTime start, QTime stop) {
  TScheduleItem e;
  e.Use = true;
  e.StartH = std::uint8_t(start.hour()), e.StartM = std::uint8_t(start.minute()),
  e.StartS = std::uint8_t(start.second());
  e.StopH = std::uint8_t(stop.hour()), e.StopM = std::uint8_t(stop.minute()), e.StopS = std::uint8_t(stop.second());
  return e;
}

class MainCommandsTest : public ScriptedMainFixture {
 protected:
  void Start() {
    CreateWindows();
    frmMain->NowClock = [this] { return now; };
    ShowMain();
  }
  void TearDown() override {
    if (PlayerLink == &handedOver) PlayerLink = frmPlayer;
    ScriptedMainFixture::TearDown();
  }
  // The schedule's ticks come from the test alone, each at the test's time.
  void TickByHand() { frmMain->tmSchedule->stop(); }
  // Ticks every half second from now until the given time, as the timer would.
  void TickUntil(const QDateTime& end) {
    for (; now < end; now = now.addMSecs(500)) {
      frmMain->tmScheduleTimer();
      QCoreApplication::processEvents();  // a failed start's error event
    }
  }
  // One recording made and stopped, a second later than the last.
  void RecordOne() {
    now = now.addSecs(1);
    frmMain->btnRecordClick();
    frmMain->btnStopClick();
  }

  fakes::FakeAudioRecord* Rec() const { return fakes::Last().recorder; }
  fakes::FakeAudioFile* PlayFile() const { return fakes::Last().files.at(0); }
  fakes::FakeAudioFile* RecFile() const { return fakes::Last().files.at(1); }
  fakes::FakeAudioPlayer* Out() const { return fakes::Last().player; }

  QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
  HandOverSpy handedOver;
};

TEST_F(MainCommandsTest, TheWindowOpensInTheMiddleOfTheScreen) {
  Start();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Halves that drop the fraction, as the layout's odd sizes may need.
  EXPECT_EQ(frmMain->pos(), QPoint((screen.width() - frmMain->width()) / 2, (screen.height() - frmMain->height()) / 2));
  EXPECT_NE(frmMain->pos(), QPoint(0, 0));  // the screen is larger than the window
}

// A volume the player window set before the show marks only that one change:
// the user's first move of the slider after the show reaches the player.
TEST_F(MainCommandsTest, AVolumeFromThePlayerBeforeTheShowLeavesNoMark) {
  CreateWindows();
  frmMain->SetVolumeFromPlayer(12345);
  EXPECT_EQ(frmMain->tbPlayBackVolume->Position(), 12345);
  ShowMain();
  frmMain->tbPlayBackVolume->setPosition(22222);
  EXPECT_EQ(Out()->lines[0].volume, 22222);
  EXPECT_EQ(frmPlayer->tbPlaybackVolume->Position(), 22222);
}

// Each way a recording starts lets the Pause button up, so the new recording
// is not shown as paused.
TEST_F(MainCommandsTest, StartingARecordingReleasesPause) {
  testing_support::FakeMailer mailer;
  Start();
  const std::function<void()> starts[] = {
      [] { frmMain->btnRecordClick(); },
      [] { frmMain->muRecord->trigger(); },
      [] { frmMain->btnMailClick(); },
      [] { PostMessage(frmMain->Handle(), WM_HOTKEYDETECTED, 0, 0); },
  };
  int i = 0;
  for (const auto& start : starts) {
    SCOPED_TRACE(i++);
    frmMain->btnPause->click();
    ASSERT_TRUE(frmMain->btnPause->isChecked());
    now = now.addSecs(1);
    start();
    ASSERT_TRUE(WaitUntil([] { return frmMain->Recording(); }, 2000));
    EXPECT_FALSE(frmMain->btnPause->isChecked());
    EXPECT_FALSE(frmMain->muPause->isChecked());
    EXPECT_TRUE(Rec()->capturing);
    frmMain->btnStopClick();
  }
}

TEST_F(MainCommandsTest, TheStopHotkeyStopsPlayback) {
  Start();
  RecordOne();
  PlayFile()->format = {44100, 2};
  PlayFile()->sampleLength = 10 * 44100;
  frmMain->btnPlayClick();
  ASSERT_TRUE(frmMain->Playing());
  ASSERT_TRUE(Out()->playing);
  PostMessage(frmMain->Handle(), WM_HOTKEYDETECTED, 1, 0);
  ASSERT_TRUE(WaitUntil([] { return !frmMain->Playing(); }, 2000));
  EXPECT_FALSE(Out()->playing);
  EXPECT_EQ(Cell(0, 2), "Done");
  EXPECT_EQ(Panel(0), "Idle");
}

// The mail program gets the subject, the body and the recording.
TEST_F(MainCommandsTest, MailHandsOnSubjectBodyAndTheRecording) {
  testing_support::FakeMailer mailer;
  Start();
  TGlobeVar.FMailSubject = QStringLiteral("Take two & more");
  TGlobeVar.FMailBody = QStringLiteral("Hi,\r\nthe second take.");
  frmMain->btnMailClick();
  Rec()->DeliverBlock();
  frmMain->btnStopClick();
  ASSERT_EQ(mailer.Uris().size(), 1);
  const QUrl uri(mailer.Uris()[0]);
  EXPECT_EQ(uri.scheme(), "mailto");
  const QUrlQuery query(uri);
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), TGlobeVar.FMailSubject);
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), TGlobeVar.FMailBody);
  EXPECT_EQ(query.allQueryItemValues("attach", QUrl::FullyDecoded), QStringList{frmMain->RecordFileName()});
}

// An error event's box comes first; capture goes on while it is open and stops
// once the user has closed it.
TEST_F(MainCommandsTest, AnErrorIsShownWhileCaptureStillRuns) {
  Start();
  const struct {
    const char* name;
    std::function<void()> error;
    const char* text;
  } cases[] = {
      {"record control", [this] { Rec()->Error(9); }, "AudioRecord Error: 9"},
      {"record file", [this] { RecFile()->Error(5); }, "AudioFile Error: 5"},
      {"play file", [this] { PlayFile()->Error(7); }, "AudioFile Error: 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    now = now.addSecs(1);
    frmMain->btnRecordClick();
    Rec()->DeliverBlock();
    bool capturingWhileShown = false, fileOpenWhileShown = false;
    MessageBoxAnswerer answer;
    answer.OnShown([&] {
      capturingWhileShown = Rec()->capturing;
      fileOpenWhileShown = RecFile()->file.isOpen();
    });
    c.error();
    EXPECT_EQ(answer.Texts(), QStringList{QString::fromLatin1(c.text)});
    EXPECT_TRUE(capturingWhileShown);
    EXPECT_TRUE(fileOpenWhileShown);
    EXPECT_FALSE(Rec()->capturing);
    EXPECT_FALSE(RecFile()->file.isOpen());
    frmMain->btnStopClick();
  }
}

// A start that fails, by any road, shows its error and leaves nothing for a
// later Stop, whichever road that comes by: no mail of the file that was never
// made, no row, nothing for the player, and the last recording's name kept.
TEST_F(MainCommandsTest, AFailedStartLeavesNothingForTheNextStop) {
  testing_support::FakeMailer mailer;
  Start();
  TickByHand();
  PlayerLink = &handedOver;
  const QString outputPath = TGlobeVar.FOutputPath;
  frmMain->btnRecordClick();
  frmMain->btnStopClick();
  ASSERT_EQ(handedOver.paths.size(), 1);
  const QString made = frmMain->RecordFileName();
  handedOver.paths.clear();
  const QString missing = QStringLiteral("AudioFile Error: 5");
  const struct {
    const char* name;
    std::function<void()> start;
    QString message;
  } starts[] = {
      {"Record button", [] { frmMain->btnRecord->click(); }, missing},
      {"File menu Record", [] { frmMain->muRecord->trigger(); }, missing},
      {"Mail button", [] { frmMain->btnMail->click(); }, missing},
      {"File menu Mail", [] { frmMain->muMail->trigger(); }, missing},
      {"start hotkey", [] { Hotkey(0); }, missing},
      {"schedule",
       [this] {
         TGlobeVar.FSchedules = {Daily(now.time(), now.time().addSecs(3600))};
         frmMain->tmScheduleTimer();
         TGlobeVar.FSchedules.clear();
       },
       missing},
      // A failing call into the capture control, once the file is made: the
      // application's error handling shows what the handler throws. (Thrown
      // through Qt's own code, which has no cleanups, it would leave blocks of
      // Qt's behind.)
      {"Mail button, the capture format refused",
       [this, outputPath] {
         TGlobeVar.FOutputPath = outputPath;
         Rec()->refuseFormat = true;
         EXPECT_THROW(frmMain->btnMailClick(), EOleException);
         Rec()->refuseFormat = false;
       },
       QString()},
  };
  const struct {
    const char* name;
    std::function<void()> stop;
  } stops[] = {
      {"Stop button", [] { frmMain->btnStop->click(); }},
      {"stop hotkey", [] { Hotkey(1); }},
      {"schedule's stop time",
       [this] {
         TGlobeVar.FSchedules = {Daily(now.time().addSecs(-3600), now.time())};
         frmMain->tmScheduleTimer();
         TGlobeVar.FSchedules.clear();
       }},
  };
  for (const auto& start : starts) {
    for (const auto& stop : stops) {
      SCOPED_TRACE(std::string(start.name) + ", then " + stop.name);
      now = now.addSecs(60);
      TGlobeVar.FOutputPath = programFolder.path() + QStringLiteral("/gone/");
      const qsizetype mailed = mailer.Uris().size();
      MessageBoxAnswerer answer;
      start.start();
      const QStringList told = start.message.isEmpty() ? QStringList{} : QStringList{start.message};
      EXPECT_TRUE(WaitUntil([&] { return answer.Texts().size() == told.size(); }, 3000));
      QCoreApplication::processEvents();
      EXPECT_EQ(answer.Texts(), told);
      EXPECT_FALSE(frmMain->Recording());
      EXPECT_FALSE(frmMain->MailAfterStop());
      EXPECT_EQ(frmMain->RecordFileName().toStdString(), made.toStdString());
      stop.stop();
      QCoreApplication::processEvents();
      EXPECT_EQ(mailer.Uris().mid(mailed).join('\n').toStdString(), "");
      EXPECT_EQ(RowCount(), 1);
      EXPECT_EQ(Cell(0, 2), "Done");
      EXPECT_EQ(handedOver.paths.join('\n').toStdString(), "");
      EXPECT_EQ(answer.Texts(), told);
    }
  }
}

// A daily entry due while the output folder is gone: one try and one message
// in its whole start window, the ticks that run while the message is open
// included; the next day's window tries once more.
TEST_F(MainCommandsTest, AFailingScheduledStartIsTriedOncePerWindow) {
  Start();
  TickByHand();
  TGlobeVar.FOutputPath = programFolder.path() + QStringLiteral("/gone/");
  TGlobeVar.FSchedules = {Daily(now.time(), now.time().addSecs(3600))};
  const QDateTime opens = now;
  MessageBoxAnswerer answer;
  // The timer goes on ticking inside the message's own loop.
  answer.OnShown([this] {
    now = now.addMSecs(500);
    frmMain->tmScheduleTimer();
  });
  TickUntil(opens.addSecs(12));
  QCoreApplication::processEvents();
  EXPECT_EQ(answer.Texts(), QStringList{"AudioFile Error: 5"});
  EXPECT_EQ(RowCount(), 0);
  EXPECT_FALSE(frmMain->Recording());

  now = opens.addDays(1);
  TickUntil(opens.addDays(1).addSecs(12));
  QCoreApplication::processEvents();
  EXPECT_EQ(answer.Texts(), (QStringList{"AudioFile Error: 5", "AudioFile Error: 5"}));
}

// An entry shorter than its start window records once: stopped at its stop
// time, it is not started again by the window's remaining ticks. The next
// day's window records once more.
TEST_F(MainCommandsTest, AShortScheduledEntryRecordsOncePerWindow) {
  Start();
  TickByHand();
  PlayerLink = &handedOver;
  TGlobeVar.FSchedules = {Daily(now.time(), now.time().addSecs(8))};
  const QDateTime opens = now;
  for (int day = 1; day <= 2; ++day) {
    SCOPED_TRACE(day);
    TickUntil(now.addSecs(12));
    EXPECT_FALSE(frmMain->Recording());
    EXPECT_EQ(RowCount(), day);
    EXPECT_EQ(Cell(day - 1, 2), "Done");
    EXPECT_EQ(RecFile()->created.size(), day);
    EXPECT_EQ(handedOver.paths.size(), day);
    now = opens.addDays(day);
  }
}

}  // namespace
