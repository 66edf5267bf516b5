// No key closes a window: Escape (what the toolkit maps to a dialog's reject)
// and the usual closing shortcuts, pressed on each kind of control, leave the
// main window recording, the player playing and every dialog open until one of
// its own buttons closes it.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "base/Confirm.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"
#include "tests/unit/windows/WindowsFixture.h"

namespace {

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* name;
};

const Key kKeys[] = {{Qt::Key_Escape, Qt::NoModifier, "Escape"},
                     {Qt::Key_F4, Qt::AltModifier, "Alt+F4"},
                     {Qt::Key_W, Qt::ControlModifier, "Ctrl+W"},
                     {Qt::Key_Q, Qt::ControlModifier, "Ctrl+Q"}};

// Presses every key on every widget, as a user with the focus there would;
// after each, still() says what must still hold (the first miss ends it).
void PressAll(const std::vector<QWidget*>& targets, const std::function<bool()>& still) {
  for (QWidget* w : targets) {
    ASSERT_NE(w, nullptr);
    for (const Key& k : kKeys) {
      w->setFocus();
      QTest::keyClick(w, k.key, k.modifiers);
      QCoreApplication::processEvents();
      if (!still()) {
        ADD_FAILURE() << k.name << " on " << w->metaObject()->className() << " " << w->objectName().toStdString();
        return;
      }
    }
  }
}

// The first of the radio buttons a radio group makes.
QWidget* FirstRadio(QWidget* group) { return group->findChild<QRadioButton*>(); }

class WindowKeysTest : public WindowsFixture {};

TEST_F(WindowKeysTest, NoKeyEndsTheMainWindowWhileItRecords) {
  ShowMain();
  QSignalSpy closed(frmMain, &TfrmMain::Closed);
  frmMain->btnRecordClick();
  ASSERT_TRUE(frmMain->Recording());
  fakes::Last().recorder->DeliverBlock();
  const std::vector<QWidget*> targets{
      frmMain->Button1,  frmMain->comboxSource, frmMain->tbRecordVolume, frmMain->tbPlayBackVolume,
      frmMain->cboxMute, frmMain->cboxRNoise,   frmMain->lvRecordList,   FirstRadio(frmMain->rgOutputFormat),
      frmMain->btnStop};
  PressAll(targets, [&] {
    return frmMain->isVisible() && frmMain->Recording() && fakes::Last().recorder->capturing && closed.isEmpty();
  });
  EXPECT_EQ(Cell(0, 2), "Recording...");
  // The roads out still work.
  frmMain->muExitClick();
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(WindowKeysTest, NoKeyHidesThePlayerOrStopsItsPlayback) {
  ASSERT_NO_FATAL_FAILURE(ShowWithOneFileInThePlayer());
  auto* file = static_cast<fakes::FakeAudioFile*>(frmPlayer->AF);
  file->sampleLength = 441000;
  file->format = {44100, 2};
  frmPlayer->btnPlayClick();
  auto* out = static_cast<fakes::FakeAudioPlayer*>(frmPlayer->AP);
  ASSERT_TRUE(out->playing);
  const std::vector<QWidget*> targets{frmPlayer->Button1,          frmPlayer->STV,        frmPlayer->lvPlayList,
                                      frmPlayer->tbPlaybackVolume, frmPlayer->cboxMute,   frmPlayer->cboxEQ,
                                      frmPlayer->rbDisplayMode[0], frmPlayer->sbtnMode[0]};
  PressAll(targets, [&] { return frmPlayer->isVisible() && out->playing && frmPlayer->PlayingIndex() == 0; });
  frmPlayer->Close();
  EXPECT_FALSE(frmPlayer->isVisible());
  EXPECT_FALSE(out->playing);
}

// A modal dialog, the controls the keys are pressed on, and the button that
// closes it afterwards with the result it gives.
struct DialogCase {
  const char* name;
  std::function<TForm*()> dialog;
  std::function<std::vector<QWidget*>()> targets;
  std::function<QAbstractButton*()> closer;
  int result;
};

TEST_F(WindowKeysTest, NoKeyClosesADialogButItsOwnButtonsDo) {
  ShowMain();
  const DialogCase cases[] = {
      {"options", [] { return frmOptions; },
       [] {
         return std::vector<QWidget*>{frmOptions->cboxWavFreq, frmOptions->pcOptions, frmOptions->btnOptionOk};
       },
       [] { return frmOptions->btnOptionCancel; }, mrCancel},
      {"folder chooser", [] { return frmPathSelect; },
       [] {
         return std::vector<QWidget*>{frmPathSelect->ShellTreeView1, frmPathSelect->btnOk};
       },
       [] { return frmPathSelect->btnCancel; }, mrCancel},
      {"question",
       [] {
         frmConfirm->SetMessage(QStringLiteral("Convertion in progress, do you want to cancel ?"));
         return frmConfirm;
       },
       [] {
         return std::vector<QWidget*>{frmConfirm->suiButton1, frmConfirm->suiButton2};
       },
       [] { return frmConfirm->suiButton2; }, mrNo},
      {"entry editor", [] { return frmSchedule; },
       [] {
         return std::vector<QWidget*>{frmSchedule->udStartH1, frmSchedule->rb1, frmSchedule->udStopM1,
                                      frmSchedule->suiButton1};
       },
       [] { return frmSchedule->suiButton2; }, mrCancel},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* dialog = c.dialog();
    bool pressed = false;
    QTimer::singleShot(0, dialog, [&] {
      PressAll(c.targets(), [&] { return dialog->isVisible(); });
      pressed = true;
      c.closer()->click();
    });
    EXPECT_EQ(dialog->ShowModal(), c.result);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(dialog->isVisible());
  }
}

}  // namespace
