#include "Forms.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <exception>

#include "platform/Application.h"

void CentreOnScreen(QWidget* Window) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  Window->move((screen.width() - Window->width()) / 2, (screen.height() - Window->height()) / 2);
}

TForm::TForm(QWidget* parent) : QDialog(parent) { handle_ = RegisterWindowHandle(this); }

TForm::~TForm() { ReleaseWindowHandle(handle_); }

void TForm::RunCreate(const std::function<void()>& formCreate) {
  try {
    formCreate();
  } catch (const std::exception& e) {
    TApplication::ShowException(e);
  }
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  inModal_ = true;
  exec();
  inModal_ = false;
  const int result = modalResult_ == mrNone ? mrCancel : modalResult_;
  modalResult_ = result;
  return result;
}

void TForm::setModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone) close();
}

void TForm::Show() {
  show();
  raise();
  activateWindow();
}

bool TForm::event(QEvent* e) {
  if (e->type() == TMessageEvent::eventType()) {
    WndMessage(*static_cast<TMessageEvent*>(e));
    return true;
  }
  return QDialog::event(e);
}

void TForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TForm::closeEvent(QCloseEvent* e) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    modalResult_ = mrNone;
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
  if (inModal_)
    done(modalResult_ == mrNone ? mrCancel : modalResult_);
  else
    hide();
}

void TForm::reject() {}
