#include "Messages.h"

#include <QCoreApplication>
#include <map>
#include <mutex>

QEvent::Type TMessageEvent::eventType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

namespace {
std::mutex& handleMutex() {
  static std::mutex m;
  return m;
}
std::map<HWND, QObject*>& handles() {
  static std::map<HWND, QObject*> h;
  return h;
}
HWND nextHandle = 0x100;
}  // namespace

HWND RegisterWindowHandle(QObject* window) {
  std::lock_guard lock(handleMutex());
  const HWND h = nextHandle++;
  handles()[h] = window;
  return h;
}

void ReleaseWindowHandle(HWND handle) {
  std::lock_guard lock(handleMutex());
  handles().erase(handle);
  // Messages already queued for the window are dropped by Qt when it goes.
}

bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The lock keeps the window from being released while the event is queued.
  std::lock_guard lock(handleMutex());
  auto it = handles().find(handle);
  if (it == handles().end()) return false;
  QCoreApplication::postEvent(it->second, new TMessageEvent(msg, wParam, lParam));
  return true;
}
