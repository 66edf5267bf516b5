#pragma once
// The program's one Yes/No question.
#include "platform/Forms.h"

class TfrmConfirm : public TForm {
 public:
  explicit TfrmConfirm(QWidget* parent = nullptr);
  void SetMessage(const QString& Text) { FMessage = Text; }

 private:
  QString FMessage;
};

extern TfrmConfirm* frmConfirm;
