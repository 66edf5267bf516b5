#pragma once
// The program's windows made as the start routine makes them, in a program
// folder of the test's own, with the shared settings set as the options dialog would.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "base/GlobeVar.h"
#include "player/Player.h"
#include "program/Cantorec.h"
#include "recorder/Main.h"
#include "tests/fakes/FakeControls.h"
#include "tests/support/QuietSettings.h"
#include "tests/support/TestSupport.h"

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolder.isValid());
    qputenv("CANTORA_PROGRAM_FOLDER", programFolder.path().toLocal8Bit());
    GlobeVarInitialize();
  }

  // Creates the main window and the player window it hands recordings to (or
  // all six windows, as the start routine does); the settings that recording
  // reads are set after, standing in for the options dialog.
  void CreateWindows(bool allSix = false) {
    if (allSix) {
      CreateForms();
    } else {
      frmMain = new TfrmMain;
      RecorderLink = frmMain;
      frmPlayer = new TfrmPlayer;
      PlayerLink = frmPlayer;
    }
    ASSERT_NE(frmMain, nullptr);
    outputFolder = programFolder.path() + QStringLiteral("/out/");
    QDir().mkpath(outputFolder);
    UseRecordingSettings(outputFolder);
    TGlobeVar.FPreName = QStringLiteral("Record sound");
    TGlobeVar.FPosName = QString();
    TGlobeVar.FUseDate = true;
    TGlobeVar.FOverwrite = false;
    TGlobeVar.FVolumeStop = false;
    TGlobeVar.FTimeStop = false;
    QuietHotkeysAndSchedule();
  }

  void ShowMain() {
    frmMain->show();
    ASSERT_TRUE(frmMain->Shown());
  }

  void TearDown() override {
    DestroyForms();
    GlobeVarFinalize();
    qunsetenv("CANTORA_PROGRAM_FOLDER");
  }

  QTreeWidgetItem* Row(int i) const { return frmMain->lvRecordList->topLevelItem(i); }
  int RowCount() const { return frmMain->lvRecordList->topLevelItemCount(); }
  QString Cell(int row, int column) const { return Row(row) ? Row(row)->text(column) : QStringLiteral("<no row>"); }
  QString Panel(int i) const { return frmMain->StatusBar->PanelText(i); }
  // The room a status bar panel leaves its text: a framed label keeps half an
  // "x" between its frame and its text.
  int PanelRoom(int i) const {
    const auto* panel = frmMain->StatusBar->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    const int x = panel->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const int indent = panel->indent() >= 0 ? panel->indent() : panel->frameWidth() > 0 ? x / 2 : 0;
    return panel->contentsRect().width() - 2 * panel->margin() - indent;
  }
  // A path as panel 1 is to show it: whole where it fits, else shortened in the middle.
  QString ShownPath(const QString& path) const {
    return MinimizeName(path, frmMain->StatusBar->fontMetrics(), PanelRoom(1));
  }

  QTemporaryDir programFolder;
  QString outputFolder;
};

// The same against scripted controls: two record lines and one output line,
// the speaker, which the server prefers.
class ScriptedMainFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    fakes::Last() = fakes::Created{};
    fakes::Last().recordLines = {{QStringLiteral("Default"), true, 20000}, {QStringLiteral("TestMic"), true, 30000}};
    fakes::Last().outputLines = {{QStringLiteral("Speaker"), true, 40000, false, true}};
    fakes::Install();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    fakes::Uninstall();
  }
};
