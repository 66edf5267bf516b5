#pragma once
// One tick of the schedule check: visits the entries in order and starts or
// stops the recording in the eleven seconds after an entry's start or stop
// time on a day the entry applies. The main window supplies what "recording",
// "start" and "stop" mean.
#include <QDateTime>
#include <functional>

#include "base/GlobeVar.h"

struct TScheduleActions {
  std::function<bool()> Recording;
  std::function<void()> Start;
  std::function<void()> Stop;
};

void RunScheduleTick(const QDateTime& Now, const TScheduleList& Schedules, const TScheduleActions& Actions);
