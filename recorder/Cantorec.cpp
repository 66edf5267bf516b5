// Start-up of Cantora Audio Recorder.
#include "platform/Application.h"
#include "platform/Forms.h"
#include "recorder/GlobeVar.h"

int main(int argc, char** argv) {
  GlobeVarInitialize();
  int rc = 0;
  {
    TApplication app(argc, argv);
    app.setTitle(QStringLiteral("Cantora Audio Recorder"));
    TForm frmMain;
    frmMain.setWindowTitle(QStringLiteral("Cantora Audio Recorder"));
    frmMain.resize(638, 463);
    QObject::connect(&frmMain, &QDialog::finished, &app, &QCoreApplication::quit);
    frmMain.Show();
    rc = app.exec();
  }
  GlobeVarFinalize();
  return rc;
}
