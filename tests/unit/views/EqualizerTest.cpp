// The equalizer panel: the user's drags raise OnValueChange, code does not.
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "engine/views/EqualizerPanel.h"

namespace {
struct Change {
  int band;
  float value;
};

struct Fixture {
  EqualizerPanel panel;
  std::vector<Change> changes;
  Fixture() {
    panel.OnValueChange = [this](TSonelEqualizer* sender, int band) {
      EXPECT_EQ(sender, &panel);
      changes.push_back({band, panel.Band(band)});
    };
    panel.show();
  }
};
}  // namespace

TEST(Equalizer, DragRaisesOneChangePerNewValueOfThatBand) {
  Fixture f;
  const QPoint start = f.panel.KnobCenter(5);
  QTest::mousePress(&f.panel, Qt::LeftButton, Qt::NoModifier, start);
  for (int dy = 1; dy <= 30; ++dy) QTest::mouseMove(&f.panel, start - QPoint(0, dy));
  QTest::mouseRelease(&f.panel, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 30));

  ASSERT_FALSE(f.changes.empty());
  float previous = 0.0f;
  for (const Change& c : f.changes) {
    EXPECT_EQ(c.band, 5);
    EXPECT_GT(c.value, previous);  // each event carries a new value
    previous = c.value;
  }
  EXPECT_GT(f.panel.Band5(), 5.0f);
  EXPECT_EQ(f.panel.Band5(), f.changes.back().value);
  for (int b = 1; b <= 12; ++b)
    if (b != 5) {
      EXPECT_EQ(f.panel.Band(b), 0.0f) << b;
    }

  // Moving after the release changes nothing.
  const std::size_t count = f.changes.size();
  QTest::mouseMove(&f.panel, start + QPoint(0, 20));
  EXPECT_EQ(f.changes.size(), count);
}

TEST(Equalizer, DragStopsAtTheEndsOfTheRange) {
  Fixture f;
  const QPoint start = f.panel.KnobCenter(12);
  QTest::mousePress(&f.panel, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(&f.panel, start + QPoint(0, 200));
  QTest::mouseRelease(&f.panel, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 200));
  EXPECT_EQ(f.panel.Band12(), -15.0f);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].band, 12);
}

TEST(Equalizer, BandsSetFromCodeRaiseNothingAndKeepTheirValue) {
  Fixture f;
  f.panel.setBand(3, 45.0f / 11.0f);
  EXPECT_EQ(f.panel.Band3(), 45.0f / 11.0f);  // preset values are kept exactly
  f.panel.setBand(1, 20.0f);
  f.panel.setBand(2, -20.0f);
  EXPECT_EQ(f.panel.Band1(), 15.0f);
  EXPECT_EQ(f.panel.Band2(), -15.0f);
  EXPECT_TRUE(f.changes.empty());
  EXPECT_THROW(f.panel.setBand(13, 0.0f), std::exception);
  EXPECT_THROW(f.panel.Band(0), std::exception);
}
