#pragma once
// The automatic stops of a recording, asked at each timer event of the record
// control: by silence and by time. Ticks are milliseconds.
#include <cstdint>

#include "base/GlobeVar.h"

class TAutoStop {
 public:
  // A recording starts: no quiet stretch yet.
  void Restart() { FSilenceStart = 0; }
  // The stop by silence (FVolumeStop), given one timer event's levels at tick
  // Now: true when the mean of the two levels has stayed at or below
  // FVolumeLevel from the first quiet event on for at least FVolumeTime
  // seconds. A louder event starts the stretch again.
  bool SilenceStop(const TGlobeVarState& Settings, int LevelLeft, int LevelRight, std::int64_t Now);
  // The stop by time (FTimeStop): true once more than FTimeMinute:FTimeSecond
  // has passed since the start.
  static bool TimeStop(const TGlobeVarState& Settings, std::int64_t ElapsedMs);

 private:
  // The tick of the stretch's first quiet event; 0 for none, so a stretch that
  // begins at tick 0 begins again at the next quiet event.
  std::int64_t FSilenceStart = 0;
};
