#include "base/ScheduleCheck.h"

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
