// The player window on the real control modules: listing, sorting and row
// states; playback into the private sound server; the equalizer; the volume and
// mute mirror with the main window; rename, delete and mail; conversion with its
// names, progress, cancel, failures and close questions; files whose names are
// not UTF-8; a picture of the window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QtTest/QTest>
#include <functional>

#include "base/Confirm.h"
#include "base/GlobeVar.h"
#include "platform/Com.h"
#include "platform/Messages.h"
#include "platform/System.h"
#include "player/Convertor.h"
#include "player/Player.h"
#include "program/Cantorec.h"
#include "recorder/Main.h"
#include "tests/integration/player/PlayerWindows.h"
#include "tests/support/QuietSettings.h"
#include "tests/support/TestSupport.h"

using testing_support::ArtifactsFolder;
using testing_support::MessageBoxAnswerer;
using testing_support::Pump;
using testing_support::RunCommand;
using testing_support::WaitUntil;

namespace {

// A file of the given bytes, such as a "sound" file that holds none.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// A tone of Seconds seconds written by the ffmpeg program.
void MakeTone(const QString& path, double seconds, const QStringList& codec = {}) {
  QStringList args{QStringLiteral("-v"),
                   QStringLiteral("error"),
                   QStringLiteral("-y"),
                   QStringLiteral("-f"),
                   QStringLiteral("lavfi"),
                   QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds),
                   QStringLiteral("-ac"),
                   QStringLiteral("2")};
  args << codec << path;
  int code = -1;
  RunCommand(QStringLiteral("ffmpeg"), args, &code);
  ASSERT_EQ(code, 0) << path.toStdString();
}

// Answers the question dialog when it shows: the answers in turn, the last
// one again for every question after them.
class ConfirmAnswerer {
 public:
  explicit ConfirmAnswerer(bool yes) : ConfirmAnswerer(QList<bool>{yes}) {}
  explicit ConfirmAnswerer(const QList<bool>& answers) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this, answers] {
      if (busy_) return;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* c = dynamic_cast<TfrmConfirm*>(w);
        if (c && c->isVisible()) {
          busy_ = true;
          ++asked;
          text = c->Label1->text();
          if (BeforeAnswer) BeforeAnswer(asked);
          busy_ = false;
          (answers.value(asked - 1, answers.last()) ? c->suiButton1 : c->suiButton2)->click();
        }
      }
    });
    timer_.start();
  }
  int asked = 0;
  QString text;
  // Runs while the question is open, before it is answered.
  std::function<void(int asked)> BeforeAnswer;

 private:
  QTimer timer_;
  bool busy_ = false;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.isValid());
    folder = StartPlayerWindows(program);
    TGlobeVar.FConvertOutputPath = program.path() + QStringLiteral("/converted/");
    QDir().mkpath(TGlobeVar.FConvertOutputPath);
    frmMain->show();
  }

  void TearDown() override { StopPlayerWindows(); }

  void ShowPlayer() {
    frmPlayer->show();
    ASSERT_TRUE(frmPlayer->Shown());
  }
  QTreeWidget* List() const { return frmPlayer->lvPlayList; }
  int Count() const { return List()->topLevelItemCount(); }
  QTreeWidgetItem* Item(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
      if (List()->topLevelItem(i)->text(0) == name) return List()->topLevelItem(i);
    return nullptr;
  }
  QStringList Captions() const {
    QStringList out;
    for (int i = 0; i < Count(); ++i) out << List()->topLevelItem(i)->text(0);
    return out;
  }
  int State(const QString& name) const { return Item(name) ? BlankCount(Item(name)->text(2)) : -1; }
  QString Status(const QString& name) const { return Item(name) ? Item(name)->text(4) : QStringLiteral("<none>"); }
  void Select(const QString& name) {
    ASSERT_NE(Item(name), nullptr) << name.toStdString();
    List()->setCurrentItem(Item(name));
  }
  // The caption's editor while a row is edited in place.
  QLineEdit* Editor() const {
    for (QLineEdit* e : List()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // Types the text into the caption's editor and accepts it with Enter.
  void TypeAndEnter(const QString& typed) {
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    Pump(50);
  }
  void RenameInPlace(const QString& row, const QString& typed) {
    Select(row);
    frmPlayer->BeginRename();
    TypeAndEnter(typed);
  }
  // Lists another folder and then the sound folder again, afresh.
  void Relist() {
    frmPlayer->STV->setPath(program.path());
    frmPlayer->STVClick();
    frmPlayer->STV->setPath(folder);
    frmPlayer->STVClick();
  }

  QTemporaryDir program;
  QString folder;
};

// ---- the window and its list ---------------------------------------------------------

TEST_F(PlayerTest, ListsTheSoundFilesOfTheFolderSortedWithTheirRowStates) {
  MakeTone(folder + "b tone.wav", 1);
  MakeTone(folder + "a tone.MP3", 1);
  MakeTone(folder + "d tone.ogg", 1, {"-c:a", "libvorbis"});
  MakeTone(folder + "C tone.wma", 1, {"-c:a", "wmav2"});
  QFile(folder + "notes.txt").open(QIODevice::WriteOnly);
  QDir().mkpath(folder + "inner.wav");
  QFile::link(folder + "b tone.wav", folder + "link.wav");
  // A recording of this run is marked.
  new QTreeWidgetItem(frmMain->lvRecordListShadow, QStringList{folder + "d tone.ogg"});

  ShowPlayer();
  EXPECT_EQ(frmPlayer->FolderPath(), folder);
  EXPECT_EQ(Captions(), (QStringList{"a tone.MP3", "b tone.wav", "C tone.wma", "d tone.ogg"}));
  EXPECT_EQ(Item("a tone.MP3")->text(1), "MP3");
  EXPECT_EQ(Item("C tone.wma")->text(1), "WMA");
  for (const QString& n : Captions()) {
    EXPECT_EQ(Item(n)->text(2).trimmed(), "00 : 00 : 01") << n.toStdString();
    EXPECT_EQ(Status(n), " ");
  }
  EXPECT_EQ(State("d tone.ogg"), psRecorded);
  EXPECT_EQ(State("b tone.wav"), psIdle);
  EXPECT_EQ(Item("b tone.wav")->text(3), FormatFileSize(QFileInfo(folder + "b tone.wav").size()));

  // Duration puts the marked row first; File size sorts bytes before kilobytes.
  frmPlayer->lvPlayListColumnClick(2);
  EXPECT_EQ(Captions().first(), "d tone.ogg");
  QFile small(folder + "tiny.wav");
  small.open(QIODevice::WriteOnly);
  small.write(QByteArray(100, 'x'));
  small.close();
  // The folder is listed: clicking it again changes nothing and sorts by name again.
  frmPlayer->STVClick();
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(frmPlayer->SortColumn(), 0);
  Relist();
  EXPECT_EQ(Count(), 5);
  frmPlayer->lvPlayListColumnClick(3);
  EXPECT_EQ(Captions().first(), "tiny.wav");

  // A recording in the listed folder is appended in state 4; one elsewhere is not.
  MakeTone(folder + "0 new.wav", 1);
  frmPlayer->AddFileToPlayList(folder + "0 new.wav", true);
  EXPECT_EQ(Captions().last(), "0 new.wav");
  EXPECT_EQ(State("0 new.wav"), psRecorded);
  MakeTone(program.path() + "/elsewhere.wav", 1);
  frmPlayer->AddFileToPlayList(program.path() + "/elsewhere.wav", true);
  EXPECT_EQ(Count(), 6);

  // A folder without sound files gives an empty list.
  frmPlayer->STV->setPath(TGlobeVar.FConvertOutputPath);
  frmPlayer->STVClick();
  EXPECT_EQ(Count(), 0);
}

TEST_F(PlayerTest, TreeClickDuringAListingEndsItAndListsTheClickedFolder) {
  for (int i = 0; i < 12; ++i) MakeTone(folder + QStringLiteral("tone %1.wav").arg(i, 2, 10, QLatin1Char('0')), 0.2);
  const QString other = program.path() + "/other/";
  QDir().mkpath(other);
  MakeTone(other + "only.wav", 0.2);
  TGlobeVar.FOutputPath = other;
  ShowPlayer();
  frmPlayer->STV->setPath(folder);
  // The first yield of the listing clicks the other folder.
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    clicked = true;
    frmPlayer->STV->setPath(other);
    frmPlayer->STVClick();
  });
  frmPlayer->STVClick();
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(frmPlayer->Listing());
  EXPECT_EQ(frmPlayer->FolderPath(), other);
  EXPECT_EQ(Captions(), QStringList{"only.wav"});
}

// A click in the tree while a folder of many files is being listed: the listing
// gives up (no row of it goes in after the click), the clicked folder is listed
// in full and sorted, and rows were already shown while the listing ran.
TEST_F(PlayerTest, AClickDuringALongListingGivesItUpAndListsTheClickedFolderInFull) {
  const int kFiles = 300;
  MakeTone(folder + "take 000.wav", 0.05);
  QStringList names{"take 000.wav"};
  for (int i = 1; i < kFiles; ++i) {
    names << QStringLiteral("take %1.wav").arg(i, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::copy(folder + names.first(), folder + names.last()));
  }
  const QString other = program.path() + "/other/";
  QDir().mkpath(other);
  MakeTone(other + "only.wav", 0.2);
  struct Case {
    const char* name;
    QString clicked;
    QStringList listed;
  } const cases[] = {{"another folder", other, {"only.wav"}}, {"the folder being listed", folder, names}};
  TGlobeVar.FOutputPath = other;
  ShowPlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmPlayer->STV->setPath(other);
    frmPlayer->STVClick();
    frmPlayer->STV->setPath(folder);
    int rowsWhileListing = -1, lateRows = 0;
    bool clicked = false, cleared = false;
    const auto inserted = QObject::connect(List()->model(), &QAbstractItemModel::rowsInserted,
                                           [&](const QModelIndex&, int first, int last) {
                                             if (clicked && !cleared) lateRows += last - first + 1;
                                           });
    const auto reset = QObject::connect(List()->model(), &QAbstractItemModel::modelReset, [&] { cleared = clicked; });
    // The first turn of the event loop that finds rows clicks the tree.
    QTimer click;
    click.setInterval(0);
    QObject::connect(&click, &QTimer::timeout, [&] {
      if (clicked || !frmPlayer->Listing() || Count() == 0) return;
      rowsWhileListing = Count();
      clicked = true;
      frmPlayer->STV->setPath(c.clicked);
      frmPlayer->STVClick();
    });
    click.start();
    frmPlayer->STVClick();
    click.stop();
    QObject::disconnect(inserted);
    QObject::disconnect(reset);
    ASSERT_TRUE(clicked);
    EXPECT_GT(rowsWhileListing, 0);
    EXPECT_LT(rowsWhileListing, kFiles);
    EXPECT_EQ(lateRows, 0);
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(frmPlayer->Listing());
    EXPECT_EQ(frmPlayer->FolderPath(), c.clicked);
    EXPECT_EQ(Captions(), c.listed);
  }
}

// ---- playback ---------------------------------------------------------------------

TEST_F(PlayerTest, PlaysARowToItsEndAndMarksIt) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "first.wav", 0.2);
  MakeTone(folder + "one.wav", 0.6);
  MakeTone(folder + "two.ogg", 2, {"-c:a", "libvorbis"});
  new QTreeWidgetItem(frmMain->lvRecordListShadow, QStringList{folder + "two.ogg"});
  ShowPlayer();
  ASSERT_EQ(Count(), 3);

  // Nothing selected: nothing plays.
  List()->clearSelection();
  frmPlayer->btnPlayClick();
  EXPECT_EQ(frmPlayer->PlayingIndex(), -1);

  Select("two.ogg");
  frmPlayer->btnPlayClick();
  EXPECT_EQ(State("two.ogg"), psPlaying);
  EXPECT_EQ(frmPlayer->BlockFactor(), 5);
  EXPECT_EQ(frmPlayer->BlockSize(), 44100 * 2 / 5);
  EXPECT_TRUE(frmPlayer->tbPlaybackProgress->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return Status("two.ogg").startsWith("Playing "); }, 5000));
  // The bar and the time go on with the output.
  EXPECT_TRUE(WaitUntil([&] { return frmPlayer->tbPlaybackProgress->Position() > 100; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return Status("two.ogg") == "Playing 00 : 00 : 01"; }, 5000))
      << Status("two.ogg").toStdString();
  // While a row plays, the tree keeps its folder, also when code asks for another.
  {
    MessageBoxAnswerer answer;
    EXPECT_FALSE(frmPlayer->STV->setPath(program.path()));
    EXPECT_EQ(frmPlayer->STV->Path(), folder);
    frmPlayer->STVClick();
    bool allow = true;
    frmPlayer->STVChanging(allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(answer.Texts(), (QStringList{"Playing or Converting...", "Playing or Converting..."}));
    frmPlayer->STV->setPath(folder);
    frmPlayer->STVClick();
    EXPECT_EQ(answer.Texts().size(), 2);
  }

  // Deleting an idle row above keeps the playing row and its status.
  EXPECT_TRUE(Status("two.ogg").startsWith("Playing ")) << Status("two.ogg").toStdString();
  Select("first.wav");
  frmPlayer->DeleteSelectedFile();
  EXPECT_EQ(List()->topLevelItem(frmPlayer->PlayingIndex())->text(0), "two.ogg");
  EXPECT_TRUE(Status("two.ogg").startsWith("Playing ")) << Status("two.ogg").toStdString();
  // Releasing the bar seeks to its position.
  frmPlayer->tbPlaybackProgress->setPosition(500);
  frmPlayer->tbPlaybackProgressMouseUp();
  EXPECT_NEAR(frmPlayer->PlayedBase(), 44100, 2);
  EXPECT_TRUE(WaitUntil([&] { return Status("two.ogg") == "Playing 00 : 00 : 01"; }, 5000));

  // Pause keeps the position; resume goes on from it.
  frmPlayer->btnPause->setChecked(true);
  frmPlayer->btnPauseClick();
  EXPECT_GT(frmPlayer->PlayedBase(), 0);
  const int base = frmPlayer->PlayedBase();
  frmPlayer->btnPause->setChecked(false);
  frmPlayer->btnPauseClick();
  EXPECT_EQ(frmPlayer->PlayedBase(), base);

  // Another row: the first goes back to idle (the recording's mark is gone).
  Select("one.wav");
  frmPlayer->btnPlayClick();
  EXPECT_EQ(State("two.ogg"), psIdle);
  EXPECT_EQ(Status("two.ogg"), "");
  EXPECT_EQ(State("one.wav"), psPlaying);
  EXPECT_EQ(frmPlayer->BlockFactor(), 1);
  EXPECT_EQ(frmPlayer->BlockSize(), 44100 * 2 / 5);
  // A sort while playing keeps the playing row.
  frmPlayer->lvPlayListColumnClick(1);
  EXPECT_EQ(List()->topLevelItem(frmPlayer->PlayingIndex())->text(0), "one.wav");
  ASSERT_TRUE(WaitUntil([&] { return frmPlayer->PlayingIndex() == -1; }, 8000));
  EXPECT_EQ(State("one.wav"), psIdle);
  EXPECT_EQ(Status("one.wav"), "");
  EXPECT_FALSE(frmPlayer->tbPlaybackProgress->isEnabled());
  EXPECT_EQ(frmPlayer->tbPlaybackProgress->Position(), 0);
}

// While a row plays every change of the tree's folder is refused with the
// message, however it comes; what changes no folder is left alone.
TEST_F(PlayerTest, WhileARowPlaysTheTreeRefusesEachChangeOfFolderAndNothingElse) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "long.wav", 20);
  const QString converted = program.path() + "/converted";
  QDir().mkpath(converted + "/inner");
  ShowPlayer();
  TShellTreeView* tree = frmPlayer->STV;
  // The model may still be filling: the folder's row is looked up afresh.
  auto other = [&] { return tree->Model()->index(converted); };
  ASSERT_TRUE(WaitUntil([&] { return !tree->visualRect(other()).isEmpty(); }, 5000));
  // Where the folder's name and its arrow are now.
  auto at = [&](bool arrow) {
    tree->scrollTo(other());
    const QRect text = tree->visualRect(other());
    return arrow ? QPoint(text.left() - tree->indentation() / 2, text.center().y()) : text.center();
  };
  Select("long.wav");
  frmPlayer->btnPlayClick();
  ASSERT_NE(frmPlayer->PlayingIndex(), -1);

  const QStringList refused{"Playing or Converting..."};
  const struct {
    const char* what;
    std::function<void()> act;
    QStringList messages;
  } cases[] = {
      {"type-ahead", [&] { QTest::keyClick(tree, 'c'); }, refused},
      {"Left to the parent", [&] { QTest::keyClick(tree, Qt::Key_Left); }, refused},
      {"Down", [&] { QTest::keyClick(tree, Qt::Key_Down); }, refused},
      {"a click on another folder", [&] { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at(false)); },
       refused},
      {"code", [&] { tree->setPath(converted); }, refused},
      {"a click on another folder's expand arrow",
       [&] { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at(true)); },
       {}},
  };
  for (const auto& c : cases) {
    MessageBoxAnswerer answer;
    c.act();
    Pump(20);
    EXPECT_EQ(answer.Texts(), c.messages) << c.what;
    EXPECT_EQ(tree->Path(), folder) << c.what;
    EXPECT_EQ(tree->selectionModel()->selectedRows(), QModelIndexList{tree->currentIndex()}) << c.what;
  }
  EXPECT_TRUE(tree->isExpanded(other()));
  EXPECT_EQ(frmPlayer->FolderPath(), folder);

  // Nothing plays: the keys move the tree freely, and only a click lists.
  frmPlayer->btnStopClick();
  {
    MessageBoxAnswerer answer;
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_EQ(tree->Path(), program.path() + "/");
    EXPECT_EQ(answer.Texts(), QStringList{});
    EXPECT_EQ(frmPlayer->FolderPath(), folder);
  }
  // Playing again, a click on the tree's folder, which is not the listed one, says so.
  frmPlayer->btnPlayClick();
  {
    MessageBoxAnswerer answer;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->currentIndex()).center());
    Pump(20);
    EXPECT_EQ(answer.Texts(), QStringList{"Playing or Converting"});
  }
  frmPlayer->btnStopClick();
}

// A Pause left down by Stop or by a new Play would make the next click resume
// the new run from its start instead of pausing it.
TEST_F(PlayerTest, PauseAfterStopOrANewPlayPausesTheNewRunWhereItIs) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "long.wav", 20);
  ShowPlayer();
  Select("long.wav");
  auto playSome = [&] {
    frmPlayer->btnPlay->click();
    ASSERT_TRUE(WaitUntil([&] { return frmPlayer->AP->PlayedSamples() > 4410; }, 5000));
  };
  const struct {
    const char* what;
    std::function<void()> between;
    bool pauseDownBetween;
  } cases[] = {
      {"Pause, Stop, Play, Pause", [&] { frmPlayer->btnStop->click(); }, false},
      {"Pause, Play, Pause", [] {}, true},
  };
  for (const auto& c : cases) {
    playSome();
    frmPlayer->btnPause->click();
    ASSERT_TRUE(frmPlayer->btnPause->isChecked()) << c.what;
    c.between();
    EXPECT_EQ(frmPlayer->btnPause->isChecked(), c.pauseDownBetween) << c.what;
    playSome();
    EXPECT_FALSE(frmPlayer->btnPause->isChecked()) << c.what;
    frmPlayer->btnPause->click();
    EXPECT_TRUE(frmPlayer->btnPause->isChecked()) << c.what;
    EXPECT_GE(frmPlayer->PlayedBase(), 4410) << c.what << ": the new run did not pause where it was";
    frmPlayer->btnPause->click();
    frmPlayer->btnStop->click();
    EXPECT_FALSE(frmPlayer->btnPause->isChecked()) << c.what;
  }
}

TEST_F(PlayerTest, WhileTheMainWindowRecordsPlayAsksAndTheRecordingJoinsTheList) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "a.wav", 0.5);
  TGlobeVar.FPreName = QStringLiteral("Record sound");
  TGlobeVar.FUseDate = true;
  ShowPlayer();
  frmMain->btnRecordClick();
  ASSERT_TRUE(frmMain->Recording());
  const QString recording = frmMain->RecordFileName();
  // The file being recorded is not listed.
  Relist();
  EXPECT_EQ(Captions(), QStringList{"a.wav"});
  {
    ConfirmAnswerer no(false);
    List()->clearSelection();
    frmPlayer->btnPlayClick();  // asked before the selection is looked at
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(no.text, "Recording, play will jam the recording, do you want to go on ?");
    Select("a.wav");
    frmPlayer->btnPlayClick();
    EXPECT_EQ(no.asked, 2);
    EXPECT_EQ(frmPlayer->PlayingIndex(), -1);
  }
  {
    ConfirmAnswerer yes(true);
    frmPlayer->btnPlayClick();
    EXPECT_EQ(yes.asked, 1);
    EXPECT_EQ(State("a.wav"), psPlaying);
    frmPlayer->btnPlayClick();  // a row plays here: no question
    EXPECT_EQ(yes.asked, 1);
  }
  frmPlayer->btnStopClick();
  Pump(300);
  frmMain->btnStopClick();
  ASSERT_FALSE(frmMain->Recording());
  const QString name = recording.mid(recording.lastIndexOf('/') + 1);
  EXPECT_EQ(Captions().last(), name);
  EXPECT_EQ(State(name), psRecorded);
}

TEST_F(PlayerTest, AFileThatCannotBeOpenedSaysErrorAndStaysMarkedUntilStop) {
  WriteFile(folder + "broken.wav", "not a sound");
  ShowPlayer();
  Select("broken.wav");
  {
    MessageBoxAnswerer answer;
    frmPlayer->btnPlayClick();
    EXPECT_EQ(answer.Texts(), QStringList{"error"});
  }
  EXPECT_EQ(State("broken.wav"), psPlaying);
  EXPECT_TRUE(frmPlayer->tbPlaybackProgress->isEnabled());
  frmPlayer->btnStopClick();
  EXPECT_EQ(State("broken.wav"), psIdle);
}

// Help opens the pages in the program folder's "help" folder where nothing shows
// the compiled file, and says so when the browser does not open either.
TEST_F(PlayerTest, HelpOpensThePagesOrSaysWhyNot) {
  testing_support::FakeDesktopOpener desktop;
  ShowPlayer();
  MessageBoxAnswerer answer;
  frmPlayer->btnHelp->click();
  desktop.Fail();
  frmPlayer->btnHelp->click();
  const QString page = TGlobeVar.FProgramFolder + QStringLiteral("help/index.html");
  EXPECT_EQ(desktop.Opened(), (QStringList{page, page}));
  EXPECT_EQ(answer.Texts(), QStringList{"No program to show the help file was found."});
}

TEST_F(PlayerTest, PresetsAndFlatSetTheTwelveBands) {
  ShowPlayer();
  const float background[12] = {-147, -69, -15, 0, 0, 39, 27, 9, 9, 51, 69, 87};
  frmPlayer->sbtnMode[2]->click();
  for (int b = 0; b < 12; ++b) EXPECT_NEAR(frmPlayer->AE->Band(b + 1), background[b] / 11.0, 1e-4) << b;
  frmPlayer->cboxEQ->setChecked(false);
  EXPECT_FALSE(frmPlayer->AP->EqualizerEnabled());
  EXPECT_NEAR(frmPlayer->AE->Band(1), -147 / 11.0, 1e-4);
  frmPlayer->sbtnFlat->click();
  for (int b = 1; b <= 12; ++b) EXPECT_EQ(frmPlayer->AE->Band(b), 0.0f) << b;
  frmPlayer->ApplyEqPreset(9);  // no such preset: nothing changes
  EXPECT_EQ(frmPlayer->AE->Band(3), 0.0f);
  frmPlayer->rbDisplayMode[0]->click();
  EXPECT_EQ(frmPlayer->AD->TypeDisplay(), TOleEnum(tdOutLine));
  EXPECT_TRUE(frmPlayer->rbDisplayMode[0]->isChecked());
  EXPECT_FALSE(frmPlayer->rbDisplayMode[2]->isChecked());
}

TEST_F(PlayerTest, VolumeAndMuteAreMirroredBothWays) {
  CANTORA_REQUIRE_SOUND_SERVER();
  // Before the first show the player's slider follows, its control is untouched.
  frmMain->tbPlayBackVolume->setPosition(20000);
  EXPECT_EQ(frmPlayer->tbPlaybackVolume->Position(), 20000);
  ShowPlayer();
  EXPECT_EQ(frmMain->tbPlayBackVolume->Position(), frmPlayer->tbPlaybackVolume->Position());
  for (int v : {31000, 31000 + 1, 12345}) {
    frmPlayer->tbPlaybackVolume->setPosition(v);
    EXPECT_EQ(frmMain->tbPlayBackVolume->Position(), v);
    EXPECT_EQ(frmPlayer->AP->srcVolume(), v);
    frmMain->tbPlayBackVolume->setPosition(v + 1000);
    EXPECT_EQ(frmPlayer->tbPlaybackVolume->Position(), v + 1000);
    EXPECT_EQ(frmPlayer->AP->srcVolume(), v + 1000);
  }
  frmPlayer->cboxMute->setChecked(true);
  EXPECT_TRUE(frmMain->cboxMute->isChecked());
  EXPECT_TRUE(frmPlayer->AP->srcMute());
  frmMain->cboxMute->setChecked(false);
  EXPECT_FALSE(frmPlayer->cboxMute->isChecked());
  EXPECT_FALSE(frmPlayer->AP->srcMute());
}

// ---- file operations --------------------------------------------------------------

TEST_F(PlayerTest, PopupEnablesItsItemsByTheRowState) {
  MakeTone(folder + "a.wav", 0.3);
  MakeTone(folder + "b.mp3", 0.3);
  MakeTone(folder + "c.ogg", 0.3, {"-c:a", "libvorbis"});
  new QTreeWidgetItem(frmMain->lvRecordListShadow, QStringList{folder + "c.ogg"});
  ShowPlayer();
  auto enabled = [&] {
    QString s;
    for (QAction* a : {frmPlayer->muConverttoWAV, frmPlayer->muConverttoOGG, frmPlayer->muConverttoWMA,
                       frmPlayer->muCancelConvertion, frmPlayer->muMail, frmPlayer->muRename, frmPlayer->muDelete})
      s += a->isEnabled() ? '1' : '0';
    return s;
  };
  List()->clearSelection();
  frmPlayer->popMenuConvertPopup();
  EXPECT_EQ(enabled(), "0000000");
  Select("a.wav");
  frmPlayer->popMenuConvertPopup();
  EXPECT_EQ(enabled(), "0110111");
  EXPECT_EQ(frmPlayer->SelectedFile(), folder + "a.wav");
  Select("b.mp3");
  frmPlayer->popMenuConvertPopup();
  EXPECT_EQ(enabled(), "1110111");
  Select("c.ogg");
  frmPlayer->popMenuConvertPopup();
  EXPECT_EQ(enabled(), "1010100");
  // The recorded row can still be renamed in place.
  EXPECT_TRUE(frmPlayer->lvPlayListEditing(Item("c.ogg")));
  Item("a.wav")->setText(2, IndentText(Item("a.wav")->text(2), psPlaying));
  Select("a.wav");
  frmPlayer->popMenuConvertPopup();
  EXPECT_EQ(enabled(), "0110100");
  EXPECT_FALSE(frmPlayer->lvPlayListEditing(Item("a.wav")));
}

TEST_F(PlayerTest, RenameKeepsTheExtensionDeleteAndMailWorkOnTheSelectedRow) {
  MakeTone(folder + "song.wav", 0.3);
  MakeTone(folder + "other.wav", 0.3);
  ShowPlayer();
  // The typed extension gives way to the file's own; no dot keeps it too.
  QString s = QStringLiteral("tune.mp3");
  frmPlayer->lvPlayListEdited(Item("song.wav"), s);
  EXPECT_EQ(s, "tune.wav");
  Item("song.wav")->setText(0, s);
  EXPECT_TRUE(QFileInfo::exists(folder + "tune.wav"));
  EXPECT_FALSE(QFileInfo::exists(folder + "song.wav"));
  s = QStringLiteral("plain");
  frmPlayer->lvPlayListEdited(Item("tune.wav"), s);
  EXPECT_EQ(s, "plain.wav");
  Item("tune.wav")->setText(0, s);
  // Through the list's own editor.
  RenameInPlace("plain.wav", "edited.ogg");
  EXPECT_NE(Item("edited.wav"), nullptr);
  EXPECT_TRUE(QFileInfo::exists(folder + "edited.wav"));
  EXPECT_FALSE(QFileInfo::exists(folder + "plain.wav"));

  // Mail: subject, body and the attachment; no recipient.
  QTemporaryDir tools;
  const QString log = tools.path() + "/mail.log";
  QFile mailer(tools.path() + "/mailer");
  mailer.open(QIODevice::WriteOnly);
  mailer.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(log).toUtf8());
  mailer.close();
  mailer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("MAILER", mailer.fileName().toLocal8Bit());
  TGlobeVar.FMailSubject = QStringLiteral("Share with you");
  TGlobeVar.FMailBody = QStringLiteral("Hi");
  Select("other.wav");
  frmPlayer->btnMail->click();
  QFile l(log);
  ASSERT_TRUE(l.open(QIODevice::ReadOnly));
  const QString mail = QString::fromUtf8(l.readAll());
  qunsetenv("MAILER");
  EXPECT_TRUE(mail.contains("subject=Share%20with%20you")) << mail.toStdString();
  EXPECT_TRUE(mail.contains("other.wav")) << mail.toStdString();

  // Delete removes the file and the row.
  const int before = Count();
  frmPlayer->DeleteSelectedFile();
  EXPECT_EQ(Count(), before - 1);
  EXPECT_FALSE(QFileInfo::exists(folder + "other.wav"));
  List()->clearSelection();
  frmPlayer->DeleteSelectedFile();
  EXPECT_EQ(Count(), before - 1);
}

// A row always names the file it acts on: a refused rename keeps the row's
// name and says why, so Delete then removes that file and no other.
TEST_F(PlayerTest, ARefusedRenameKeepsTheRowsNameAndDeleteRemovesOnlyItsFile) {
  MakeTone(folder + "a.wav", 0.3);
  MakeTone(folder + "b.wav", 0.3);
  MakeTone(folder + "gone.wav", 0.3);
  QDir().mkpath(folder + "sub");
  ShowPlayer();
  QFile::remove(folder + "gone.wav");  // behind the list's back
  const struct {
    const char* row;
    const char* typed;
    const char* message;  // its start; empty: none
  } cases[] = {
      {"a.wav", "b", "Cannot rename to b.wav: a file of that name exists."},
      {"a.wav", "b.mp3", "Cannot rename to b.wav: a file of that name exists."},
      {"a.wav", "sub/a", "Cannot rename to sub/a.wav: a file name cannot hold \"/\"."},
      {"a.wav", "a", ""},
      // A name of nothing but the extension, which file browsers hide.
      {"a.wav", "", "Cannot rename to .wav: a file name cannot be empty."},
      {"a.wav", ".ogg", "Cannot rename to .wav: a file name cannot be empty."},
      {"gone.wav", "back", "Cannot rename to back.wav: "},
  };
  for (const auto& c : cases) {
    MessageBoxAnswerer answer;
    RenameInPlace(c.row, c.typed);
    EXPECT_NE(Item(c.row), nullptr) << c.typed << ": the row no longer reads " << c.row;
    if (*c.message) {
      ASSERT_EQ(answer.Texts().size(), 1) << c.typed;
      const QString said = answer.Texts().first();
      EXPECT_TRUE(said.startsWith(c.message)) << said.toStdString();
      // The system's reason and ours end in one period.
      EXPECT_TRUE(said.endsWith(QLatin1Char('.')) && !said.endsWith(QLatin1String(".."))) << said.toStdString();
      // A refusal, not news: a warning.
      EXPECT_EQ(answer.Kinds(), QList<QMessageBox::Icon>{QMessageBox::Warning}) << c.typed;
    } else {
      EXPECT_EQ(answer.Texts(), QStringList{}) << c.typed;
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "a.wav")) << c.typed;
    EXPECT_TRUE(QFileInfo::exists(folder + "b.wav")) << c.typed;
  }
  EXPECT_EQ(Captions(), (QStringList{"a.wav", "b.wav", "gone.wav"}));
  EXPECT_FALSE(QFileInfo::exists(folder + "sub/a.wav"));
  EXPECT_FALSE(QFileInfo::exists(folder + ".wav"));

  Select("a.wav");
  frmPlayer->DeleteSelectedFile();
  EXPECT_FALSE(QFileInfo::exists(folder + "a.wav"));
  EXPECT_TRUE(QFileInfo::exists(folder + "b.wav"));
  EXPECT_EQ(Captions(), (QStringList{"b.wav", "gone.wav"}));
}

// ---- conversion -------------------------------------------------------------------

class ConvertTest : public PlayerTest {
 protected:
  // Picks the row's Convert item for the target, as the popup menu does.
  void StartConverting(const QString& name, const QString& target) {
    Select(name);
    frmPlayer->popMenuConvertPopup();
    frmPlayer->muConvertClick(target);
  }
  // Converts the row and waits for the end; the progress texts seen on the way.
  QStringList Convert(const QString& name, const QString& target) {
    StartConverting(name, target);
    QStringList seen;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const QString s = Status(name);
          if (s.startsWith("Converting") && (seen.isEmpty() || seen.last() != s)) seen << s;
          return !frmPlayer->ConversionRunning();
        },
        30000))
        << "the conversion of " << name.toStdString() << " did not end";
    return seen;
  }
};

TEST_F(ConvertTest, ConvertsToEachFormatBesideTheSourceWithNewNames) {
  MakeTone(folder + "song.wav", 3);
  MakeTone(folder + "song.ogg", 0.3, {"-c:a", "libvorbis"});
  ShowPlayer();
  const QStringList seen = Convert("song.wav", "OGG");
  // The percent rises as the copy goes on.
  ASSERT_FALSE(seen.isEmpty());
  int last = -1;
  for (const QString& s : seen) {
    const int percent = s.mid(11, s.indexOf('%') - 11).toInt();
    EXPECT_GE(percent, last) << s.toStdString();
    last = percent;
  }
  EXPECT_LE(last, 100);
  EXPECT_EQ(State("song.wav"), psIdle);
  EXPECT_EQ(Status("song.wav"), "");
  EXPECT_EQ(frmPlayer->ConvertingIndex(), -1);
  ASSERT_NE(Item("song New.ogg"), nullptr);
  EXPECT_EQ(State("song New.ogg"), psIdle);
  EXPECT_EQ(Item("song New.ogg")->text(2).trimmed(), "00 : 00 : 03");
  Convert("song.wav", "OGG");
  EXPECT_NE(Item("song New New.ogg"), nullptr);
  Convert("song.wav", "WMA");
  ASSERT_NE(Item("song.wma"), nullptr);
  EXPECT_EQ(Item("song.wma")->text(1), "WMA");
  Convert("song.wma", "WAV");
  EXPECT_NE(Item("song New.wav"), nullptr);
  // Sorted by the last column clicked (the name).
  QStringList sorted = Captions();
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
  EXPECT_EQ(Captions(), sorted);
  // The decoded output holds the tone's length.
  const QString probe = RunCommand("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                               "default=nw=1:nk=1", folder + "song New.ogg"});
  EXPECT_NEAR(probe.trimmed().toDouble(), 3.0, 0.1);

  // Overwriting: the same name again, listed a second time.
  TGlobeVar.FConvertOverwrite = true;
  Convert("song.wav", "OGG");
  int rows = 0;
  for (const QString& c : Captions()) rows += c == "song.ogg";
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(QFileInfo::exists(folder + "song New New New.ogg"));
}

// The playing and the converting row are kept by who they are: converting the
// playing row overwrites its state, and the sort at the end of the conversion
// moves it below the new file.
TEST_F(ConvertTest, ConvertingThePlayingRowKeepsItPlayingThroughTheSort) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "b.wav", 20);
  MakeTone(folder + "c.wav", 0.3);
  ShowPlayer();
  Select("b.wav");
  frmPlayer->btnPlayClick();
  ASSERT_TRUE(WaitUntil([&] { return Status("b.wav").startsWith("Playing "); }, 5000));
  Convert("b.wav", "OGG");
  ASSERT_EQ(Captions(), (QStringList{"b.ogg", "b.wav", "c.wav"}));
  auto playingRow = [&] { return List()->topLevelItem(frmPlayer->PlayingIndex())->text(0); };
  EXPECT_EQ(playingRow(), "b.wav");
  EXPECT_EQ(State("b.ogg"), psIdle);
  EXPECT_TRUE(WaitUntil([&] { return Status("b.wav").startsWith("Playing "); }, 5000));
  Pump(200);
  EXPECT_EQ(Status("b.ogg"), " ");
  // Neither Rename nor Delete for the row that plays.
  Select("b.wav");
  frmPlayer->popMenuConvertPopup();
  EXPECT_FALSE(frmPlayer->muRename->isEnabled());
  EXPECT_FALSE(frmPlayer->muDelete->isEnabled());
  EXPECT_FALSE(frmPlayer->lvPlayListEditing(Item("b.wav")));
  // Another sort keeps it too, and Stop resets that row only.
  frmPlayer->lvPlayListColumnClick(3);
  EXPECT_EQ(playingRow(), "b.wav");
  frmPlayer->btnStopClick();
  EXPECT_EQ(State("b.wav"), psIdle);
  EXPECT_EQ(Status("b.wav"), "");
  EXPECT_EQ(Status("b.ogg"), " ");
  EXPECT_EQ(Status("c.wav"), " ");
}

// Stopping the playback of the row that converts shows it idle until the next
// progress; a sort right then keeps the progress on it, and its file stays
// out of Rename and Delete.
TEST_F(ConvertTest, StoppingTheConvertingRowsPlaybackKeepsItConverting) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "long.wav", 120);
  MakeTone(folder + "z.mp3", 0.3);
  ShowPlayer();
  frmPlayer->lvPlayListColumnClick(1);  // WAV after MP3
  ASSERT_EQ(Captions(), (QStringList{"z.mp3", "long.wav"}));
  StartConverting("long.wav", "OGG");
  ASSERT_TRUE(WaitUntil([&] { return State("long.wav") == psConverting; }, 10000));
  frmPlayer->btnPlayClick();
  frmPlayer->btnStopClick();
  EXPECT_EQ(State("long.wav"), psIdle);
  frmPlayer->popMenuConvertPopup();
  EXPECT_FALSE(frmPlayer->muRename->isEnabled());
  EXPECT_FALSE(frmPlayer->muDelete->isEnabled());
  EXPECT_FALSE(frmPlayer->lvPlayListEditing(Item("long.wav")));
  frmPlayer->lvPlayListColumnClick(0);
  ASSERT_EQ(Captions(), (QStringList{"long.wav", "z.mp3"}));
  EXPECT_EQ(frmPlayer->ConvertingIndex(), 0);
  ASSERT_TRUE(frmPlayer->ConversionRunning()) << "the conversion ended before the checks";
  EXPECT_TRUE(WaitUntil([&] { return Status("long.wav").startsWith("Converting "); }, 5000));
  EXPECT_EQ(State("z.mp3"), psIdle);
  EXPECT_EQ(Status("z.mp3"), " ");
  Select("long.wav");
  frmPlayer->popMenuConvertPopup();
  EXPECT_TRUE(frmPlayer->muCancelConvertion->isEnabled());
  frmPlayer->CancelConversion();
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 10000));
  EXPECT_EQ(State("long.wav"), psIdle);
}

TEST_F(ConvertTest, IntoTheConversionFolderTheListStaysAsItWas) {
  MakeTone(folder + "song.mp3", 1);
  TGlobeVar.FConvertSaveToOriginal = false;
  ShowPlayer();
  Convert("song.mp3", "WAV");
  EXPECT_TRUE(QFileInfo::exists(TGlobeVar.FConvertOutputPath + "song.wav"));
  EXPECT_EQ(Captions(), QStringList{"song.mp3"});
  // Listing the conversion folder shows the output.
  frmPlayer->STV->setPath(TGlobeVar.FConvertOutputPath);
  frmPlayer->STVClick();
  EXPECT_EQ(Captions(), QStringList{"song.wav"});
}

struct StartFailureCase {
  const char* name;
  const char* source;  // in the sound folder
  const char* target;
  // Makes the source and what else the case needs in the sound folder, and a
  // reader of a fifo where it makes one; returns the message the start gives.
  std::function<QString(const QString& folder, int* reader)> prepare;
};
void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << c.name; }

// What stands where the output goes: a folder, or a fifo that a reader holds
// open, so that a writer would neither wait nor fail to open it.
QString Occupied(const QString& folder, bool fifo, int* reader) {
  const QString out = folder + "song.ogg";
  MakeTone(folder + "song.wav", 1);
  if (fifo) {
    EXPECT_EQ(mkfifo(QFile::encodeName(out).constData(), 0644), 0);
    *reader = open(QFile::encodeName(out).constData(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(*reader, 0);
    return "Cannot convert to " + out + ": something that is not a file has that name.";
  }
  EXPECT_TRUE(QDir().mkdir(out));
  return "Cannot convert to " + out + ": a folder has that name.";
}

class StartFailureTest : public ConvertTest, public ::testing::WithParamInterface<StartFailureCase> {
 protected:
  void TearDown() override {
    if (reader >= 0) close(reader);
    ConvertTest::TearDown();
  }
  int reader = -1;
};

// A conversion that cannot start says why, once, and leaves the player free:
// no thread, the row as it was, and closing either window asks nothing.
TEST_P(StartFailureTest, SaysSoOnceAndLeavesThePlayerFree) {
  const StartFailureCase& c = GetParam();
  TGlobeVar.FConvertOverwrite = true;
  const QString message = c.prepare(folder, &reader);
  ShowPlayer();
  const int rows = Count();
  MessageBoxAnswerer answer;
  StartConverting(c.source, c.target);
  Pump(300);  // an error event of the refused file would come meanwhile
  EXPECT_EQ(answer.Texts().join('\n').toStdString(), message.toStdString());
  EXPECT_EQ(answer.Kinds(), QList<QMessageBox::Icon>{QMessageBox::Critical});
  EXPECT_EQ(frmPlayer->ConvertingIndex(), -1);
  EXPECT_FALSE(frmPlayer->ConversionRunning());
  EXPECT_EQ(State(c.source), psIdle);
  EXPECT_EQ(Status(c.source), " ");
  EXPECT_EQ(Count(), rows);
  if (reader >= 0) {
    char byte = 0;
    EXPECT_LE(read(reader, &byte, 1), 0) << "the fifo was written";
    struct stat st {};
    EXPECT_EQ(stat(QFile::encodeName(folder + "song.ogg").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
  bool can = false;
  frmMain->FormCloseQuery(can);
  EXPECT_TRUE(can);
  frmPlayer->close();
  EXPECT_FALSE(frmPlayer->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(StartFailureCase{"a folder where the output goes", "song.wav", "OGG",
                                       [](const QString& f, int* reader) { return Occupied(f, false, reader); }},
                      StartFailureCase{"a fifo where the output goes", "song.wav", "OGG",
                                       [](const QString& f, int* reader) { return Occupied(f, true, reader); }},
                      StartFailureCase{"an empty source", "empty.wav", "OGG",
                                       [](const QString& f, int*) {
                                         WriteFile(f + "empty.wav", {});
                                         return "Cannot convert " + f + "empty.wav: it is not a sound file.";
                                       }},
                      StartFailureCase{"a source of garbage", "broken.mp3", "WAV",
                                       [](const QString& f, int*) {
                                         WriteFile(f + "broken.mp3", "no sound here");
                                         return "Cannot convert " + f + "broken.mp3: it is not a sound file.";
                                       }},
                      StartFailureCase{"a source at a rate nothing plays", "fast.wav", "OGG",
                                       [](const QString& f, int*) {
                                         // A real WAV whose header says a billion samples a second.
                                         MakeTone(f + "fast.wav", 1);
                                         QFile wav(f + "fast.wav");
                                         EXPECT_TRUE(wav.open(QIODevice::ReadWrite));
                                         uchar rate[8];
                                         qToLittleEndian<quint32>(1000000000u, rate);
                                         qToLittleEndian<quint32>(4000000000u, rate + 4);
                                         wav.seek(24);
                                         wav.write(reinterpret_cast<const char*>(rate), 8);
                                         return "Cannot convert " + f + "fast.wav: its sound cannot be decoded.";
                                       }}),
    [](const auto& tested) { return testing_support::TestName(tested.param.name); });

TEST_F(ConvertTest, CancelDeletesTheOutputAndALateProgressChangesNothing) {
  MakeTone(folder + "long.wav", 60);
  ShowPlayer();
  StartConverting("long.wav", "OGG");
  ASSERT_TRUE(WaitUntil([&] { return State("long.wav") == psConverting; }, 10000));
  frmPlayer->popMenuConvertPopup();
  EXPECT_TRUE(frmPlayer->muCancelConvertion->isEnabled());
  EXPECT_FALSE(frmPlayer->muConverttoWAV->isEnabled());
  frmPlayer->muCancelConvertion->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 10000));
  EXPECT_FALSE(QFileInfo::exists(folder + "long.ogg"));
  EXPECT_EQ(State("long.wav"), psIdle);
  EXPECT_EQ(Status("long.wav"), "");
  EXPECT_EQ(Count(), 1);
  PostMessage(frmPlayer->Handle(), WM_CONVERTPROGRESS, 1, 50);
  Pump(50);
  EXPECT_EQ(Status("long.wav"), "");
}

TEST_F(ConvertTest, ClosingDuringAConversionAsksFirst) {
  MakeTone(folder + "long.wav", 60);
  ShowPlayer();
  StartConverting("long.wav", "WMA");
  ASSERT_TRUE(frmPlayer->ConversionRunning());
  {
    ConfirmAnswerer no(false);
    frmPlayer->close();
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(no.text, "Convertion in progress, do you want to cancel ?");
    EXPECT_TRUE(frmPlayer->isVisible());
    EXPECT_TRUE(frmPlayer->ConversionRunning());
    bool can = true;
    frmMain->FormCloseQuery(can);
    EXPECT_FALSE(can);
    EXPECT_EQ(no.asked, 2);
  }
  {
    ConfirmAnswerer yes(true);
    frmPlayer->close();
    EXPECT_EQ(yes.asked, 1);
  }
  EXPECT_FALSE(frmPlayer->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 10000));
  EXPECT_FALSE(QFileInfo::exists(folder + "long.wma"));
}

// What is wrong with a file that should be written to its end and closed:
// empty when nothing is. A writer that finished has closed it, and the
// container's own bookkeeping covers the whole file: the WAV header's sizes,
// whole Ogg pages to the last byte with the last one ending the stream, the
// ASF header's file size and packet count.
std::string UnfinishedFile(const QString& path) {
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return "there is no file";
  for (const QFileInfo& fd :
       QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget() == file) return "the program still holds it open";
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return "it cannot be read";
  const QByteArray bytes = f.readAll();
  const qint64 size = bytes.size();
  auto u32 = [&](qint64 at) { return qint64(qFromLittleEndian<quint32>(bytes.constData() + at)); };
  auto u64 = [&](qint64 at) { return qint64(qFromLittleEndian<quint64>(bytes.constData() + at)); };
  if (bytes.startsWith("RIFF")) {
    if (size < 12 || u32(4) != size - 8) return "the RIFF size is not the file's";
    for (qint64 at = 12; at + 8 <= size; at += 8 + ((u32(at + 4) + 1) & ~qint64(1)))
      if (bytes.mid(at, 4) == "data") return u32(at + 4) == size - at - 8 ? "" : "the data size is not the sound's";
    return "there is no data chunk";
  }
  if (bytes.startsWith("OggS")) {
    qint64 at = 0;
    bool last = false;
    while (at < size) {
      if (at + 27 > size || bytes.mid(at, 4) != "OggS") return "a page is cut";
      const int segments = quint8(bytes[at + 26]);
      qint64 length = 27 + segments;
      for (int i = 0; i < segments && at + 27 + i < size; ++i) length += quint8(bytes[at + 27 + i]);
      if (at + length > size) return "the last page is cut";
      last = quint8(bytes[at + 5]) & 0x04;
      at += length;
    }
    return last ? "" : "the stream has no end";
  }
  const QByteArray asfHeader = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
  const QByteArray fileProperties = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
  if (bytes.startsWith(asfHeader)) {
    const qint64 at = bytes.indexOf(fileProperties);
    if (at < 0 || at + 64 > size) return "there are no file properties";
    if (u64(at + 40) != size) return "the header's file size is not the file's";
    if (u64(at + 56) == 0) return "the header counts no packets";
    return "";
  }
  return "it is no WAV, Ogg or ASF file";
}

// What the ffmpeg program says reading the whole file: empty when it reads it to its end without a word.
std::string FfmpegComplaints(const QString& path) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-xerror", "-i", path, "-f", "null", "-"});
  if (!p.waitForFinished(60000)) return "ffmpeg did not end";
  const std::string said = p.readAll().toStdString();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "ffmpeg failed: " + said;
  return said;
}

struct DestroyCase {
  const char* format;
  const char* output;  // beside the source "long.wav"
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.format; }

class DestroyWhileConvertingTest : public ConvertTest, public ::testing::WithParamInterface<DestroyCase> {};

// The window waits for the conversion thread before its file controls go, and
// the file it leaves is closed and whole, however far the copy had come.
TEST_P(DestroyWhileConvertingTest, TheWindowWaitsForARunningConversionWhenDestroyed) {
  MakeTone(folder + "long.wav", 120);
  ShowPlayer();
  StartConverting("long.wav", GetParam().format);
  ASSERT_TRUE(WaitUntil([&] { return State("long.wav") == psConverting; }, 10000));
  ASSERT_TRUE(frmPlayer->ConversionRunning()) << "the conversion ended before the window";
  DestroyForms();
  EXPECT_EQ(frmPlayer, nullptr);
  Pump(50);
  const QString output = folder + GetParam().output;
  EXPECT_EQ(UnfinishedFile(output), "");
  EXPECT_EQ(FfmpegComplaints(output), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, DestroyWhileConvertingTest,
                         ::testing::Values(DestroyCase{"WAV", "long New.wav"}, DestroyCase{"OGG", "long.ogg"},
                                           DestroyCase{"WMA", "long.wma"}),
                         [](const auto& tested) { return std::string(tested.param.format); });

// The highest percent the conversion thread has posted to the player window.
class ProgressWatch : public QObject {
 public:
  ProgressWatch() { frmPlayer->installEventFilter(this); }
  ~ProgressWatch() override {
    if (frmPlayer) frmPlayer->removeEventFilter(this);
  }
  int highest = -1;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == TMessageEvent::eventType()) {
      const auto* m = static_cast<TMessageEvent*>(e);
      if (m->Msg == WM_CONVERTPROGRESS) highest = std::max(highest, int(m->LParam));
    }
    return false;
  }
};

struct FullDiskCase {
  const char* name;
  const char* source;  // a tone of a minute in the sound folder
  const char* target;
  bool intoConversionFolder;
  const char* output;
  rlim_t room;  // what the disk takes: a few seconds of the output
};
void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTest : public ConvertTest, public ::testing::WithParamInterface<FullDiskCase> {};

// The disk fills a few seconds into a conversion of a minute: the copy stops
// there, the window says so once, and the cut file is gone, as after a
// cancel: no row for it, the source's row idle, nothing left to ask about.
TEST_P(FullDiskTest, AConversionIntoAFullDiskEndsInOneMessageAndNoFile) {
  const FullDiskCase& c = GetParam();
  MakeTone(folder + c.source, 60);
  TGlobeVar.FConvertSaveToOriginal = !c.intoConversionFolder;
  const QString output = (c.intoConversionFolder ? TGlobeVar.FConvertOutputPath : folder) + c.output;
  ShowPlayer();
  const int rows = Count();
  ProgressWatch progress;
  MessageBoxAnswerer answer;
  {
    testing_support::FileSizeLimit full(c.room);
    StartConverting(c.source, c.target);
    ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 60000));
  }
  EXPECT_TRUE(WaitUntil([&] { return !answer.Texts().isEmpty(); }, 5000));
  Pump(300);
  EXPECT_EQ(answer.Texts().join('\n').toStdString(),
            ("Cannot convert to " + output + ": the disk is full or the file is too large.").toStdString());
  EXPECT_EQ(answer.Kinds(), QList<QMessageBox::Icon>{QMessageBox::Critical});
  EXPECT_FALSE(QFileInfo::exists(output));
  EXPECT_EQ(Count(), rows);
  EXPECT_EQ(State(c.source), psIdle);
  EXPECT_EQ(Status(c.source), "");
  EXPECT_EQ(frmPlayer->ConvertingIndex(), -1);
  EXPECT_LT(progress.highest, 100) << "the copy went on past the write that failed";
  bool can = false;
  frmMain->FormCloseQuery(can);
  EXPECT_TRUE(can);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDiskTest,
    ::testing::Values(FullDiskCase{"WAV beside the source", "long.mp3", "WAV", false, "long.wav", 400000},
                      FullDiskCase{"OGG into the conversion folder", "long.wav", "OGG", true, "long.ogg", 40000},
                      FullDiskCase{"WMA beside the source", "long.wav", "WMA", false, "long.wma", 100000}),
    [](const auto& tested) { return testing_support::TestName(tested.param.name); });

struct EndWhileAskedCase {
  const char* name;
  bool mainWindow;  // the main window's close asks; else the player window's
  bool handled;     // the end has been handled when the answer comes; else the thread has only ended
  bool yes;
};
void PrintTo(const EndWhileAskedCase& c, std::ostream* os) { *os << c.name; }

class EndWhileAskedTest : public ConvertTest, public ::testing::WithParamInterface<EndWhileAskedCase> {};

// A conversion that ends while the close question is open: the answer finds
// nothing to cancel, so the close goes on and the finished file stays, listed
// as after any end.
TEST_P(EndWhileAskedTest, TheAnswerFindsNothingToCancelAndTheFileStays) {
  const EndWhileAskedCase& c = GetParam();
  MakeTone(folder + "long.wav", 20);
  ShowPlayer();
  StartConverting("long.wav", "OGG");
  ASSERT_TRUE(frmPlayer->ConversionRunning());
  MessageBoxAnswerer boxes;
  ConfirmAnswerer answer(c.yes);
  answer.BeforeAnswer = [&](int) {
    if (c.handled) {
      EXPECT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
      return;
    }
    // The thread's end handler stays queued: no event runs while this waits.
    QElapsedTimer waited;
    waited.start();
    while (frmPlayer->Convertor() && !frmPlayer->Convertor()->Finished() && waited.elapsed() < 30000)
      QThread::msleep(1);
    ASSERT_TRUE(frmPlayer->Convertor());
    EXPECT_TRUE(frmPlayer->Convertor()->Finished());
  };
  bool closed = false;
  if (c.mainWindow) {
    frmMain->FormCloseQuery(closed);
  } else {
    frmPlayer->close();
    closed = !frmPlayer->isVisible();
  }
  EXPECT_EQ(answer.asked, 1);
  EXPECT_TRUE(closed);
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
  Pump(200);
  EXPECT_EQ(UnfinishedFile(folder + "long.ogg"), "");
  EXPECT_NE(Item("long.ogg"), nullptr);
  EXPECT_EQ(State("long.wav"), psIdle);
  EXPECT_EQ(Status("long.wav"), "");
  EXPECT_EQ(frmPlayer->ConvertingIndex(), -1);
  EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(" | ").toStdString();
  bool can = false;
  frmMain->FormCloseQuery(can);
  EXPECT_TRUE(can);
  EXPECT_EQ(answer.asked, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndWhileAskedTest,
    ::testing::Values(EndWhileAskedCase{"player window ended and handled Yes", false, true, true},
                      EndWhileAskedCase{"player window ended and handled No", false, true, false},
                      EndWhileAskedCase{"player window ended not yet handled Yes", false, false, true},
                      EndWhileAskedCase{"player window ended not yet handled No", false, false, false},
                      EndWhileAskedCase{"main window ended and handled No", true, true, false},
                      EndWhileAskedCase{"main window ended not yet handled Yes", true, false, true}),
    [](const auto& tested) { return testing_support::TestName(tested.param.name); });

// A conversion started while the question about an earlier one was open is
// not cancelled by that answer: it is asked about in turn.
TEST_F(ConvertTest, AnAnswerAboutAnEndedConversionLeavesTheNextOneAlone) {
  MakeTone(folder + "long.wav", 20);
  MakeTone(folder + "next.wav", 20);
  ShowPlayer();
  StartConverting("long.wav", "OGG");
  ASSERT_TRUE(frmPlayer->ConversionRunning());
  ConfirmAnswerer answer(QList<bool>{true, false});
  answer.BeforeAnswer = [&](int asked) {
    if (asked != 1) return;
    EXPECT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
    StartConverting("next.wav", "OGG");
    EXPECT_TRUE(frmPlayer->ConversionRunning());
  };
  frmPlayer->close();
  EXPECT_EQ(answer.asked, 2);
  EXPECT_TRUE(frmPlayer->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
  for (const char* out : {"long.ogg", "next.ogg"}) {
    SCOPED_TRACE(out);
    EXPECT_EQ(UnfinishedFile(folder + out), "");
    EXPECT_NE(Item(out), nullptr);
  }
}
// An edit begun before the row began to play or convert renames nothing when
// it is accepted: the file the row plays or converts keeps its name.
TEST_F(ConvertTest, AnEditAcceptedWhileItsRowPlaysOrConvertsRenamesNothing) {
  CANTORA_REQUIRE_SOUND_SERVER();
  MakeTone(folder + "a.wav", 5);
  ShowPlayer();
  for (const bool play : {true, false}) {
    const char* what = play ? "playing" : "converting";
    Select("a.wav");
    frmPlayer->BeginRename();
    ASSERT_NE(Editor(), nullptr) << what;
    if (play) {
      frmPlayer->btnPlay->click();
      ASSERT_NE(frmPlayer->PlayingIndex(), -1);
    } else {
      frmPlayer->popMenuConvertPopup();
      frmPlayer->muConvertClick(QStringLiteral("OGG"));
      ASSERT_TRUE(frmPlayer->ConversionRunning());
    }
    {
      MessageBoxAnswerer answer;
      TypeAndEnter(QStringLiteral("renamed"));
      EXPECT_EQ(answer.Texts(), QStringList{}) << what;
    }
    EXPECT_EQ(Editor(), nullptr) << what << ": the edit is still open";
    EXPECT_NE(Item("a.wav"), nullptr) << what;
    EXPECT_EQ(Item("renamed.wav"), nullptr) << what;
    EXPECT_TRUE(QFileInfo::exists(folder + "a.wav")) << what;
    EXPECT_FALSE(QFileInfo::exists(folder + "renamed.wav")) << what;
    if (play)
      frmPlayer->btnStopClick();
    else
      ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
  }
}

// ---- names that are not UTF-8 -------------------------------------------------------

struct ByteNameCase {
  const char* what;
  QByteArray name;  // the file's name as the folder holds it
  QString shown;    // its caption
};
void PrintTo(const ByteNameCase& c, std::ostream* os) { *os << c.what; }

class ByteNameTest : public ConvertTest, public ::testing::WithParamInterface<ByteNameCase> {
 protected:
  void TearDown() override {
    ConvertTest::TearDown();
    testing_support::RemoveFolder(QFile::encodeName(folder));
  }
  QTreeWidgetItem* RowWhere(int column, const QString& text) const {
    for (int i = 0; i < Count(); ++i)
      if (List()->topLevelItem(i)->text(column) == text) return List()->topLevelItem(i);
    return nullptr;
  }
};

bool Exists(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0;
}

QByteArray Contents(const QByteArray& path) {
  QByteArray bytes;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<cannot be opened>";
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

// A tone written by the ffmpeg program under a name of any bytes.
void MakeToneAt(const QByteArray& path, double seconds) {
  const QString made = QFileInfo(QFile::decodeName(path)).path() + QStringLiteral("/made.wav");
  MakeTone(made, seconds);
  ASSERT_EQ(::rename(QFile::encodeName(made).constData(), path.constData()), 0) << path.toStdString();
}

// The row's file is the file of the bytes the folder gave, and so for every
// operation; its namesake, the file the name's replacement characters spell in
// UTF-8, lies in the same folder and is never touched.
TEST_P(ByteNameTest, EveryOperationReachesTheRowsFileAndNeverItsNamesake) {
  CANTORA_REQUIRE_SOUND_SERVER();
  const ByteNameCase& c = GetParam();
  const QByteArray dir = QFile::encodeName(folder);
  const QByteArray namesake = QString::fromUtf8(c.name).toUtf8();
  ASSERT_NE(namesake, c.name);
  MakeToneAt(dir + c.name, 3);
  MakeToneAt(dir + namesake, 1);
  const QByteArray namesakeBytes = Contents(dir + namesake);
  MessageBoxAnswerer answer;
  ShowPlayer();

  // Listed with the file's own duration, the name readable.
  ASSERT_EQ(Count(), 2);
  QTreeWidgetItem* row = RowWhere(2, "00 : 00 : 03");
  ASSERT_NE(row, nullptr) << "no row has the file's duration";
  EXPECT_EQ(row->text(0), c.shown);
  EXPECT_NE(RowWhere(2, "00 : 00 : 01"), nullptr);

  // Played: the file's length, not the namesake's.
  List()->setCurrentItem(row);
  frmPlayer->btnPlayClick();
  EXPECT_GT(frmPlayer->TotalSamples(), 2 * 44100);
  frmPlayer->btnStopClick();

  // Converted beside it, under the same bytes.
  const QByteArray ogg = dir + c.name.chopped(4) + ".ogg";
  List()->setCurrentItem(row);
  frmPlayer->popMenuConvertPopup();
  frmPlayer->muConvertClick(QStringLiteral("OGG"));
  ASSERT_TRUE(WaitUntil([&] { return !frmPlayer->ConversionRunning(); }, 30000));
  EXPECT_TRUE(Exists(ogg));
  EXPECT_FALSE(Exists(dir + namesake.chopped(4) + ".ogg"));

  // Mailed: the path arrives byte for byte.
  {
    testing_support::FakeMailer mailer;
    List()->setCurrentItem(row);
    frmPlayer->btnMail->click();
    ASSERT_EQ(mailer.Uris().size(), 1);
    const QString uri = mailer.Uris().first();
    const qsizetype at = uri.indexOf(QLatin1String("attach="));
    ASSERT_GE(at, 0) << uri.toStdString();
    EXPECT_EQ(QByteArray::fromPercentEncoding(uri.mid(at + 7).section(QLatin1Char('&'), 0, 0).toLatin1()),
              dir + c.name);
  }

  // The converted file renamed, the file itself deleted.
  QTreeWidgetItem* converted = RowWhere(1, "OGG");
  ASSERT_NE(converted, nullptr);
  List()->setCurrentItem(converted);
  frmPlayer->BeginRename();
  TypeAndEnter(QStringLiteral("renamed"));
  EXPECT_TRUE(Exists(dir + "renamed.ogg"));
  EXPECT_FALSE(Exists(ogg));
  List()->setCurrentItem(row);
  frmPlayer->DeleteSelectedFile();
  EXPECT_FALSE(Exists(dir + c.name));

  EXPECT_EQ(Contents(dir + namesake), namesakeBytes);
  EXPECT_EQ(answer.Texts(), QStringList{});
  Relist();
  QStringList listed = Captions();
  listed.sort();
  QStringList there{QString::fromUtf8(namesake), "renamed.ogg"};
  there.sort();
  EXPECT_EQ(listed, there);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ByteNameTest,
    ::testing::Values(ByteNameCase{"a Latin-1 byte", "caf\xe9_latin1.wav", QStringLiteral("caf\uFFFD_latin1.wav")},
                      ByteNameCase{"a lone continuation byte", "take\x80one.wav", QStringLiteral("take\uFFFDone.wav")},
                      ByteNameCase{"a truncated sequence", "cut\xe2\x82.wav", QStringLiteral("cut\uFFFD\uFFFD.wav")}),
    [](const auto& tested) { return testing_support::TestName(tested.param.what); });

// ---- a picture on the X display ---------------------------------------------------------

TEST(PlayerPicture, WhilePlaying) {
  if (qEnvironmentVariable("CANTORA_PLAYER_RUN") != QLatin1String("picture"))
    GTEST_SKIP() << "run only for the picture";
  CANTORA_REQUIRE_DISPLAY();
  QTemporaryDir program;
  qputenv("CANTORA_PROGRAM_FOLDER", program.path().toLocal8Bit());
  QFile::copy(GetSystemFolder() + "/vondr.sui", program.path() + "/vondr.sui");
  GlobeVarInitialize();
  for (const char* m : kControlModules) RegisterComServer(GetSystemFolder() + "/" + m, true);
  CreateForms();
  QuietHotkeysAndSchedule();
  const QString folder = program.path() + "/Recordings/";
  QDir().mkpath(folder);
  TGlobeVar.FOutputPath = folder;
  MakeTone(folder + "Record sound 2004-10-04 09-05-03.wav", 8);
  MakeTone(folder + "Interview.mp3", 3);
  MakeTone(folder + "Morning news.ogg", 5, {"-c:a", "libvorbis"});
  MakeTone(folder + "Lecture.wma", 2, {"-c:a", "wmav2"});
  new QTreeWidgetItem(frmMain->lvRecordListShadow, QStringList{folder + "Interview.mp3"});
  frmMain->show();
  frmPlayer->Show();
  ASSERT_TRUE(WaitUntil([] { return frmPlayer->isVisible() && frmPlayer->Shown(); }, 5000));
  frmPlayer->ApplyEqPreset(1);
  QTreeWidget* list = frmPlayer->lvPlayList;
  list->setCurrentItem(list->topLevelItem(3));
  auto grab = [] { return frmPlayer->screen()->grabWindow(frmPlayer->winId()); };
  // The part of the picture a widget covers.
  auto part = [](const QImage& shot, const QWidget* w) {
    return shot.copy(QRect(w->mapTo(frmPlayer, QPoint(0, 0)), w->size()));
  };
  Pump(200);
  const QImage idle = grab().toImage();
  frmPlayer->btnPlayClick();
  ASSERT_TRUE(WaitUntil([] { return frmPlayer->tbPlaybackProgress->Position() > 150; }, 4000));
  Pump(100);
  const QPixmap shot = grab();
  EXPECT_TRUE(shot.save(ArtifactsFolder() + "/player-window-playing.png"));
  // Playing shows in the picture: the spectrum drawn, the progress bar moved on,
  // the row's status written.
  const QImage playing = shot.toImage();
  ASSERT_EQ(playing.size(), idle.size());
  const std::pair<const QWidget*, const char*> shows[] = {{frmPlayer->AD, "the spectrum"},
                                                          {frmPlayer->tbPlaybackProgress, "the progress bar"},
                                                          {list->viewport(), "the list"}};
  for (auto [widget, what] : shows)
    EXPECT_TRUE(part(playing, widget) != part(idle, widget)) << what << " looks as it did before Play";
  frmPlayer->StopPlayback();
  DestroyForms();
  GlobeVarFinalize();
  qunsetenv("CANTORA_PROGRAM_FOLDER");
}

}  // namespace
