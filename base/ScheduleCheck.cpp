#include "base/ScheduleCheck.h"

#include <algorithm>
#include <tuple>

TScheduleKind ScheduleKindOf(const TScheduleItem& Item) {
  const bool d = Item.Day != 0, m = Item.Month != 0, y = Item.Year != 0, w = Item.DayOfWeek != 0;
  if (w) return d || m || y ? TScheduleKind::NoDay : TScheduleKind::Weekly;
  if (!d) return m || y ? TScheduleKind::NoDay : TScheduleKind::EveryDay;
  if (!m) return y ? TScheduleKind::NoDay : TScheduleKind::Monthly;
  return y ? TScheduleKind::OneDate : TScheduleKind::Yearly;
}

bool ScheduleAppliesOn(const TScheduleItem& Item, int Year, int Month, int Day, int DayOfWeek) {
  switch (ScheduleKindOf(Item)) {
    case TScheduleKind::EveryDay: return true;
    case TScheduleKind::OneDate: return Item.Day == Day && Item.Month == Month && Item.Year == Year;
    case TScheduleKind::Weekly: return Item.DayOfWeek == DayOfWeek;
    case TScheduleKind::Monthly: return Item.Day == Day;
    case TScheduleKind::Yearly: return Item.Day == Day && Item.Month == Month;
    case TScheduleKind::NoDay: break;
  }
  return false;
}

bool ScheduleAppliesOn(const TScheduleItem& Item, const QDate& Date) {
  return ScheduleAppliesOn(Item, Date.year(), Date.month(), Date.day(), Date.dayOfWeek());
}

namespace {
bool SameEntry(const TScheduleItem& a, const TScheduleItem& b) {
  const auto fields = [](const TScheduleItem& e) {
    return std::tie(e.Use, e.StartH, e.StartM, e.StartS, e.StopH, e.StopM, e.StopS, e.Day, e.Month, e.Year,
                    e.DayOfWeek);
  };
  return fields(a) == fields(b);
}

int StartOf(const TScheduleItem& e) { return e.StartH * 3600 + e.StartM * 60 + e.StartS; }

// Within the eleven seconds from the time (t and time in seconds of one day).
bool InWindow(int t, int time) { return t - time >= 0 && t - time <= 10; }
}  // namespace

void TScheduleCheck::Tick(const QDateTime& Now, const TScheduleList& Schedules, const TScheduleActions& Actions) {
  const QDate date = Now.date();
  const QTime time = Now.time();
  const int t = time.hour() * 3600 + time.minute() * 60 + time.second();
  // Only the windows open now are remembered.
  std::erase_if(FStarted, [&](const TStarted& s) { return s.Date != date || !InWindow(t, StartOf(s.Entry)); });
  if (Schedules.empty()) return;
  // The list may be replaced while a Stop of this tick runs a modal loop, so
  // the tick works on the entries it started with.
  const TScheduleList entries = Schedules;
  for (const TScheduleItem& e : entries) {
    if (!e.Use || !ScheduleAppliesOn(e, date)) continue;
    const int stop = e.StopH * 3600 + e.StopM * 60 + e.StopS;
    if (InWindow(t, StartOf(e)) && !Actions.Recording()) {
      const bool started =
          std::ranges::any_of(FStarted, [&](const TStarted& s) { return s.Date == date && SameEntry(s.Entry, e); });
      if (!started) {
        // Noted first: a failed start's message box runs the timer's next ticks.
        FStarted.push_back({e, date});
        Actions.Start();
      }
    }
    if (InWindow(t, stop)) Actions.Stop();
  }
}
