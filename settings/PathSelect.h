#pragma once
// The folder chooser of the options dialog.
#include "platform/Forms.h"

class TfrmPathSelect : public TForm {
 public:
  explicit TfrmPathSelect(QWidget* parent = nullptr);
  QString SelectedPath;
};

extern TfrmPathSelect* frmPathSelect;
