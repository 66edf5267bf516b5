#pragma once
// All six windows made as the start routine makes them, on scripted controls,
// under the theme the program loads from its folder (or another file in its place). The level display and the
// equalizer are the real views.
#include <QApplication>
#include <QFile>

#include "tests/fakes/FakeControls.h"
#include "tests/unit/recorder/MainFixture.h"

class WindowsFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    fakes::Last() = fakes::Created{};
    fakes::Last().recordLines = {{QStringLiteral("Default"), true, 20000}, {QStringLiteral("TestMic"), true, 30000}};
    fakes::Last().outputLines = {{QStringLiteral("Default"), true, 30000, false, true}};
    const QString modules = qEnvironmentVariable("CANTORA_MODULES");
    for (const char* m : {"/RAVUzuveDiduvud.so", "/SonelAudioDesign.so"})
      ASSERT_TRUE(RegisterComServer(modules + QLatin1String(m), true)) << m;
    fakes::Install();
    const bool themed = PutTheme(programFolder.path() + QStringLiteral("/vondr.sui"));
    if (HasFatalFailure()) return;
    CreateWindows(true);
    if (themed) {
      ASSERT_FALSE(TsuiFileTheme::Sheet().isEmpty()) << "the theme was not loaded";
    }
  }

  // Puts the theme file into the program folder: the program's own theme;
  // whether it is one to load.
  virtual bool PutTheme(const QString& path) {
    const QString theme = qEnvironmentVariable("CANTORA_SOURCE_DIR") + QStringLiteral("/resources/vondr.sui");
    EXPECT_TRUE(QFile::copy(theme, path)) << theme.toStdString();
    return true;
  }

  void TearDown() override {
    MainWindowFixture::TearDown();
    fakes::Uninstall();
  }

  // Both windows shown, the player listing the one file of the output folder,
  // "tone.wav", and that row selected.
  void ShowWithOneFileInThePlayer() {
    QFile wav(outputFolder + QStringLiteral("tone.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(QByteArray(64, '\0'));
    wav.close();
    ShowMain();
    frmPlayer->Show();
    ASSERT_TRUE(testing_support::WaitUntil(
        [] { return !frmPlayer->Listing() && frmPlayer->lvPlayList->topLevelItemCount() == 1; }, 5000));
    frmPlayer->lvPlayList->setCurrentItem(frmPlayer->lvPlayList->topLevelItem(0));
  }
};
