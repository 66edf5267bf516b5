// The entry editor shows an entry of every kind, odd values included, on the
// radio of its recurrence.
#include <QDateEdit>

#include "OptionsFixture.h"
#include "platform/skin/UpDown.h"

TEST_F(OptionsFixture, TheEditorShowsEachEntryOnTheRadioOfItsKind) {
  struct Case {
    const char* name;
    int day, month, year, dayOfWeek;
    const char* radio;
    // Items of cboxWeek, cboxMonth, cboxYear, cboxYearday; the picker's date.
    int week, monthDay, month2, yearDay;
    QDate picked;
  };
  // Before each case: "Every month" on the 6th, the lists on items 2, 5, 3
  // and 4, the picker on 2 January 2020.
  const QDate before(2020, 1, 2);
  const Case cases[] = {
      {"every day", 0, 0, 0, 0, "rb1", 2, 5, 3, 4, before},
      {"a date", 3, 2, 2031, 0, "rb2", 2, 5, 3, 4, QDate(2031, 2, 3)},
      {"30 February keeps the picker's date", 30, 2, 2030, 0, "rb2", 2, 5, 3, 4, before},
      {"Sunday", 0, 0, 0, 7, "rb3", 6, 5, 3, 4, before},
      {"a weekday above 7", 0, 0, 0, 8, "rb3", -1, 5, 3, 4, before},
      {"the 10th", 10, 0, 0, 0, "rb4", 2, 9, 3, 4, before},
      {"a day above 31", 40, 0, 0, 0, "rb4", 2, -1, 3, 4, before},
      {"31 December", 31, 12, 0, 0, "rb5", 2, 5, 11, 30, before},
      {"a month above 12", 5, 13, 0, 0, "rb5", 2, 5, -1, 4, before},
      {"a year alone changes nothing", 0, 0, 2010, 0, "rb4", 2, 5, 3, 4, before},
      {"a weekday with a day changes nothing", 5, 0, 0, 2, "rb4", 2, 5, 3, 4, before},
  };
  OpenDialog();
  TfrmSchedule& e = *frmSchedule;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.rb4->setChecked(true);
    e.cboxWeek->setCurrentIndex(2);
    e.cboxMonth->setCurrentIndex(5);
    e.cboxYear->setCurrentIndex(3);
    e.cboxYearday->setCurrentIndex(4);
    e.DTPicker->setDate(before);
    e.SetEntry(7, 8, 9, 10, 11, 12, std::uint16_t(c.day), std::uint16_t(c.month), std::uint16_t(c.year),
               std::uint16_t(c.dayOfWeek));
    QStringList on;
    for (TsuiRadioButton* r : {e.rb1, e.rb2, e.rb3, e.rb4, e.rb5})
      if (r->isChecked()) on << r->objectName();
    EXPECT_EQ(on, QStringList{QLatin1String(c.radio)});
    EXPECT_EQ(e.cboxWeek->currentIndex(), c.week);
    EXPECT_EQ(e.cboxMonth->currentIndex(), c.monthDay);
    EXPECT_EQ(e.cboxYear->currentIndex(), c.month2);
    EXPECT_EQ(e.cboxYearday->currentIndex(), c.yearDay);
    EXPECT_EQ(e.DTPicker->date(), c.picked);
    // Only the controls of the radio that is on take a choice.
    EXPECT_EQ(e.DTPicker->isEnabled(), e.rb2->isChecked());
    EXPECT_EQ(e.cboxWeek->isEnabled(), e.rb3->isChecked());
    EXPECT_EQ(e.cboxMonth->isEnabled(), e.rb4->isChecked());
    EXPECT_EQ(e.cboxYearday->isEnabled(), e.rb5->isChecked());
    EXPECT_EQ(e.edStartHour1->text() + e.edStopSecond1->text(), QStringLiteral("712"));
  }
}
