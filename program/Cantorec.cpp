// Start-up and end of Cantora Audio Recorder.
#include "program/Cantorec.h"

#include <QCoreApplication>
#include <QEvent>
#include <exception>

#include "base/Confirm.h"
#include "base/GlobeVar.h"
#include "base/WindowLinks.h"
#include "platform/Application.h"
#include "player/Player.h"
#include "program/FirstPaint.h"
#include "recorder/Main.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"

void CreateForms() {
  frmMain = new TfrmMain;
  RecorderLink = frmMain;
  frmOptions = new TfrmOptions;
  OptionsLink = frmOptions;
  frmPathSelect = new TfrmPathSelect;
  frmPlayer = new TfrmPlayer;
  PlayerLink = frmPlayer;
  frmConfirm = new TfrmConfirm;
  frmSchedule = new TfrmSchedule;
  // Every widget made queues a request to be polished, which the event loop would serve before the main
  // window's first paint, for the hidden windows too. A window is polished whole when it is shown.
  QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
}

namespace {
template <class T>
void destroy(T*& form) {
  delete form;
  form = nullptr;
}

// A window's link goes with the window.
template <class T, class L>
void destroy(T*& form, L*& link) {
  destroy(form);
  link = nullptr;
}
}  // namespace

void DestroyForms() {
  // The options dialog saves the settings while it goes, so the main window,
  // which frees the audio controls, is the last one.
  destroy(frmSchedule);
  destroy(frmConfirm);
  destroy(frmPlayer, PlayerLink);
  destroy(frmPathSelect);
  destroy(frmOptions, OptionsLink);
  destroy(frmMain, RecorderLink);
}

int CantorecMain(int argc, char** argv) {
  GlobeVarInitialize();
  int rc = 0;
  {
    TApplication app(argc, argv);
    try {
      CreateForms();
    } catch (const std::exception& e) {
      // A window whose layout cannot be made ends the program.
      TApplication::ShowException(e);
      DestroyForms();
      rc = 1;
    }
    if (rc == 0) {
      app.setTitle(QStringLiteral("Cantora Audio Recorder"));
      QObject::connect(frmMain, &TfrmMain::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
      ExitAtFirstPaintWhenAsked(frmMain);
      frmMain->Show();
      rc = app.exec();
      DestroyForms();
    }
  }
  GlobeVarFinalize();
  return rc;
}
