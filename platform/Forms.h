#pragma once
// The base of every window: a creation handler run from the constructor whose
// error is shown and skips the rest of it, OnShow / OnCloseQuery / OnClose from
// Qt's events, ShowModal with modal results (mrYes 6, mrNo 7, mrCancel 2),
// a handle for posted window messages. Closing a window only hides it.
// No key closes a window: the ways out are the title bar's close button, the
// window's own buttons and commands, and the system's close command.
#include <QDialog>
#include <functional>

#include "platform/Messages.h"
#include "platform/Types.h"

// Moves the window to the middle of the whole primary screen (not its work
// area), the halves rounded down.
void CentreOnScreen(QWidget* Window);

class TForm : public QDialog {
 public:
  explicit TForm(QWidget* parent = nullptr);
  ~TForm() override;

  // Shows the window modally; mrCancel when it is closed without a result.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // A non-zero result closes a modal window (through its close handlers).
  void setModalResult(int result);
  // Shows the window modeless and brings it to the front.
  void Show();
  // The same road as the title bar's close button.
  void Close() { close(); }
  HWND Handle() const { return handle_; }

 protected:
  // Runs the window's creation handler: an error is shown by the application
  // and skips the rest of the handler; the window is still made.
  void RunCreate(const std::function<void()>& formCreate);

  virtual void FormShow() {}
  virtual void FormCloseQuery(bool& CanClose) { CanClose = true; }
  virtual void FormClose() {}
  // A message posted to this window's handle.
  virtual void WndMessage(TMessageEvent& Message) { (void)Message; }

  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // what the toolkit maps Escape to: nothing

 private:
  HWND handle_ = 0;
  int modalResult_ = mrNone;
  bool inModal_ = false;
};
