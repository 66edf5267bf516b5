#pragma once
// The program's one Yes/No question: the caller sets the text, then shows the
// dialog modally; it widens itself to the text. Callers go on only on mrYes.
#include "platform/Forms.h"
#include "platform/skin/Skin.h"
#include "ui_Confirm.h"

class TfrmConfirm : public TForm, public Ui::TfrmConfirm {
 public:
  explicit TfrmConfirm(QWidget* parent = nullptr);
  void SetMessage(const QString& Text) { FMessage = Text; }

 protected:
  void FormShow() override;

 private:
  void suiButton1Click() { setModalResult(mrYes); }
  void suiButton2Click() { setModalResult(mrNo); }

  QString FMessage;
};

extern TfrmConfirm* frmConfirm;
