#include <gtest/gtest.h>

#include "base/ScheduleCheck.h"

namespace {

TScheduleItem daily(int sh, int sm, int ss, int eh, int em, int es) {
  TScheduleItem e;
  e.Use = true;
  e.StartH = std::uint8_t(sh), e.StartM = std::uint8_t(sm), e.StartS = std::uint8_t(ss);
  e.StopH = std::uint8_t(eh), e.StopM = std::uint8_t(em), e.StopS = std::uint8_t(es);
  return e;
}

// A recorder as the schedule sees it: a flag and a log of what happened.
struct Recorder {
  bool recording = false;
  std::string log;
  TScheduleActions actions() {
    return {[this] { return recording; },
            [this] {
              recording = true;
              log += 'S';
            },
            [this] {
              recording = false;
              log += 'T';
            }};
  }
};

QDateTime at(int h, int m, int s, QDate d = QDate(2026, 12, 21)) { return QDateTime(d, QTime(h, m, s)); }

TEST(ScheduleTick, StartAndStopWindowsCoverElevenSeconds) {
  const TScheduleList list{daily(10, 0, 0, 10, 30, 0)};
  struct Case {
    QTime time;
    bool recording;
    const char* log;
  };
  const Case cases[] = {
      {QTime(9, 59, 59), false, ""},  {QTime(10, 0, 0), false, "S"},   {QTime(10, 0, 7), false, "S"},
      {QTime(10, 0, 10), false, "S"}, {QTime(10, 0, 11), false, ""},   {QTime(10, 0, 5), true, ""},
      {QTime(10, 30, 0), true, "T"},  {QTime(10, 30, 10), false, "T"},  // Stop runs without a recording too
      {QTime(10, 30, 11), true, ""},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.recording = c.recording;
    RunScheduleTick(QDateTime(QDate(2026, 12, 21), c.time), list, r.actions());
    EXPECT_EQ(r.log, c.log) << c.time.toString().toStdString();
  }
}

TEST(ScheduleTick, EntriesActInOrderAndOnlyOnTheirDays) {
  Recorder r;
  // Start then stop in the same tick: the stop window lies within ten seconds of the start.
  RunScheduleTick(at(8, 0, 3), {daily(8, 0, 0, 8, 0, 2)}, r.actions());
  EXPECT_EQ(r.log, "ST");
  EXPECT_FALSE(r.recording);

  // A stop of the first entry and a start of the second leave a recording running.
  Recorder a;
  a.recording = true;
  RunScheduleTick(at(9, 0, 0), {daily(1, 0, 0, 9, 0, 0), daily(9, 0, 0, 11, 0, 0)}, a.actions());
  EXPECT_EQ(a.log, "TS");
  EXPECT_TRUE(a.recording);
  // A start of the first and a stop of the second leave none.
  Recorder b;
  RunScheduleTick(at(9, 0, 0), {daily(9, 0, 0, 11, 0, 0), daily(1, 0, 0, 9, 0, 0)}, b.actions());
  EXPECT_EQ(b.log, "ST");
  EXPECT_FALSE(b.recording);

  // Off entries and entries for other days do nothing.
  TScheduleItem off = daily(9, 0, 0, 9, 5, 0);
  off.Use = false;
  TScheduleItem sunday = daily(9, 0, 0, 9, 5, 0);
  sunday.DayOfWeek = 7;
  TScheduleItem weekday8 = daily(9, 0, 0, 9, 5, 0);
  weekday8.DayOfWeek = 8;
  Recorder c;
  RunScheduleTick(at(9, 0, 1), {off, sunday, weekday8}, c.actions());  // 2026-12-21 is a Monday
  EXPECT_EQ(c.log, "");
  RunScheduleTick(at(9, 0, 1, QDate(2026, 12, 27)), {sunday}, c.actions());
  EXPECT_EQ(c.log, "S");
}

TEST(ScheduleTick, WindowsNeverReachPastMidnight) {
  const TScheduleList list{daily(23, 59, 55, 0, 0, 0)};
  Recorder r;
  RunScheduleTick(at(23, 59, 59), list, r.actions());
  EXPECT_EQ(r.log, "S");
  Recorder next;
  next.recording = true;
  RunScheduleTick(at(0, 0, 3), list, next.actions());  // the stop at midnight, not a late start
  EXPECT_EQ(next.log, "T");
}

}  // namespace
