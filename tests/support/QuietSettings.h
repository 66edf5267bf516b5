#pragma once
// Keys pressed on the shared test display by other tests, and a schedule read
// from a settings file, must not start or stop the recordings of a test.
#include "base/GlobeVar.h"

inline void QuietHotkeysAndSchedule() {
  for (bool* use : {&TGlobeVar.FStartUse1, &TGlobeVar.FStartUse2, &TGlobeVar.FStopUse1, &TGlobeVar.FStopUse2})
    StoreFlag(*use, false);
  TGlobeVar.FSchedules.clear();
}
