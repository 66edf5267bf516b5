#pragma once
// The skin frame every window wears: a frameless title bar over the whole window.
#include <QVBoxLayout>

#include "platform/Forms.h"
#include "platform/skin/Skin.h"

// The one way a window gets its frame: the frame covers the whole window and
// follows its size. A frame that the window's layout already made is taken as it is.
inline TsuiForm* AddSkinFrame(QWidget* window, const QString& caption, TsuiForm* frame = nullptr) {
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  if (!frame) frame = new TsuiForm(window);
  frame->setCaption(caption);
  outer->addWidget(frame);
  return frame;
}

// A dialog of a fixed size: the frame with its title bar over the whole window;
// the window's client area gets the given size below the title bar.
inline TsuiForm* MakeSkinFrame(TForm* window, const QString& caption, int clientWidth, int clientHeight) {
  window->setWindowTitle(caption);
  window->setFixedSize(clientWidth + 2, clientHeight + TsuiForm::TitleHeight + 2);
  return AddSkinFrame(window, caption);
}
