#include "base/Confirm.h"

#include <QLabel>
#include <algorithm>

#include "platform/skin/SkinWindow.h"

TfrmConfirm* frmConfirm = nullptr;

namespace {
constexpr int kMinWidth = 200;
}

TfrmConfirm::TfrmConfirm(QWidget* parent) : TForm(parent) {
  setWindowTitle(QStringLiteral("Confirm"));
  setMinimumWidth(kMinWidth);
  setFixedHeight(128);
  resize(307, 128);
  move(395, 313);

  suiForm1 = AddSkinFrame(this, QStringLiteral("Confirm"));

  Label1 = new QLabel(this);
  Label1->move(20, 48);
  suiButton1 = new TsuiButton(this);
  suiButton1->setText(QStringLiteral("&Yes"));
  suiButton1->setGeometry(107, 80, 80, 27);
  suiButton2 = new TsuiButton(this);
  suiButton2->setText(QStringLiteral("&No"));
  suiButton2->setGeometry(207, 80, 80, 27);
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
