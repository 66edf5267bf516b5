#pragma once
// The hotkey thread: tests the four combinations whenever a key changes and
// posts WM_HOTKEYDETECTED to the main window once per press (WParam 0 start,
// 1 stop). The keys are not taken from other applications.
#include "platform/Thread.h"
#include "platform/Types.h"

constexpr UINT WM_HOTKEYDETECTED = WM_USER + 1;

class THotkeyDetector : public TThread {
 public:
  // Starts watching at once; the thread frees itself when it ends.
  explicit THotkeyDetector(HWND AWindow);

 protected:
  void Execute() override;

 private:
  HWND FWindow;
  bool FLatched = false;
};
