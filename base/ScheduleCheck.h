#pragma once
// The recurrence rule of a schedule entry and the schedule check: each tick
// visits the entries in order and starts or stops the recording in the eleven
// seconds after an entry's start or stop time on a day the entry applies. The
// main window supplies what "recording", "start" and "stop" mean.
#include <QDate>
#include <QDateTime>
#include <functional>
#include <vector>

#include "base/GlobeVar.h"

// The recurrences an entry's four date fields can make.
enum class TScheduleKind { EveryDay, OneDate, Weekly, Monthly, Yearly, NoDay };

// Which recurrence the entry has, from which of its date fields are set (not
// 0): none, every day; Day, Month and Year, one date; DayOfWeek alone, weekly;
// Day alone, monthly; Day and Month, yearly. Every other mix is NoDay. Whether
// the values name a day that exists (a weekday up to 7, a month up to 12, a
// calendar date) is for the caller to judge.
TScheduleKind ScheduleKindOf(const TScheduleItem& Item);

// True when the entry applies on the date (DayOfWeek 1 Monday .. 7 Sunday).
bool ScheduleAppliesOn(const TScheduleItem& Item, int Year, int Month, int Day, int DayOfWeek);
bool ScheduleAppliesOn(const TScheduleItem& Item, const QDate& Date);

struct TScheduleActions {
  std::function<bool()> Recording;
  std::function<void()> Start;
  std::function<void()> Stop;
};

// Starts an entry at most once in each of its start windows (the eleven
// seconds of one day): a start that failed is not tried again in that window,
// nor is a recording that ended within it started anew. An entry that found a
// recording running is tried at a later tick of its window.
class TScheduleCheck {
 public:
  void Tick(const QDateTime& Now, const TScheduleList& Schedules, const TScheduleActions& Actions);

 private:
  // An entry, as it stood, started on a day. The options dialog may replace
  // the list at any time; an entry it leaves as it was keeps its start.
  struct TStarted {
    TScheduleItem Entry;
    QDate Date;
  };
  std::vector<TStarted> FStarted;
};
