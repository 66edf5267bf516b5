#include "base/AutoStop.h"

bool TAutoStop::SilenceStop(const TGlobeVarState& Settings, int LevelLeft, int LevelRight, std::int64_t Now) {
  if (!Settings.FVolumeStop) return false;
  const int mean = (LevelLeft + LevelRight) / 2;
  if (mean > Settings.FVolumeLevel)
    FSilenceStart = 0;
  else if (FSilenceStart == 0)
    FSilenceStart = Now;
  else if (Now - FSilenceStart >= std::int64_t(Settings.FVolumeTime) * 1000)
    return true;
  return false;
}

bool TAutoStop::TimeStop(const TGlobeVarState& Settings, std::int64_t ElapsedMs) {
  return Settings.FTimeStop && ElapsedMs > (std::int64_t(Settings.FTimeMinute) * 60 + Settings.FTimeSecond) * 1000;
}
