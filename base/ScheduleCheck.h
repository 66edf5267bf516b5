#pragma once
// The recurrence rule of a schedule entry and one tick of the schedule check:
// the tick visits the entries in order and starts or stops the recording in the
// eleven seconds after an entry's start or stop time on a day the entry
// applies. The main window supplies what "recording", "start" and "stop" mean.
#include <QDate>
#include <QDateTime>
#include <functional>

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

void RunScheduleTick(const QDateTime& Now, const TScheduleList& Schedules, const TScheduleActions& Actions);
