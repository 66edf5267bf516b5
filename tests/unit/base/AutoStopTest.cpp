// The automatic stops of a recording, event by event with scripted ticks.
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoStop.h"

namespace {

struct Event {
  int left, right;
  std::int64_t tick;
  bool stop;  // the silence stop answers "stop now"
};

TEST(AutoStop, SilenceStopsAfterItsTimeAtOrBelowTheLevel) {
  struct Case {
    const char* name;
    bool on;
    int level, seconds;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"levels 3 and 4 average 3: quiet", true, 3, 1, {{3, 4, 100, false}, {3, 4, 1099, false}, {3, 4, 1100, true}}},
      {"levels 3 and 5 average 4: the stretch starts again",
       true,
       3,
       1,
       {{3, 4, 100, false}, {3, 5, 700, false}, {3, 4, 1300, false}, {3, 4, 2299, false}, {0, 0, 2300, true}}},
      {"timed from the first quiet event, not the last loud one",
       true,
       10,
       2,
       {{90, 90, 100, false}, {0, 0, 1000, false}, {0, 0, 2999, false}, {0, 0, 3000, true}}},
      {"no time: the second quiet event in a row",
       true,
       3,
       0,
       {{50, 50, 10, false}, {0, 0, 10, false}, {0, 0, 10, true}}},
      {"asked again after a stop: still quiet", true, 3, 0, {{0, 0, 10, false}, {0, 0, 20, true}, {0, 0, 30, true}}},
      {"loud never stops", true, 3, 0, {{90, 90, 10, false}, {90, 90, 5000, false}, {4, 4, 90000, false}}},
      {"the mean drops its half", true, 3, 0, {{4, 3, 10, false}, {0, 7, 20, true}}},
      {"level 0: a mean of 1 is loud, of 0 quiet",
       true,
       0,
       0,
       {{2, 0, 10, false}, {1, 0, 20, false}, {0, 1, 30, true}}},
      {"a stretch begun at tick 0 begins again at the next quiet event",
       true,
       3,
       5,
       {{0, 0, 0, false}, {0, 0, 5000, false}, {0, 0, 9999, false}, {0, 0, 10000, true}}},
      {"off: never", false, 100, 0, {{0, 0, 10, false}, {0, 0, 20, false}, {0, 0, 100000, false}}},
  };
  for (const Case& c : cases) {
    TGlobeVarState s;
    s.FVolumeStop = c.on;
    s.FVolumeLevel = c.level;
    s.FVolumeTime = c.seconds;
    // The time stop plays no part.
    s.FTimeStop = true;
    TAutoStop stop;
    for (size_t i = 0; i < c.events.size(); ++i) {
      const Event& e = c.events[i];
      EXPECT_EQ(stop.SilenceStop(s, e.left, e.right, e.tick), e.stop) << c.name << ", event " << i;
    }
  }
}

TEST(AutoStop, ANewRecordingStartsWithoutAQuietStretch) {
  TGlobeVarState s;
  s.FVolumeStop = true;
  s.FVolumeLevel = 3;
  s.FVolumeTime = 1;
  TAutoStop stop;
  EXPECT_FALSE(stop.SilenceStop(s, 0, 0, 100));
  stop.Restart();
  EXPECT_FALSE(stop.SilenceStop(s, 0, 0, 5000));  // the earlier quiet event no longer counts
  EXPECT_FALSE(stop.SilenceStop(s, 0, 0, 5999));
  EXPECT_TRUE(stop.SilenceStop(s, 0, 0, 6000));
  // Off in between: the stretch is neither ended nor timed.
  stop.Restart();
  EXPECT_FALSE(stop.SilenceStop(s, 0, 0, 7000));
  s.FVolumeStop = false;
  EXPECT_FALSE(stop.SilenceStop(s, 90, 90, 7500));
  s.FVolumeStop = true;
  EXPECT_TRUE(stop.SilenceStop(s, 0, 0, 8000));
}

TEST(AutoStop, TimeStopsOnceMoreThanTheLimitHasPassed) {
  struct Case {
    const char* name;
    bool on;
    int minute, second;
    std::int64_t elapsed;
    bool stop;
  };
  const Case cases[] = {
      {"at the limit: not yet", true, 0, 2, 2000, false},
      {"just past the limit", true, 0, 2, 2001, true},
      {"zero limit, no time passed", true, 0, 0, 0, false},
      {"zero limit, any time passed", true, 0, 0, 1, true},
      {"minutes count sixty seconds", true, 1, 1, 61000, false},
      {"past a minute and a second", true, 1, 1, 61001, true},
      {"long limits do not overflow", true, 1000000, 0, 60000000000, false},
      {"past a long limit", true, 1000000, 0, 60000000001, true},
      {"off: never", false, 0, 0, 1000000, false},
  };
  for (const Case& c : cases) {
    TGlobeVarState s;
    s.FTimeStop = c.on;
    s.FTimeMinute = c.minute;
    s.FTimeSecond = c.second;
    // The silence stop plays no part.
    s.FVolumeStop = true;
    EXPECT_EQ(TAutoStop::TimeStop(s, c.elapsed), c.stop) << c.name;
  }
}

}  // namespace
