#include "Application.h"

#include <QMessageBox>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace {
TApplication* gApplication = nullptr;
QString gTitle;
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  gApplication = this;
  handle_ = RegisterWindowHandle(this);
  // The main window decides when the program ends, not the last visible window.
  setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  ReleaseWindowHandle(handle_);
  gApplication = nullptr;
}

TApplication* Application() { return gApplication; }

QString TApplication::Title() const { return gTitle; }

void TApplication::setTitle(const QString& title) {
  gTitle = title;
  setApplicationDisplayName(title);
}

QString ApplicationTitle() {
  if (!gTitle.isEmpty()) return gTitle;
  return QCoreApplication::applicationName();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowErrorMessage(QStringLiteral("Unknown error"));
  }
  return false;
}

void TApplication::ShowException(const std::exception& e) { ShowErrorMessage(QString::fromUtf8(e.what())); }

void ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
  box.exec();
}

void ShowErrorMessage(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
  box.exec();
}
