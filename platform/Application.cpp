#include "Application.h"

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/skin/Skin.h"

namespace {
TApplication* gApplication = nullptr;
QString gTitle;
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  gApplication = this;
  handle_ = RegisterWindowHandle(this);
  // The main window decides when the program ends, not the last visible window.
  setQuitOnLastWindowClosed(false);
  // The forms' font of the platform the program was made for, 8 point sans,
  // whatever the desktop's is: the windows' sizes are made for it.
  QFont font(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  setFont(font);
  FrameMessageBoxes();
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

void ShowMessage(const QString& text, QMessageBox::Icon kind) {
  QMessageBox box(kind, ApplicationTitle(), text, QMessageBox::Ok);
  box.exec();
}

void ShowErrorMessage(const QString& text) { ShowMessage(text, QMessageBox::Critical); }
