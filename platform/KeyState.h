#pragma once
// The state of a key at this moment, whichever window has the keyboard, by
// virtual-key code (17 Ctrl, 82 R, 107 Numpad +, ...). The high bit (0x8000) is
// set while the key is down. Keys are read from the X server on a connection of
// the calling thread's own; without a display no key is ever down. The mouse
// buttons (1 left, 2 right, 4 middle) come from the GUI and are for the GUI
// thread only.
#include <cstdint>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

std::int16_t GetAsyncKeyState(int vKey);

class QWidget;
// True while the left mouse button is down with the cursor inside the
// widget's rectangle on the screen, edges included: from its client origin to
// the point (width, height). For the GUI thread.
bool LeftButtonDownOver(const QWidget* Widget);

// The whole keyboard read at one moment, for a thread that tests several keys
// per poll with one query to the X server. Keyboard keys only (no mouse buttons).
class TKeyboardState {
 public:
  // Reads the keyboard now; without a display no key is down.
  void Refresh();
  bool Down(int vKey) const;

 private:
  friend class TKeyWatcher;
  char keys_[32] = {};
  bool valid_ = false;
};

// The keyboard of a waiting thread: learns of key changes from the X server
// (raw key events on the root window, whichever window has the focus or holds a
// grab) instead of asking it over and over, so an idle keyboard costs nothing.
// Each change comes as a state of its own, so a short tap is seen down once.
// Servers without XInput 2.1 are asked about once a millisecond instead, and
// so is every server when RawEvents is false.
// For the thread that made it only.
class TKeyWatcher {
 public:
  explicit TKeyWatcher(bool RawEvents = true);  // reads the keyboard once
  ~TKeyWatcher();
  TKeyWatcher(const TKeyWatcher&) = delete;
  TKeyWatcher& operator=(const TKeyWatcher&) = delete;

  bool Down(int vKey) const { return state_.Down(vKey); }
  // Waits until a key changes, at most about timeoutMs; true when one did.
  bool WaitForKeyChange(int timeoutMs);

 private:
  bool nextEvent();
  bool resync();

  TKeyboardState state_;
  int xiOpcode_ = -1;  // -1: no raw key events, ask the server instead
  bool resync_ = false;
};

// How often this process has read the key state from the X server.
long KeyStateReads();
