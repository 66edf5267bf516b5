#pragma once
// What the settings windows share in building themselves: the skin frame that
// carries the window's content, and controls placed at fixed positions.
#include <QLabel>
#include <QVBoxLayout>

#include "platform/Forms.h"
#include "platform/skin/Skin.h"

// Puts the skin frame with its title bar over the whole window; the window's
// client area gets the given size below the title bar.
inline TsuiForm* MakeSkinFrame(TForm* window, const QString& caption, int clientWidth, int clientHeight) {
  window->setWindowTitle(caption);
  window->setFixedSize(clientWidth + 2, clientHeight + TsuiForm::TitleHeight + 2);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new TsuiForm(window);
  frame->setCaption(caption);
  outer->addWidget(frame);
  return frame;
}

inline QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y, int w = 100) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

// A drop-down list showing its item Design.
inline TsuiComboBox* PlaceCombo(QWidget* parent, const QStringList& items, int design, int x, int y, int w = 150) {
  auto* c = new TsuiComboBox(parent);
  c->addItems(items);
  c->setCurrentIndex(design);
  c->setGeometry(x, y, w, 22);
  return c;
}
