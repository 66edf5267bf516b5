#include "base/ScheduleCheck.h"

void RunScheduleTick(const QDateTime& Now, const TScheduleList& Schedules, const TScheduleActions& Actions) {
  if (Schedules.empty()) return;
  const QDate date = Now.date();
  const QTime time = Now.time();
  const int t = time.hour() * 3600 + time.minute() * 60 + time.second();
  // The list may be replaced while a Stop of this tick runs a modal loop, so
  // the tick works on the entries it started with.
  const TScheduleList entries = Schedules;
  for (const TScheduleItem& e : entries) {
    if (!e.Use || !ScheduleAppliesOn(e, date)) continue;
    const int start = e.StartH * 3600 + e.StartM * 60 + e.StartS;
    const int stop = e.StopH * 3600 + e.StopM * 60 + e.StopS;
    if (t - start >= 0 && t - start <= 10 && !Actions.Recording()) Actions.Start();
    if (t - stop >= 0 && t - stop <= 10) Actions.Stop();
  }
}
