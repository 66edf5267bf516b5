#pragma once
// The skin frame that carries a settings window's layout.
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
