// The main window against scripted controls: start-up and shutdown order, the
// choice of devices and lines, volumes, recording bookkeeping, the automatic
// stops, pause, mail, the error events and closing during a recording.
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "base/Confirm.h"
#include "platform/Com.h"
#include "platform/System.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"
#include "tests/fakes/FakeControls.h"
#include "tests/unit/recorder/MainFixture.h"

using testing_support::MessageBoxAnswerer;
using testing_support::Pump;
using testing_support::WaitUntil;

namespace {

std::vector<fakes::FakeLine> Lines(std::initializer_list<std::pair<const char*, bool>> lines) {
  std::vector<fakes::FakeLine> out;
  int volume = 1000;
  for (const auto& [name, usable] : lines)
    out.push_back({QString::fromLatin1(name), usable, volume += 1000, false, false});
  return out;
}

class FakeMainTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    fakes::Last() = fakes::Created{};
    fakes::Last().recordLines = Lines({{"Default", true}, {"TestMic", true}});
    fakes::Last().outputLines = {{QStringLiteral("Default"), true, 30000, true, false},
                                 {QStringLiteral("Speaker"), true, 40000, true, true}};
    fakes::Install();
    // The mail program: a script that notes each hand-over.
    mailLog = programFolder.path() + QStringLiteral("/mail.log");
    const QString mailer = programFolder.path() + QStringLiteral("/mailer.sh");
    QFile f(mailer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(mailLog).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("MAILER", mailer.toLocal8Bit());
    tick = 1000000;
  }

  void TearDown() override {
    MainWindowFixture::TearDown();
    fakes::Uninstall();
    qunsetenv("MAILER");
  }

  // Windows made and shown, with the window's clocks in the test's hand.
  void Start() {
    CreateWindows();
    frmMain->TickClock = [this] { return tick; };
    frmMain->NowClock = [this] { return now; };
    ShowMain();
  }

  fakes::FakeAudioRecord* Rec() const { return fakes::Last().recorder; }
  fakes::FakeAudioFile* RecFile() const { return fakes::Last().files.at(1); }
  fakes::FakeAudioPlayer* Out() const { return fakes::Last().player; }
  QStringList Mails() const {
    QFile f(mailLog);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  void Timer(int left, int right, std::int64_t advanceMs) {
    tick += advanceMs;
    Rec()->Timer(left, right);
  }

  QString mailLog;
  std::int64_t tick = 0;
  QDateTime now{QDate(2004, 10, 4), QTime(9, 5, 3)};
};

// ---- start-up and shutdown ---------------------------------------------------------

TEST_F(FakeMainTest, WindowsAreCreatedInOrderAndDestroyedInReverse) {
  CreateForms();
  const std::vector<TForm*> forms{frmMain, frmOptions, frmPathSelect, frmPlayer, frmConfirm, frmSchedule};
  for (size_t i = 0; i < forms.size(); ++i) {
    ASSERT_NE(forms[i], nullptr) << i;
    if (i > 0) {
      EXPECT_LT(forms[i - 1]->Handle(), forms[i]->Handle()) << "window " << i << " made before window " << i - 1;
    }
  }
  EXPECT_EQ(TGlobeVar.FProgramFolder, programFolder.path() + QStringLiteral("/"));
  EXPECT_EQ(TGlobeVar.FConvertOutputPath, TGlobeVar.FProgramFolder);

  auto order = std::make_shared<QStringList>();
  const QStringList names{"frmMain", "frmOptions", "frmPathSelect", "frmPlayer", "frmConfirm", "frmSchedule"};
  for (size_t i = 0; i < forms.size(); ++i)
    QObject::connect(forms[i], &QObject::destroyed, [order, name = names[int(i)]] { order->append(name); });
  DestroyForms();
  EXPECT_EQ(*order, (QStringList{"frmSchedule", "frmConfirm", "frmPlayer", "frmPathSelect", "frmOptions", "frmMain"}));
  // The main window frees its controls in this order.
  EXPECT_EQ(fakes::Last().freed,
            (std::vector<QString>{"TAudioRecord", "TAudioFile", "TAudioFile", "TAudioInformation", "TAudioPlayer",
                                  "TAudioVisualization", "TSonelAmpBar", "TSonelAmpBar", "TWMAFile"}));
  EXPECT_EQ(frmMain, nullptr);
}

TEST_F(FakeMainTest, ControlThatCannotBeCreatedIsReportedAndTheWindowStillComesUp) {
  com::UnregisterClass(TAudioPlayer::CLSID);
  QStringList seen;
  {
    MessageBoxAnswerer answer;
    CreateWindows();
    ASSERT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 5000));
    seen = answer.Texts();
    ShowMain();
  }
  EXPECT_EQ(seen, QStringList{"Class not registered"});
  // The rest of the creation was skipped: no error events, no level bars; the
  // controls made before the failing one exist.
  ASSERT_NE(Rec(), nullptr);
  EXPECT_FALSE(Rec()->OnError);
  EXPECT_EQ(frmMain->LevelLeft(), nullptr);
  EXPECT_EQ(frmPlayer != nullptr, true);
  // The lines are still listed, and closing goes its ordinary road.
  EXPECT_EQ(frmMain->comboxSource->count(), 2);
  frmMain->close();
}

TEST_F(FakeMainTest, RecordingGoesOnWithoutLevelBarsAndView) {
  com::UnregisterClass(TAudioVisualization::CLSID);
  {
    MessageBoxAnswerer answer;
    CreateWindows();
    ASSERT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 5000));
  }
  frmMain->NowClock = [this] { return now; };
  ShowMain();
  frmMain->btnRecordClick();
  Rec()->DeliverBlock();
  Rec()->Timer(20, 30);
  EXPECT_FALSE(Cell(0, 3).isEmpty());
  frmMain->btnStopClick();
  EXPECT_EQ(Cell(0, 2), "Done");
}

TEST_F(FakeMainTest, UnreadableThemeIsReportedAndTheWindowStillComesUp) {
  QDir().mkpath(programFolder.path() + QStringLiteral("/vondr.sui"));
  QStringList seen;
  {
    MessageBoxAnswerer answer;
    CreateWindows();
    ASSERT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 5000));
    seen = answer.Texts();
  }
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0].contains(QStringLiteral("vondr.sui"))) << seen[0].toStdString();
  ShowMain();
  EXPECT_TRUE(Rec()->OnError);  // the theme is the last step: everything before it was done
}

TEST_F(FakeMainTest, ShowSetsUpThePlaybackControl) {
  fakes::Last().outputDevice = 3;
  fakes::Last().outputDeviceHigh = 1;
  Start();
  EXPECT_EQ(Out()->device, 0);
  EXPECT_TRUE(fakes::Last().information->fast);
  EXPECT_TRUE(Out()->timerEnabled);
  EXPECT_EQ(Out()->timerInterval, 80);
  // The preferred line is chosen, its volume shown, its mute cleared.
  EXPECT_EQ(frmMain->PlaybackLine(), 1);
  EXPECT_EQ(Out()->line, 1);
  EXPECT_EQ(frmMain->tbPlayBackVolume->Position(), 40000);
  EXPECT_FALSE(Out()->lines[1].mute);
  EXPECT_TRUE(Out()->lines[0].mute);
  EXPECT_EQ(frmMain->tbPlaybackProgress->Position(), 10);
  EXPECT_FALSE(frmMain->tbPlaybackProgress->isEnabled());
  // Keyboard focus waits on Button1 (a key press must not reach the sliders or the lists).
  frmMain->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
  EXPECT_TRUE(frmMain->Button1->hasFocus());
}

// Help opens the pages in the program folder's "help" folder where nothing shows
// the compiled file, and says so when the browser does not open either.
TEST_F(FakeMainTest, HelpOpensThePagesOrSaysWhyNot) {
  testing_support::FakeDesktopOpener desktop;
  Start();
  MessageBoxAnswerer answer;
  frmMain->btnHelp->click();
  desktop.Fail();
  frmMain->muHelp1->trigger();
  const QString page = TGlobeVar.FProgramFolder + QStringLiteral("help/index.html");
  EXPECT_EQ(desktop.Opened(), (QStringList{page, page}));
  EXPECT_EQ(answer.Texts(), QStringList{"No program to show the help file was found."});
}

TEST_F(FakeMainTest, PlaybackWithoutLinesChoosesNothing) {
  fakes::Last().outputLines = {{QStringLiteral("Default"), true, 30000, true, true}};
  Start();
  EXPECT_EQ(frmMain->tbPlayBackVolume->Position(), 9999);
  EXPECT_EQ(Out()->muteWrites, 0);
}

struct InputDeviceCase {
  const char* name;
  int current;
  std::vector<bool> usable;
  int chosen;
};
void PrintTo(const InputDeviceCase& c, std::ostream* os) { *os << c.name; }

class InputDeviceTest : public FakeMainTest, public ::testing::WithParamInterface<InputDeviceCase> {};

TEST_P(InputDeviceTest, FirstUsableDeviceFromTheCurrentOne) {
  fakes::Last().inputDevice = GetParam().current;
  fakes::Last().inputDevices = GetParam().usable;
  Start();
  EXPECT_EQ(Rec()->device, GetParam().chosen);
  // Every device was made current once on the way, in order.
  std::vector<int> visited(Rec()->devicesVisited.begin(),
                           Rec()->devicesVisited.begin() + int(GetParam().usable.size()));
  for (int i = 0; i < int(visited.size()); ++i) EXPECT_EQ(visited[i], i);
}

INSTANTIATE_TEST_SUITE_P(Devices, InputDeviceTest,
                         ::testing::Values(InputDeviceCase{"the next usable one", 0, {false, false, true}, 2},
                                           InputDeviceCase{"round to the first", 2, {true, true, false, false}, 0},
                                           InputDeviceCase{"the current one usable", 3, {true, false, true, true}, 3},
                                           InputDeviceCase{"a single device", 0, {true}, 0}),
                         [](const auto& tested) { return testing_support::TestName(tested.param.name); });

TEST_F(FakeMainTest, RecordFromListsTheUsableLinesAndSelectsTheFirst) {
  fakes::Last().recordLines = Lines({{"Default", false}, {"Line in", true}, {"Monitor", false}, {"TestMic", true}});
  Start();
  ASSERT_EQ(frmMain->comboxSource->count(), 2);
  EXPECT_EQ(frmMain->comboxSource->itemText(0), "Line in");
  EXPECT_EQ(frmMain->comboxSource->itemText(1), "TestMic");
  EXPECT_EQ(frmMain->SourceLines(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Rec()->selected, 1);
  EXPECT_EQ(frmMain->tbRecordVolume->Position(), Rec()->lines[1].volume);
  // The user picks the second item.
  frmMain->comboxSource->setCurrentIndex(1);
  emit frmMain->comboxSource->activated(1);
  EXPECT_EQ(Rec()->selected, 3);
  EXPECT_EQ(frmMain->tbRecordVolume->Position(), Rec()->lines[3].volume);
}

TEST_F(FakeMainTest, RecordFromStaysEmptyWithoutUsableLines) {
  for (auto lines : {Lines({{"Default", true}}), Lines({{"Default", false}, {"Other", false}})}) {
    fakes::Last().recordLines = lines;
    Start();
    EXPECT_EQ(frmMain->comboxSource->count(), 0);
    EXPECT_TRUE(frmMain->SourceLines().empty());
    EXPECT_EQ(frmMain->tbRecordVolume->Position(), 9999);
    EXPECT_EQ(Rec()->selected, -1);
    DestroyForms();
  }
}

TEST_F(FakeMainTest, VolumeAndMuteReachTheControlsOnlyOnceShown) {
  CreateWindows();
  frmMain->tbRecordVolume->setPosition(1234);
  frmMain->tbPlayBackVolume->setPosition(2345);
  frmMain->cboxMute->setChecked(true);
  EXPECT_NE(Rec()->lines[0].volume, 1234);
  EXPECT_NE(Out()->lines[1].volume, 2345);
  EXPECT_EQ(Out()->muteWrites, 0);
  ShowMain();
  // The show unmuted the line, and the box says so.
  EXPECT_FALSE(Out()->lines[1].mute);
  EXPECT_FALSE(frmMain->cboxMute->isChecked());
  frmMain->tbRecordVolume->setPosition(1234);
  EXPECT_EQ(Rec()->lines[Rec()->line].volume, 1234);
  frmMain->tbPlayBackVolume->setPosition(2345);
  EXPECT_EQ(Out()->lines[1].volume, 2345);
  frmMain->SetVolumeFromPlayer(2345);  // already there: nothing
  frmMain->SetVolumeFromPlayer(5000);
  EXPECT_EQ(Out()->lines[1].volume, 5000);
  frmMain->cboxMute->setChecked(true);
  EXPECT_TRUE(Out()->lines[1].mute);
  EXPECT_TRUE(frmPlayer->cboxMute->isChecked());
  frmMain->cboxMute->setChecked(false);
  EXPECT_FALSE(Out()->lines[1].mute);
}

// ---- recording -----------------------------------------------------------------------

struct NameCase {
  const char* name;
  const char* prefix;
  const char* suffix;
  bool useDate;
  std::vector<const char*> existing;
  const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileNameTest : public FakeMainTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameTest, NameFollowsPrefixDateTimeSuffixAndExistingFiles) {
  Start();
  TGlobeVar.FPreName = QString::fromLatin1(GetParam().prefix);
  TGlobeVar.FPosName = QString::fromLatin1(GetParam().suffix);
  TGlobeVar.FUseDate = GetParam().useDate;
  for (const char* name : GetParam().existing) {
    QFile f(outputFolder + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  frmMain->btnRecordClick();
  EXPECT_EQ(frmMain->RecordFileName(), outputFolder + QLatin1String(GetParam().expected));
  EXPECT_TRUE(QFileInfo::exists(frmMain->RecordFileName()));
  frmMain->btnStopClick();
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(
        NameCase{"prefix date and time", "Record sound", "", true, {}, "Record sound 2004-10-04 09-05-03.wav"},
        NameCase{"a taken name gets New",
                 "Record sound",
                 "",
                 true,
                 {"Record sound 2004-10-04 09-05-03.wav"},
                 "Record sound 2004-10-04 09-05-03 New.wav"},
        NameCase{"New again while taken",
                 "Record sound",
                 "",
                 true,
                 {"Record sound 2004-10-04 09-05-03.wav", "Record sound 2004-10-04 09-05-03 New.wav"},
                 "Record sound 2004-10-04 09-05-03 New New.wav"},
        NameCase{"no date", "Record sound", "", false, {}, "Record sound 09-05-03.wav"},
        NameCase{"no prefix", "", "", false, {}, "09-05-03.wav"},
        NameCase{"blank prefix and a suffix, trimmed", "  ", " Talk ", true, {}, "2004-10-04 09-05-03 Talk.wav"},
        NameCase{"another format's file takes no name",
                 "Record sound",
                 "",
                 true,
                 {"Record sound 2004-10-04 09-05-03.ogg"},
                 "Record sound 2004-10-04 09-05-03.wav"}),
    [](const auto& tested) { return testing_support::TestName(tested.param.name); });

TEST_F(FakeMainTest, OverwriteCreatesTheBaseNameAnew) {
  Start();
  TGlobeVar.FOverwrite = true;
  const QString base = outputFolder + QStringLiteral("Record sound 2004-10-04 09-05-03.wav");
  {
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
  }
  frmMain->btnRecordClick();
  EXPECT_EQ(frmMain->RecordFileName(), base);
  frmMain->btnStopClick();
  EXPECT_LT(QFileInfo(base).size(), 100000);
}

TEST_F(FakeMainTest, FormatChoiceGivesExtensionParametersAndRowCaption) {
  Start();
  struct Row {
    int item;
    const char* name;
    const char* ext;
    bool wma;
  };
  int second = 3;
  for (const Row& r : {Row{0, "WAV", ".wav", false}, Row{1, "OGG", ".ogg", false}, Row{2, "WMA", ".wma", true}}) {
    now = QDateTime(QDate(2004, 10, 4), QTime(9, 5, second++));
    frmMain->rgOutputFormat->setItemIndex(r.item);
    frmMain->btnRecordClick();
    EXPECT_TRUE(frmMain->RecordFileName().endsWith(QLatin1String(r.ext)));
    EXPECT_EQ(RecFile()->wma, r.wma);
    EXPECT_EQ(Cell(RowCount() - 1, 0), r.name);
    // Capture takes the file's format; blocks are 200 ms long.
    EXPECT_EQ(Rec()->rate, RecFile()->format.first);
    EXPECT_EQ(Rec()->channels, RecFile()->format.second);
    EXPECT_EQ(Rec()->bufferSize, RecFile()->format.first * RecFile()->format.second / 5);
    frmMain->btnStopClick();
  }
  EXPECT_EQ(RowCount(), 3);
}

TEST_F(FakeMainTest, RecordThenStopKeepsTheBooks) {
  Start();
  frmMain->btnRecordClick();
  ASSERT_TRUE(frmMain->Recording());
  EXPECT_TRUE(Rec()->capturing);
  EXPECT_EQ(Rec()->selected, 0);
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(Cell(0, 1), "2004-10-04 09:05:03");
  EXPECT_EQ(Cell(0, 2), "Recording...");
  EXPECT_EQ(Cell(0, 3), "");
  EXPECT_EQ(Cell(0, 4), "");
  EXPECT_EQ(frmMain->lvRecordListShadow->topLevelItem(0)->text(0), frmMain->RecordFileName());
  EXPECT_EQ(frmMain->lvRecordList->currentItem(), Row(0));
  EXPECT_EQ(Panel(0), "Recording...");
  EXPECT_EQ(Panel(2), RecFile()->FormatText());
  EXPECT_EQ(Panel(1), ShownPath(frmMain->RecordFileName()));
  EXPECT_LE(frmMain->StatusBar->fontMetrics().horizontalAdvance(Panel(1)), PanelRoom(1));
  EXPECT_EQ(frmMain->ImageIndex(frmMain->btnRecord), 11);
  EXPECT_FALSE(frmMain->btnRecord->isEnabled());
  EXPECT_FALSE(frmMain->btnPlay->isEnabled());
  EXPECT_FALSE(frmMain->muRecord->isEnabled());
  EXPECT_FALSE(frmMain->muPlay->isEnabled());
  EXPECT_TRUE(frmMain->btnStop->isEnabled());

  for (int i = 0; i < 5; ++i) Rec()->DeliverBlock();
  EXPECT_EQ(RecFile()->valuesWritten, 5 * Rec()->bufferSize);
  Timer(40, 60, 1500);
  EXPECT_EQ(frmMain->LevelLeft()->Value(), 40);
  EXPECT_EQ(frmMain->LevelRight()->Value(), 60);
  auto* view = static_cast<fakes::FakeVisualization*>(frmMain->Visualization());
  EXPECT_EQ(view->frames, 1);
  EXPECT_EQ(view->lastSize, 2u * 256u);
  EXPECT_EQ(Cell(0, 3), FormatDuration(1500));
  frmMain->tmSizeTimer();
  const qint64 size = QFileInfo(frmMain->RecordFileName()).size();
  EXPECT_EQ(Cell(0, 4), FormatFileSize(size));

  Rec()->DeliverBlock();
  fakes::Last().information->durationMs = 900;  // the file is shorter than the time counted
  frmMain->btnStopClick();
  EXPECT_FALSE(frmMain->Recording());
  EXPECT_FALSE(Rec()->capturing);
  EXPECT_EQ(Cell(0, 2), "Done");
  EXPECT_EQ(Cell(0, 3), FormatDuration(900)) << "the file's length, as the player lists it";
  EXPECT_TRUE(fakes::Last().information->analyzed.contains(frmMain->RecordFileName()));
  EXPECT_EQ(Cell(0, 4), FormatFileSize(QFileInfo(frmMain->RecordFileName()).size()));
  EXPECT_EQ(Panel(0), "Idle");
  EXPECT_EQ(Panel(1), ShownPath(frmMain->RecordFileName()));
  EXPECT_EQ(frmMain->LevelLeft()->Value(), 0);
  EXPECT_GE(view->clears, 1);
  EXPECT_EQ(frmMain->ImageIndex(frmMain->btnRecord), 0);
  EXPECT_TRUE(frmMain->btnRecord->isEnabled());
  EXPECT_TRUE(frmMain->muPlay->isEnabled());
  EXPECT_TRUE(Mails().isEmpty());
}

// After Stop the status bar shows the recording's path whole where the panel
// holds it, and shortened in the middle to the panel's room where not.
TEST_F(FakeMainTest, StatusBarShowsTheStoppedRecordingsPathWholeWhereItFits) {
  Start();
  QTemporaryDir near(QStringLiteral("/tmp/cXXXXXX"));
  ASSERT_TRUE(near.isValid());
  TGlobeVar.FPreName = QString();
  TGlobeVar.FUseDate = false;
  TGlobeVar.FOutputPath = near.path() + QLatin1Char('/');
  frmMain->btnRecordClick();
  frmMain->btnStopClick();
  const QString short_ = frmMain->RecordFileName();
  ASSERT_EQ(short_, near.path() + QStringLiteral("/09-05-03.wav"));
  EXPECT_EQ(Panel(1), short_) << "the panel has room for it";

  TGlobeVar.FPreName = QStringLiteral("A recording with a long name to say what it holds");
  TGlobeVar.FOutputPath = outputFolder;
  now = now.addSecs(1);
  frmMain->btnRecordClick();
  frmMain->btnStopClick();
  const QString long_ = frmMain->RecordFileName();
  EXPECT_NE(Panel(1), long_);
  EXPECT_EQ(Panel(1), ShownPath(long_));
  EXPECT_LE(frmMain->StatusBar->fontMetrics().horizontalAdvance(Panel(1)), PanelRoom(1));
  EXPECT_TRUE(Panel(1).startsWith(QStringLiteral("/tmp/"))) << Panel(1).toStdString();
}

TEST_F(FakeMainTest, StartsInOneSecondShareARow) {
  Start();
  frmMain->btnRecordClick();
  const QString first = frmMain->RecordFileName();
  frmMain->btnStopClick();
  now = now.addMSecs(400);  // same second
  frmMain->btnRecordClick();
  EXPECT_EQ(RowCount(), 1);
  EXPECT_EQ(Cell(0, 2), "Done");  // the first recording's status stays while the second runs
  EXPECT_EQ(frmMain->RecordFileName(), outputFolder + "Record sound 2004-10-04 09-05-03 New.wav");
  EXPECT_EQ(frmMain->lvRecordListShadow->topLevelItem(0)->text(0), first);
  Rec()->DeliverBlock();
  Timer(10, 10, 2000);
  EXPECT_EQ(Cell(0, 3), FormatDuration(2000));
  frmMain->btnStopClick();
  EXPECT_EQ(Cell(0, 4), FormatFileSize(QFileInfo(frmMain->RecordFileName()).size()));
  now = now.addSecs(1);
  frmMain->btnRecordClick();
  frmMain->btnStopClick();
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(frmMain->lvRecordListShadow->topLevelItemCount(), 2);
}

TEST_F(FakeMainTest, PauseAndResumeRecordIntoTheSameFile) {
  Start();
  frmMain->btnRecordClick();
  const QString file = frmMain->RecordFileName();
  Rec()->DeliverBlock();
  frmMain->btnPause->click();
  EXPECT_TRUE(frmMain->Paused());
  EXPECT_TRUE(frmMain->muPause->isChecked());
  EXPECT_FALSE(Rec()->capturing);
  EXPECT_EQ(Panel(0), "Pause");
  frmMain->muPause->trigger();  // the menu item resumes
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_TRUE(Rec()->capturing);
  EXPECT_EQ(Panel(0), "Recording...");
  Rec()->DeliverBlock();
  EXPECT_EQ(RecFile()->created.size(), 1);
  EXPECT_EQ(RecFile()->valuesWritten, 2 * Rec()->bufferSize);
  frmMain->btnPause->click();
  frmMain->btnStopClick();  // releases Pause
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_FALSE(frmMain->muPause->isChecked());
  EXPECT_EQ(frmMain->RecordFileName(), file);
}

TEST_F(FakeMainTest, StopWithNothingRunningOnlyReleasesPause) {
  Start();
  frmMain->btnPause->click();
  frmMain->btnStopClick();
  EXPECT_FALSE(frmMain->btnPause->isChecked());
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(Panel(0), "");
  EXPECT_TRUE(Mails().isEmpty());
}

TEST_F(FakeMainTest, NoiseFilterFollowsTheBoxAtOnce) {
  Start();
  frmMain->btnRecordClick();
  EXPECT_FALSE(Rec()->highPass);
  frmMain->cboxRNoise->setChecked(true);
  EXPECT_TRUE(Rec()->highPass);
  EXPECT_TRUE(Rec()->lowPass);
  EXPECT_FALSE(Rec()->notch);
  EXPECT_FLOAT_EQ(Rec()->highPassHz, 100.0f);
  EXPECT_FLOAT_EQ(Rec()->lowPassHz, 8000.0f);
  EXPECT_FLOAT_EQ(Rec()->notchHz, 50.0f);
  frmMain->btnStopClick();
  Rec()->highPass = false;
  now = now.addSecs(1);
  frmMain->btnRecordClick();  // the next start takes the box again
  EXPECT_TRUE(Rec()->highPass);
  frmMain->btnStopClick();
}

// ---- automatic stops ------------------------------------------------------------------

struct StopStep {
  int left, right;
  int advanceMs;
  bool stopped;  // recording has ended after this event
};

struct AutoStopCase {
  const char* what;
  bool volumeStop;
  int level, seconds;
  bool timeStop;
  int minute, second;
  std::vector<StopStep> steps;
};
void PrintTo(const AutoStopCase& c, std::ostream* os) { *os << c.what; }

class AutoStopTest : public FakeMainTest, public ::testing::WithParamInterface<AutoStopCase> {};

TEST_P(AutoStopTest, StopsAtTheRightEvent) {
  const AutoStopCase& c = GetParam();
  Start();
  TGlobeVar.FVolumeStop = c.volumeStop;
  TGlobeVar.FVolumeLevel = c.level;
  TGlobeVar.FVolumeTime = c.seconds;
  TGlobeVar.FTimeStop = c.timeStop;
  TGlobeVar.FTimeMinute = c.minute;
  TGlobeVar.FTimeSecond = c.second;
  frmMain->btnRecordClick();
  int i = 0;
  for (const StopStep& s : c.steps) {
    Timer(s.left, s.right, s.advanceMs);
    EXPECT_EQ(!frmMain->Recording(), s.stopped) << c.what << ", event " << i++;
  }
  EXPECT_EQ(Cell(0, 2), frmMain->Recording() ? "Recording..." : "Done");
}

INSTANTIATE_TEST_SUITE_P(
    Stops, AutoStopTest,
    ::testing::Values(
        AutoStopCase{"levels 3 and 4 are quiet",
                     true,
                     3,
                     1,
                     false,
                     0,
                     0,
                     {{3, 4, 0, false}, {3, 4, 999, false}, {3, 4, 1, true}}},
        AutoStopCase{"levels 3 and 5 reset the stretch",
                     true,
                     3,
                     1,
                     false,
                     0,
                     0,
                     {{3, 4, 0, false}, {3, 5, 600, false}, {3, 4, 600, false}, {3, 4, 999, false}, {0, 0, 1, true}}},
        AutoStopCase{"no time: the second quiet event",
                     true,
                     3,
                     0,
                     false,
                     0,
                     0,
                     {{50, 50, 0, false}, {0, 0, 0, false}, {0, 0, 0, true}}},
        AutoStopCase{"loud sound never stops", true, 3, 0, false, 0, 0, {{90, 90, 5000, false}, {90, 90, 5000, false}}},
        AutoStopCase{"time limit is strict", false, 0, 0, true, 0, 2, {{50, 50, 2000, false}, {50, 50, 1, true}}},
        AutoStopCase{
            "zero limit: first event after any time", false, 0, 0, true, 0, 0, {{50, 50, 0, false}, {50, 50, 1, true}}},
        AutoStopCase{"minutes count", false, 0, 0, true, 1, 1, {{50, 50, 61000, false}, {50, 50, 1, true}}}),
    [](const auto& tested) { return testing_support::TestName(tested.param.what); });

TEST_F(FakeMainTest, PausedLongerThanTheLimitStopsAtTheNextEvent) {
  Start();
  TGlobeVar.FTimeStop = true;
  TGlobeVar.FTimeSecond = 1;
  frmMain->btnRecordClick();
  frmMain->btnPause->click();
  fakes::Last().information->durationMs = 300;
  Timer(0, 0, 5000);  // the pause counts towards the limit
  EXPECT_FALSE(frmMain->Recording());
  EXPECT_EQ(Cell(0, 3), FormatDuration(300));  // the stopped row shows what the file holds
  EXPECT_FALSE(frmMain->btnPause->isChecked());
}

TEST_F(FakeMainTest, BothStopsInOneEventStopAndMailOnce) {
  Start();
  TGlobeVar.FVolumeStop = true;
  TGlobeVar.FVolumeLevel = 3;
  TGlobeVar.FVolumeTime = 0;
  TGlobeVar.FTimeStop = true;
  frmMain->btnMailClick();
  ASSERT_TRUE(frmMain->MailAfterStop());
  Timer(0, 0, 0);
  EXPECT_TRUE(frmMain->Recording());
  Timer(0, 0, 10);  // quiet twice and past the zero limit
  EXPECT_FALSE(frmMain->Recording());
  EXPECT_EQ(Cell(0, 2), "Done");
  ASSERT_EQ(Mails().size(), 1);
  EXPECT_TRUE(Mails()[0].contains(QFileInfo(frmMain->RecordFileName()).fileName().replace(' ', "%20")) ||
              Mails()[0].contains(QFileInfo(frmMain->RecordFileName()).fileName()))
      << Mails()[0].toStdString();
  frmMain->btnStopClick();
  EXPECT_EQ(Mails().size(), 1);
}

// ---- mail, errors, closing -------------------------------------------------------------

TEST_F(FakeMainTest, MailWhileRecordingDoesNothing) {
  Start();
  frmMain->btnRecordClick();
  frmMain->btnMailClick();
  frmMain->muMailClick();
  EXPECT_FALSE(frmMain->MailAfterStop());
  EXPECT_EQ(RowCount(), 1);
  frmMain->btnStopClick();
  EXPECT_TRUE(Mails().isEmpty());
}

TEST_F(FakeMainTest, ErrorEventsShowTheCodeAndLeaveTheRowUntilStop) {
  Start();
  TGlobeVar.FMailSubject = QStringLiteral("Take");
  frmMain->btnMailClick();
  Rec()->DeliverBlock();
  frmMain->tmSizeTimer();
  const QString sizeBefore = Cell(0, 4);
  QStringList seen;
  {
    MessageBoxAnswerer answer;
    Rec()->Error(0x80004005u);
    seen = answer.Texts();
  }
  EXPECT_EQ(seen, QStringList{"AudioRecord Error: 2147500037"});
  EXPECT_FALSE(Rec()->capturing);
  EXPECT_GE(RecFile()->closes, 1);
  EXPECT_TRUE(frmMain->Recording());
  EXPECT_EQ(Cell(0, 2), "Recording...");
  EXPECT_EQ(Panel(0), "Recording...");
  frmMain->tmSizeTimer();
  EXPECT_EQ(Cell(0, 4), sizeBefore);
  {
    MessageBoxAnswerer answer;
    RecFile()->Error(5);
    EXPECT_EQ(answer.Texts(), QStringList{"AudioFile Error: 5"});
    Out()->OnError(Out(), 7);
    EXPECT_EQ(answer.Texts(), (QStringList{"AudioFile Error: 5", "AudioFile Error: 7"}));
  }
  frmMain->btnStopClick();
  EXPECT_EQ(Cell(0, 2), "Done");
  EXPECT_EQ(Cell(0, 4), FormatFileSize(QFileInfo(frmMain->RecordFileName()).size()));
  EXPECT_EQ(Mails().size(), 1);
}

TEST_F(FakeMainTest, ClosingDuringARecordingClosesTheFileAndMailsNothing) {
  Start();
  QSignalSpy closed(frmMain, &TfrmMain::Closed);
  frmMain->btnMailClick();
  Rec()->DeliverBlock();
  const int closesBefore = RecFile()->closes;
  frmMain->muExitClick();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(frmMain->Recording());
  EXPECT_FALSE(Rec()->capturing);
  EXPECT_GT(RecFile()->closes, closesBefore);
  EXPECT_FALSE(RecFile()->file.isOpen());
  EXPECT_EQ(Cell(0, 2), "Recording...");
  EXPECT_EQ(Cell(0, 4), "");
  Pump(50);
  EXPECT_TRUE(Mails().isEmpty());
}

// As the real control does: the create fails without throwing and its error
// event (5) comes through the event loop.
TEST_F(FakeMainTest, FailingStartLeavesTheWindowIdle) {
  Start();
  frmMain->btnRecordClick();
  frmMain->btnStopClick();
  ASSERT_EQ(RowCount(), 1);
  const int listed = frmPlayer->lvPlayList->topLevelItemCount();
  now = now.addSecs(1);
  RecFile()->failCreate = true;
  {
    MessageBoxAnswerer answer;
    QTest::mouseClick(frmMain->btnRecord, Qt::LeftButton);  // through the application, as a user's click
    EXPECT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 3000));
    Pump(50);
    EXPECT_EQ(answer.Texts(), QStringList{"AudioFile Error: 5"});
  }
  EXPECT_FALSE(frmMain->Recording());
  EXPECT_FALSE(Rec()->capturing);
  EXPECT_EQ(RowCount(), 1);
  EXPECT_TRUE(frmMain->btnRecord->isEnabled());
  frmMain->btnStopClick();  // nothing ran: no size, no "Done", nothing for the player
  EXPECT_EQ(Cell(0, 2), "Done");
  EXPECT_EQ(frmPlayer->lvPlayList->topLevelItemCount(), listed);

  // Made in the same second, the next file has a row of its own.
  RecFile()->failCreate = false;
  now = now.addMSecs(300);
  frmMain->btnRecordClick();
  ASSERT_EQ(RowCount(), 2);
  EXPECT_EQ(Cell(1, 2), "Recording...");
  EXPECT_EQ(frmMain->lvRecordListShadow->topLevelItem(1)->text(0), frmMain->RecordFileName());
}

// ---- commands that lead elsewhere -----------------------------------------------------

TEST_F(FakeMainTest, OptionCommandsOpenTheDialogOnTheirPage) {
  CreateWindows(true);
  ShowMain();
  // Closes the dialog as soon as it shows, as Cancel would.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (frmOptions->isVisible()) frmOptions->close();
  });
  closer.start(10);
  struct Step {
    void (TfrmMain::*command)();
    QWidget* TfrmOptions::*page;
    QWidget* TfrmOptions::*format;
  };
  const Step steps[] = {
      {&TfrmMain::submuOGGClick, &TfrmOptions::suiTabSheet1, &TfrmOptions::suiTabSheet9},
      {&TfrmMain::btnOptionClick, &TfrmOptions::suiTabSheet1, &TfrmOptions::suiTabSheet9},
      {&TfrmMain::submuWMAClick, &TfrmOptions::suiTabSheet1, &TfrmOptions::suiTabSheet10},
      {&TfrmMain::muHotkeyClick, &TfrmOptions::suiTabSheet2, &TfrmOptions::suiTabSheet10},
      {&TfrmMain::muScheduleClick, &TfrmOptions::suiTabSheet3, &TfrmOptions::suiTabSheet10},
      {&TfrmMain::muAutoStopClick, &TfrmOptions::suiTabSheet4, &TfrmOptions::suiTabSheet10},
      {&TfrmMain::muSaveNameClick, &TfrmOptions::suiTabSheet5, &TfrmOptions::suiTabSheet10},
      {&TfrmMain::muMail1Click, &TfrmOptions::suiTabSheet8, &TfrmOptions::suiTabSheet10},
      {&TfrmMain::submuWAVClick, &TfrmOptions::suiTabSheet1, &TfrmOptions::suiTabSheet7},
  };
  int i = 0;
  for (const Step& step : steps) {
    (frmMain->*step.command)();
    EXPECT_EQ(frmOptions->pcOptions->ActivePage(), frmOptions->*step.page) << "step " << i;
    EXPECT_EQ(frmOptions->pcFormats->ActivePage(), frmOptions->*step.format) << "step " << i;
    ++i;
  }
}

// ---- hotkeys and the schedule ---------------------------------------------------------

TEST_F(FakeMainTest, HotkeyMessagesStartAndStop) {
  Start();
  frmMain->btnMailClick();  // a Mail recording runs: a start hotkey leaves it alone
  PostMessage(frmMain->Handle(), WM_HOTKEYDETECTED, 0, 0);
  Pump(20);
  EXPECT_TRUE(frmMain->MailAfterStop());
  EXPECT_EQ(RowCount(), 1);
  PostMessage(frmMain->Handle(), WM_HOTKEYDETECTED, 1, 0);
  ASSERT_TRUE(WaitUntil([] { return !frmMain->Recording(); }, 2000));
  EXPECT_EQ(Cell(0, 2), "Done");
  now = now.addSecs(1);
  PostMessage(frmMain->Handle(), WM_HOTKEYDETECTED, 0, 0);
  ASSERT_TRUE(WaitUntil([] { return frmMain->Recording(); }, 2000));
  EXPECT_FALSE(frmMain->MailAfterStop());
  EXPECT_EQ(RowCount(), 2);
  frmMain->btnStopClick();
}

TEST_F(FakeMainTest, ScheduleTickStartsAndStopsInItsWindows) {
  Start();
  TScheduleItem item;
  item.Use = true;
  item.StartH = 9, item.StartM = 5, item.StartS = 3;
  item.StopH = 9, item.StopM = 6, item.StopS = 0;
  TGlobeVar.FSchedules = {item};
  frmMain->tmScheduleTimer();
  EXPECT_TRUE(frmMain->Recording());
  now = now.addSecs(10);  // still in the start window: nothing more
  frmMain->tmScheduleTimer();
  EXPECT_EQ(RowCount(), 1);
  now = QDateTime(now.date(), QTime(9, 6, 0));
  frmMain->tmScheduleTimer();
  EXPECT_FALSE(frmMain->Recording());
  EXPECT_EQ(Cell(0, 2), "Done");
}

}  // namespace
