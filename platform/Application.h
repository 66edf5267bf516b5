#pragma once
// The application object: its title is the caption of the program's message
// boxes, and an error that escapes an event handler is shown in a message box
// (error icon) while the loop goes on. Every message box wears the windows'
// skin frame from the object's making on.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "platform/Types.h"

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

  QString Title() const;
  void setTitle(const QString& title);
  // Handle of the application window, the parent of the mail send dialog.
  HWND Handle() const { return handle_; }

  // Shows an error the way the loop does.
  static void ShowException(const std::exception& e);

 private:
  HWND handle_ = 0;
};

// The one application object, or null before it exists.
TApplication* Application();

// Title used for message boxes: the application title once set.
QString ApplicationTitle();
// A modal message box with an OK button and the icon of its kind.
void ShowMessage(const QString& text, QMessageBox::Icon kind = QMessageBox::Information);
// An error message box (error icon, OK).
void ShowErrorMessage(const QString& text);
