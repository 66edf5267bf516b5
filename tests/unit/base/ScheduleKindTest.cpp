// The recurrence of a schedule entry: its kind by which date fields are set,
// and the days of a leap year on which it applies.
#include <gtest/gtest.h>

#include <QDate>

#include "base/ScheduleCheck.h"

namespace {

int daysIn2024(const TScheduleItem& e) {
  int n = 0;
  for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) n += ScheduleAppliesOn(e, d) ? 1 : 0;
  return n;
}

const char* nameOf(TScheduleKind k) {
  switch (k) {
    case TScheduleKind::EveryDay: return "every day";
    case TScheduleKind::OneDate: return "one date";
    case TScheduleKind::Weekly: return "weekly";
    case TScheduleKind::Monthly: return "monthly";
    case TScheduleKind::Yearly: return "yearly";
    case TScheduleKind::NoDay: return "no day";
  }
  return "?";
}

}  // namespace

TEST(ScheduleKind, EveryMixOfDateFields) {
  struct Case {
    const char* name;
    int day, month, year, dayOfWeek;
    TScheduleKind kind;
    int days;  // in 2024
  };
  using K = TScheduleKind;
  const Case cases[] = {
      {"nothing set", 0, 0, 0, 0, K::EveryDay, 366},
      {"a date", 15, 6, 2024, 0, K::OneDate, 1},
      {"a date of another year", 15, 6, 2023, 0, K::OneDate, 0},
      {"30 February, no calendar date", 30, 2, 2024, 0, K::OneDate, 0},
      {"a date in month 13", 5, 13, 2024, 0, K::OneDate, 0},
      {"Wednesday", 0, 0, 0, 3, K::Weekly, 52},
      {"Monday, 53 of them in 2024", 0, 0, 0, 1, K::Weekly, 53},
      {"Sunday is 7", 0, 0, 0, 7, K::Weekly, 52},
      {"a weekday above 7", 0, 0, 0, 8, K::Weekly, 0},
      {"the 31st", 31, 0, 0, 0, K::Monthly, 7},
      {"a day above 31", 32, 0, 0, 0, K::Monthly, 0},
      {"29 February", 29, 2, 0, 0, K::Yearly, 1},
      {"31 April", 31, 4, 0, 0, K::Yearly, 0},
      {"a month above 12", 5, 13, 0, 0, K::Yearly, 0},
      {"a year alone", 0, 0, 2024, 0, K::NoDay, 0},
      {"a month alone", 0, 5, 0, 0, K::NoDay, 0},
      {"a month and a year", 0, 3, 2024, 0, K::NoDay, 0},
      {"a day and a year", 10, 0, 2024, 0, K::NoDay, 0},
      {"a weekday with a day", 5, 0, 0, 2, K::NoDay, 0},
      {"a weekday with a month", 0, 5, 0, 2, K::NoDay, 0},
      {"a weekday with a year", 0, 0, 2024, 2, K::NoDay, 0},
      {"a weekday with a day and a month", 5, 5, 0, 2, K::NoDay, 0},
      {"a weekday with a day and a year", 5, 0, 2024, 2, K::NoDay, 0},
      {"a weekday with a month and a year", 0, 5, 2024, 2, K::NoDay, 0},
      {"what a schedule file gives for missing keys", 1, 1, 2004, 1, K::NoDay, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScheduleItem e;
    e.Use = true;
    e.Day = std::uint16_t(c.day);
    e.Month = std::uint16_t(c.month);
    e.Year = std::uint16_t(c.year);
    e.DayOfWeek = std::uint16_t(c.dayOfWeek);
    EXPECT_STREQ(nameOf(ScheduleKindOf(e)), nameOf(c.kind));
    EXPECT_EQ(daysIn2024(e), c.days);
  }
}
