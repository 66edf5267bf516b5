#include "base/HotkeyDetect.h"

#include "base/GlobeVar.h"
#include "platform/KeyState.h"
#include "platform/Messages.h"
#include "platform/System.h"

THotkeyDetector::THotkeyDetector(HWND AWindow) : FWindow(AWindow) {
  FreeOnTerminate = true;
  Start();
}

void THotkeyDetector::Execute() {
  struct Combination {
    const THotkey* key;
    const bool* use;
    WPARAM wParam;
  };
  const Combination order[] = {
      {&TGlobeVar.FStartHotkey1, &TGlobeVar.FStartUse1, 0},
      {&TGlobeVar.FStartHotkey2, &TGlobeVar.FStartUse2, 0},
      {&TGlobeVar.FStopHotkey1, &TGlobeVar.FStopUse1, 1},
      {&TGlobeVar.FStopHotkey2, &TGlobeVar.FStopUse2, 1},
  };
  // Looks again whenever a key changes, and at least every 100 ms for a stop
  // request or changed settings.
  TKeyWatcher keyboard;
  while (!Terminated()) {
    const Combination* held = nullptr;
    for (const Combination& c : order) {
      if (!LoadFlag(*c.use)) continue;
      const THotkey k = LoadHotkey(*c.key);
      // A key code of 0 is never down, so such a combination never fires.
      if ((k.Modifier1 == 0 || keyboard.Down(k.Modifier1)) && (k.Modifier2 == 0 || keyboard.Down(k.Modifier2)) &&
          keyboard.Down(k.KeyCode)) {
        held = &c;
        break;
      }
    }
    if (held && !FLatched) {
      PostMessage(FWindow, WM_HOTKEYDETECTED, held->wParam, 0);
      FLatched = true;
    } else if (!held) {
      FLatched = false;
    }
    keyboard.WaitForKeyChange(100);
  }
}
