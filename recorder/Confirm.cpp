#include "recorder/Confirm.h"

TfrmConfirm* frmConfirm = nullptr;

TfrmConfirm::TfrmConfirm(QWidget* parent) : TForm(parent) { setWindowTitle(QStringLiteral("Confirm")); }
