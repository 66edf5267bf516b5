#pragma once
// Window messages: a window registers itself for a handle; any thread may post
// a message to that handle. The message arrives in the window's event() as a
// TMessageEvent, through the event loop of the window's thread, also while a
// modal loop runs. Posting never waits.
#include <QEvent>
#include <QObject>

#include "platform/Types.h"

class TMessageEvent : public QEvent {
 public:
  TMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam)
      : QEvent(eventType()), Msg(msg), WParam(wParam), LParam(lParam) {}
  static QEvent::Type eventType();

  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

// Gives the window a handle; the handle is valid until ReleaseWindowHandle.
HWND RegisterWindowHandle(QObject* window);
// After this returns, no message posted to the handle reaches the window.
void ReleaseWindowHandle(HWND handle);
// False when the handle names no window.
bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam);
