#include "KeyState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

// After Qt: Xlib defines Status and Bool as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// X keysyms that stand for one virtual-key code; the key is down when any is.
std::vector<KeySym> keysymsFor(int vk) {
  if (vk >= '0' && vk <= '9') return {KeySym(XK_0 + (vk - '0'))};
  if (vk >= 'A' && vk <= 'Z') return {KeySym(XK_a + (vk - 'A'))};
  if (vk >= 0x70 && vk <= 0x7B) return {KeySym(XK_F1 + (vk - 0x70))};
  switch (vk) {
    case VK_SHIFT: return {XK_Shift_L, XK_Shift_R};
    case VK_CONTROL: return {XK_Control_L, XK_Control_R};
    case VK_MENU: return {XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift};
    case VK_LSHIFT: return {XK_Shift_L};
    case VK_RSHIFT: return {XK_Shift_R};
    case VK_LCONTROL: return {XK_Control_L};
    case VK_RCONTROL: return {XK_Control_R};
    case VK_LMENU: return {XK_Alt_L};
    case VK_RMENU: return {XK_Alt_R, XK_ISO_Level3_Shift};
    case 0x08: return {XK_BackSpace};
    case 0x09: return {XK_Tab};
    case 0x0D: return {XK_Return, XK_KP_Enter};
    case 0x1B: return {XK_Escape};
    case 0x20: return {XK_space};
    case 0x21: return {XK_Prior, XK_KP_Prior};
    case 0x22: return {XK_Next, XK_KP_Next};
    case 0x23: return {XK_End, XK_KP_End};
    case 0x24: return {XK_Home, XK_KP_Home};
    case 0x25: return {XK_Left};
    case 0x26: return {XK_Up};
    case 0x27: return {XK_Right};
    case 0x28: return {XK_Down};
    case 0x2D: return {XK_Insert, XK_KP_Insert};
    case 0x2E: return {XK_Delete, XK_KP_Delete};
    case 0x6A: return {XK_KP_Multiply};
    case 0x6B: return {XK_KP_Add};
    case 0x6D: return {XK_KP_Subtract};
    case 0x6F: return {XK_KP_Divide};
    case 0xC0: return {XK_grave};
    default: return {};
  }
}

// One display connection per polling thread, opened on first use.
struct ThreadDisplay {
  Display* display = nullptr;
  bool tried = false;
  std::array<std::vector<KeyCode>, 256> codes;
  std::array<bool, 256> mapped{};

  ~ThreadDisplay() {
    if (display) XCloseDisplay(display);
  }
  Display* get() {
    if (!tried) {
      tried = true;
      display = XOpenDisplay(nullptr);
    }
    return display;
  }
  const std::vector<KeyCode>& keycodes(int vk) {
    if (!mapped[vk]) {
      mapped[vk] = true;
      for (KeySym sym : keysymsFor(vk)) {
        KeyCode code = XKeysymToKeycode(display, sym);
        if (code) codes[vk].push_back(code);
      }
    }
    return codes[vk];
  }
};

thread_local ThreadDisplay tDisplay;

std::atomic<long> gReads{0};

bool queryKeymap(Display* dpy, char keys[32]) {
  const bool ok = XQueryKeymap(dpy, keys);
  gReads.fetch_add(1, std::memory_order_relaxed);
  return ok;
}

}  // namespace

long KeyStateReads() { return gReads.load(std::memory_order_relaxed); }

void TKeyboardState::Refresh() {
  Display* dpy = tDisplay.get();
  valid_ = dpy && queryKeymap(dpy, keys_);
}

TKeyWatcher::TKeyWatcher(bool RawEvents) {
  Display* dpy = tDisplay.get();
  if (!dpy) return;
  int opcode = 0, event = 0, error = 0;
  // 2.1: raw events come also while another client grabs the keyboard.
  int major = 2, minor = 1;
  if (RawEvents && XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) &&
      XIQueryVersion(dpy, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1))) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    xiOpcode_ = opcode;
  }
  // After the selection, so that no change falls between the two.
  state_.Refresh();
}

TKeyWatcher::~TKeyWatcher() {
  Display* dpy = tDisplay.get();
  if (!dpy || xiOpcode_ < 0) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
  XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
  XSync(dpy, True);  // drops what is still queued
}

// Applies the next raw key event that changes a key; false when none is queued.
bool TKeyWatcher::nextEvent() {
  Display* dpy = tDisplay.display;
  while (XPending(dpy) > 0) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    XGenericEventCookie* cookie = &ev.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xiOpcode_ || !XGetEventData(dpy, cookie)) continue;
    bool changed = false;
    if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
      const int code = static_cast<XIRawEvent*>(cookie->data)->detail;
      if (code > 0 && code < 256) {
        char& byte = state_.keys_[code >> 3];
        const char before = byte;
        if (cookie->evtype == XI_RawKeyPress)
          byte |= char(1 << (code & 7));
        else
          byte &= char(~(1 << (code & 7)));
        changed = byte != before;
      }
    }
    XFreeEventData(dpy, cookie);
    if (changed) return true;
  }
  return false;
}

// Once the events have settled, the server's own key state, in case one was
// lost. Kept only when no event came meanwhile: the events carry it on then.
bool TKeyWatcher::resync() {
  Display* dpy = tDisplay.display;
  char keys[32];
  if (!queryKeymap(dpy, keys) || XEventsQueued(dpy, QueuedAfterReading) > 0) return false;
  if (state_.valid_ && std::memcmp(keys, state_.keys_, sizeof keys) == 0) return false;
  std::memcpy(state_.keys_, keys, sizeof keys);
  state_.valid_ = true;
  return true;
}

bool TKeyWatcher::WaitForKeyChange(int timeoutMs) {
  using namespace std::chrono;
  Display* dpy = tDisplay.get();
  if (!dpy) {
    std::this_thread::sleep_for(milliseconds(timeoutMs));
    return false;
  }
  if (xiOpcode_ < 0) {
    std::this_thread::sleep_for(milliseconds(1));
    const TKeyboardState before = state_;
    state_.Refresh();
    return std::memcmp(before.keys_, state_.keys_, sizeof state_.keys_) != 0;
  }
  const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
  for (;;) {
    if (nextEvent()) {
      resync_ = true;
      return true;
    }
    if (resync_) {
      resync_ = false;
      if (resync()) return true;
      continue;
    }
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    if (poll(&fd, 1, int(left)) < 0 && errno != EINTR) return false;
  }
}

bool TKeyboardState::Down(int vKey) const {
  if (!valid_ || vKey <= 0 || vKey > 255) return false;
  for (KeyCode code : tDisplay.keycodes(vKey))
    if (keys_[code >> 3] & (1 << (code & 7))) return true;
  return false;
}

std::int16_t GetAsyncKeyState(int vKey) {
  constexpr std::int16_t down = std::int16_t(0x8000);
  if (vKey == VK_LBUTTON || vKey == VK_RBUTTON || vKey == VK_MBUTTON) {
    if (!qGuiApp) return 0;
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    const Qt::MouseButton want = vKey == VK_LBUTTON   ? Qt::LeftButton
                                 : vKey == VK_RBUTTON ? Qt::RightButton
                                                      : Qt::MiddleButton;
    return (b & want) ? down : 0;
  }
  if (vKey <= 0 || vKey > 255) return 0;
  Display* dpy = tDisplay.get();
  if (!dpy) return 0;
  const auto& codes = tDisplay.keycodes(vKey);
  if (codes.empty()) return 0;
  char keys[32];
  if (!queryKeymap(dpy, keys)) return 0;
  for (KeyCode code : codes)
    if (keys[code >> 3] & (1 << (code & 7))) return down;
  return 0;
}

bool LeftButtonDownOver(const QWidget* Widget) {
  if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) return false;
  const QPoint topLeft = Widget->mapToGlobal(QPoint(0, 0));
  const QPoint bottomRight = Widget->mapToGlobal(QPoint(Widget->width(), Widget->height()));
  const QPoint cursor = QCursor::pos();
  return cursor.x() >= topLeft.x() && cursor.x() <= bottomRight.x() && cursor.y() >= topLeft.y() &&
         cursor.y() <= bottomRight.y();
}
