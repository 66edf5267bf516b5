#include <gtest/gtest.h>

#include "base/GlobeVar.h"
#include "base/ScheduleCheck.h"

namespace {

TScheduleItem entry(int day, int month, int year, int dow) {
  TScheduleItem e;
  e.Use = true;
  e.Day = std::uint16_t(day);
  e.Month = std::uint16_t(month);
  e.Year = std::uint16_t(year);
  e.DayOfWeek = std::uint16_t(dow);
  return e;
}

int daysIn(int year, std::function<bool(const QDate&)> applies) {
  int n = 0;
  for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) n += applies(d) ? 1 : 0;
  return n;
}

TEST(ScheduleRule, TheFiveKinds) {
  const QDate mon(2026, 12, 21);  // a Monday
  EXPECT_TRUE(ScheduleAppliesOn(entry(0, 0, 0, 0), mon));
  EXPECT_TRUE(ScheduleAppliesOn(entry(21, 12, 2026, 0), mon));
  EXPECT_FALSE(ScheduleAppliesOn(entry(21, 12, 2025, 0), mon));
  EXPECT_TRUE(ScheduleAppliesOn(entry(0, 0, 0, 1), mon));
  EXPECT_FALSE(ScheduleAppliesOn(entry(0, 0, 0, 7), mon));
  EXPECT_TRUE(ScheduleAppliesOn(entry(0, 0, 0, 7), QDate(2026, 12, 27)));  // Sunday is 7
  EXPECT_TRUE(ScheduleAppliesOn(entry(21, 0, 0, 0), mon));
  EXPECT_TRUE(ScheduleAppliesOn(entry(21, 12, 0, 0), mon));
  EXPECT_FALSE(ScheduleAppliesOn(entry(21, 11, 0, 0), mon));

  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(0, 0, 0, 0), d); }), 365);
  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(0, 0, 0, 3), d); }), 52);
  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(15, 0, 0, 0), d); }), 12);
  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(3, 7, 0, 0), d); }), 1);
}

TEST(ScheduleRule, CombinationsThatApplyOnNoDay) {
  const TScheduleItem never[] = {
      entry(1, 1, 2004, 1),   // what a schedule file gives for missing keys
      entry(0, 0, 0, 8),      // no ninth day of the week
      entry(0, 5, 0, 0),      // month without day
      entry(0, 0, 2010, 0),   // year alone
      entry(10, 0, 2026, 0),  // day and year without month
      entry(0, 3, 2026, 0),   // month and year without day
      entry(5, 0, 0, 2),      // day of week with a day
      entry(0, 0, 2026, 2),   // day of week with a year
      entry(5, 13, 0, 0),     // no thirteenth month
  };
  for (int year : {2024, 2026})
    for (const TScheduleItem& e : never)
      EXPECT_EQ(daysIn(year, [&](const QDate& d) { return ScheduleAppliesOn(e, d); }), 0)
          << e.Day << "/" << e.Month << "/" << e.Year << " dow " << e.DayOfWeek;
}

TEST(ScheduleRule, MonthEndsAndLeapDays) {
  // The 31st only in months that have one; 29 February only in leap years.
  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(31, 0, 0, 0), d); }), 7);
  EXPECT_EQ(daysIn(2024, [](const QDate& d) { return ScheduleAppliesOn(entry(29, 2, 0, 0), d); }), 1);
  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(29, 2, 0, 0), d); }), 0);
  EXPECT_EQ(daysIn(2100, [](const QDate& d) { return ScheduleAppliesOn(entry(29, 2, 0, 0), d); }), 0);
  EXPECT_EQ(daysIn(2000, [](const QDate& d) { return ScheduleAppliesOn(entry(29, 2, 0, 0), d); }), 1);
  // A date that has passed never applies again.
  EXPECT_EQ(daysIn(2026, [](const QDate& d) { return ScheduleAppliesOn(entry(4, 10, 2004, 0), d); }), 0);
}

TEST(GlobeVar, StartStepGivesTheBuiltInDefaults) {
  GlobeVarInitialize();
  EXPECT_EQ(TGlobeVar.FSettingsFileName, QStringLiteral("MarbinCfg.ini"));
  EXPECT_EQ(TGlobeVar.FScheduleFileName, QStringLiteral("Current.cqs"));
  EXPECT_EQ(TGlobeVar.FOutputPath, QStringLiteral("/"));
  EXPECT_EQ(TGlobeVar.FConvertOutputPath, QStringLiteral("/"));
  EXPECT_EQ(TGlobeVar.FMailSubject, QStringLiteral("Share with you"));
  EXPECT_EQ(TGlobeVar.FMailBody, QStringLiteral("Hi"));
  EXPECT_EQ(TGlobeVar.FWavFreq, 0);
  EXPECT_EQ(TGlobeVar.FWmaFormat, 0);
  EXPECT_TRUE(TGlobeVar.FSchedules.empty());
  EXPECT_FALSE(TGlobeVar.FStartUse1 || TGlobeVar.FStartUse2 || TGlobeVar.FStopUse1 || TGlobeVar.FStopUse2);
  EXPECT_EQ(TGlobeVar.FStartHotkey1.KeyCode, 0);
  GlobeVarFinalize();
  EXPECT_TRUE(TGlobeVar.FMailSubject.isEmpty());
}

}  // namespace
