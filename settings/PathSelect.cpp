#include "settings/PathSelect.h"

TfrmPathSelect* frmPathSelect = nullptr;

TfrmPathSelect::TfrmPathSelect(QWidget* parent) : TForm(parent) {
  setWindowTitle(QStringLiteral("Path Select"));
  resize(317, 363);
}
