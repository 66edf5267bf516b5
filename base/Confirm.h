#pragma once
// The program's one Yes/No question: the caller sets the text, then shows the
// dialog modally; it widens itself to the text. Callers go on only on mrYes.
#include "platform/Forms.h"
#include "platform/skin/Skin.h"

class QLabel;

class TfrmConfirm : public TForm {
 public:
  explicit TfrmConfirm(QWidget* parent = nullptr);
  void SetMessage(const QString& Text) { FMessage = Text; }

  TsuiForm* suiForm1 = nullptr;
  QLabel* Label1 = nullptr;
  TsuiButton* suiButton1 = nullptr;  // "&Yes"
  TsuiButton* suiButton2 = nullptr;  // "&No"

 protected:
  void FormShow() override;

 private:
  void suiButton1Click() { setModalResult(mrYes); }
  void suiButton2Click() { setModalResult(mrNo); }

  QString FMessage;
};

extern TfrmConfirm* frmConfirm;
