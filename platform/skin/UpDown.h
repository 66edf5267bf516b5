#pragma once
// An up-down with its read-only edit: the arrows change the position within the
// range, without wrapping, and the text cannot be typed.
#include <QLineEdit>
#include <QSpinBox>

class TUpDown : public QSpinBox {
 public:
  explicit TUpDown(QWidget* parent = nullptr) : QSpinBox(parent) {
    setWrapping(false);
    lineEdit()->setReadOnly(true);
  }
  int Position() const { return value(); }
  void setPosition(int p) { setValue(p); }
  // The associated edit that shows the position.
  QLineEdit* Edit() const { return lineEdit(); }
};
