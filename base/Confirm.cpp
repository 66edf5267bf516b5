#include "base/Confirm.h"

#include <QLabel>
#include <algorithm>

#include "platform/skin/SkinWindow.h"

TfrmConfirm* frmConfirm = nullptr;

namespace {
constexpr int kMinWidth = 200;
}

TfrmConfirm::TfrmConfirm(QWidget* parent) : TForm(parent) {
  setupUi(this);
  move(395, 313);
  AddSkinFrame(this, QStringLiteral("Confirm"), suiForm1);
  connect(suiButton1, &QPushButton::clicked, this, &TfrmConfirm::suiButton1Click);
  connect(suiButton2, &QPushButton::clicked, this, &TfrmConfirm::suiButton2Click);
}

void TfrmConfirm::FormShow() {
  Label1->setText(FMessage);
  Label1->adjustSize();
  const int w = std::max(kMinWidth, Label1->width() + 40);
  resize(w, height());
  Label1->move(20, Label1->y());
  suiButton1->move(w - 220, suiButton1->y());
  suiButton2->move(w - 120, suiButton2->y());
}
