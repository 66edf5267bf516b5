#pragma once
// All six windows made as the start routine makes them, on scripted controls,
// under the theme the program loads from its folder. The level display and the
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
    const QString theme = qEnvironmentVariable("CANTORA_SOURCE_DIR") + QStringLiteral("/resources/vondr.sui");
    ASSERT_TRUE(QFile::copy(theme, programFolder.path() + QStringLiteral("/vondr.sui"))) << theme.toStdString();
    CreateWindows(true);
    ASSERT_FALSE(TsuiFileTheme::Sheet().isEmpty()) << "the theme was not loaded";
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
