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

// A recorder as the schedule sees it: a flag and a log of what happened, with
// the schedule check of its window.
struct Recorder {
  bool recording = false;
  bool startFails = false;
  std::string log;
  TScheduleCheck check;
  TScheduleActions actions() {
    return {[this] { return recording; },
            [this] {
              recording = !startFails;
              log += 'S';
            },
            [this] {
              recording = false;
              log += 'T';
            }};
  }
  void tick(const QDateTime& now, const TScheduleList& list) { check.Tick(now, list, actions()); }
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
    r.tick(QDateTime(QDate(2026, 12, 21), c.time), list);
    EXPECT_EQ(r.log, c.log) << c.time.toString().toStdString();
  }
}

TEST(ScheduleTick, EntriesActInOrderAndOnlyOnTheirDays) {
  Recorder r;
  // Start then stop in the same tick: the stop window lies within ten seconds of the start.
  r.tick(at(8, 0, 3), {daily(8, 0, 0, 8, 0, 2)});
  EXPECT_EQ(r.log, "ST");
  EXPECT_FALSE(r.recording);

  // A stop of the first entry and a start of the second leave a recording running.
  Recorder a;
  a.recording = true;
  a.tick(at(9, 0, 0), {daily(1, 0, 0, 9, 0, 0), daily(9, 0, 0, 11, 0, 0)});
  EXPECT_EQ(a.log, "TS");
  EXPECT_TRUE(a.recording);
  // A start of the first and a stop of the second leave none.
  Recorder b;
  b.tick(at(9, 0, 0), {daily(9, 0, 0, 11, 0, 0), daily(1, 0, 0, 9, 0, 0)});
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
  c.tick(at(9, 0, 1), {off, sunday, weekday8});  // 2026-12-21 is a Monday
  EXPECT_EQ(c.log, "");
  c.tick(at(9, 0, 1, QDate(2026, 12, 27)), {sunday});
  EXPECT_EQ(c.log, "S");
}

TEST(ScheduleTick, WindowsNeverReachPastMidnight) {
  const TScheduleList list{daily(23, 59, 55, 0, 0, 0)};
  Recorder r;
  r.tick(at(23, 59, 59), list);
  EXPECT_EQ(r.log, "S");
  Recorder next;
  next.recording = true;
  next.tick(at(0, 0, 3), list);  // the stop at midnight, not a late start
  EXPECT_EQ(next.log, "T");
}

// An entry starts at most once in each start window, whatever came of the
// start: a start that failed is not tried again, and a recording that ended
// within the window (at the entry's stop time, or by the user's Stop) is not
// started anew. A window in which a recording of the user's ran starts the
// entry once that recording ends. The next day's window starts it again.
TEST(ScheduleTick, AnEntryStartsOncePerWindow) {
  struct Case {
    const char* name;
    TScheduleItem entry;
    bool startFails;
    bool recordingAtFirst;
    QTime idleFrom;  // the recording ends here, by the user's hand (null: never)
    QTime firstStart;
  };
  const Case cases[] = {
      {"a start that fails", daily(10, 0, 0, 11, 0, 0), true, false, QTime(), QTime(10, 0, 0)},
      {"an entry of eight seconds", daily(10, 0, 0, 10, 0, 8), false, false, QTime(), QTime(10, 0, 0)},
      {"a recording the user stops", daily(10, 0, 0, 11, 0, 0), false, false, QTime(10, 0, 3), QTime(10, 0, 0)},
      {"the user's recording ends in the window", daily(10, 0, 0, 11, 0, 0), false, true, QTime(10, 0, 4),
       QTime(10, 0, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    r.startFails = c.startFails;
    for (const QDate day : {QDate(2026, 12, 21), QDate(2026, 12, 22)}) {
      r.recording = c.recordingAtFirst;
      int starts = 0;
      QTime firstStart;
      for (QDateTime now(day, QTime(9, 59, 58)); now < QDateTime(day, QTime(10, 0, 14)); now = now.addMSecs(500)) {
        if (now.time() == c.idleFrom) r.recording = false;
        r.log.clear();
        r.tick(now, {c.entry});
        if (r.log.find('S') == std::string::npos) continue;
        if (starts++ == 0) firstStart = now.time();
      }
      EXPECT_EQ(starts, 1) << day.toString().toStdString();
      EXPECT_EQ(firstStart, c.firstStart) << day.toString().toStdString();
    }
  }
}

}  // namespace
