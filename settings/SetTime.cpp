#include "settings/SetTime.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "recorder/GlobeVar.h"
#include "settings/Option.h"
#include "settings/SkinWindow.h"
#include "settings/UpDown.h"

TfrmSchedule* frmSchedule = nullptr;

namespace {

QStringList numbers(int from, int to) {
  QStringList items;
  for (int i = from; i <= to; ++i) items << QString::number(i);
  return items;
}

template <std::size_t N>
QStringList names(const char* const (&list)[N]) {
  QStringList items;
  for (const char* n : list) items << QLatin1String(n);
  return items;
}

}  // namespace

TfrmSchedule::TfrmSchedule(QWidget* parent) : TForm(parent) {
  suiForm1 = MakeSkinFrame(this, QStringLiteral("Select time:"), 343, 376);
  QWidget* c = suiForm1->ClientArea();

  auto timeRow = [&](const QString& caption, int y, int h, TUpDown*& uh, TUpDown*& um, TUpDown*& us) {
    PlaceLabel(c, caption, 12, y, 52);
    uh = new TUpDown(0, 23, h, c);
    uh->setGeometry(64, y - 1, 44, 22);
    PlaceLabel(c, QStringLiteral("hour"), 111, y, 34);
    um = new TUpDown(0, 59, 0, c);
    um->setGeometry(146, y - 1, 44, 22);
    PlaceLabel(c, QStringLiteral("minute"), 193, y, 44);
    us = new TUpDown(0, 59, 0, c);
    us->setGeometry(238, y - 1, 44, 22);
    PlaceLabel(c, QStringLiteral("second"), 285, y, 52);
  };
  timeRow(QStringLiteral("Start at:"), 20, 0, udStartH1, udStartM1, udStartS1);
  timeRow(QStringLiteral("Stop at:"), 56, 1, udStopH1, udStopM1, udStopS1);
  edStartHour1 = udStartH1->Edit();
  edStartMinute1 = udStartM1->Edit();
  edStartSecond1 = udStartS1->Edit();
  edStopHour1 = udStopH1->Edit();
  edStopMinute1 = udStopM1->Edit();
  edStopSecond1 = udStopS1->Edit();

  // The five recurrences are one group: siblings under the same parent.
  auto radio = [&](const QString& text, int x, int y) {
    auto* r = new TsuiRadioButton(c);
    r->setText(text);
    r->setGeometry(x, y, 150, 20);
    return r;
  };
  rb1 = radio(QStringLiteral("Every day"), 16, 100);
  rb2 = radio(QStringLiteral("Special date"), 176, 100);
  rb3 = radio(QStringLiteral("Every week"), 16, 170);
  rb4 = radio(QStringLiteral("Every month"), 176, 170);
  rb5 = radio(QStringLiteral("Every year"), 16, 240);
  rb1->setChecked(true);

  DTPicker = new QDateEdit(c);
  DTPicker->setDisplayFormat(QLocale::system().dateFormat(QLocale::LongFormat));
  DTPicker->setCalendarPopup(true);
  DTPicker->setGeometry(176, 124, 160, 22);
  DTPicker->setEnabled(false);
  cboxWeek = PlaceCombo(c, names(WeekDayNames), 0, 16, 194, 140);
  cboxMonth = PlaceCombo(c, numbers(1, 31), 0, 176, 194, 140);
  cboxYear = PlaceCombo(c, names(MonthNames), 0, 16, 264, 140);
  cboxYearday = PlaceCombo(c, numbers(1, 31), 0, 176, 264, 140);
  for (QWidget* w : std::initializer_list<QWidget*>{cboxWeek, cboxMonth, cboxYear, cboxYearday}) w->setEnabled(false);

  suiButton1 = new TsuiButton(c);
  suiButton1->setText(QStringLiteral("Add"));
  suiButton1->setGeometry(80, 330, 80, 27);
  suiButton2 = new TsuiButton(c);
  suiButton2->setText(QStringLiteral("Cancel"));
  suiButton2->setGeometry(184, 330, 80, 27);

  for (TsuiRadioButton* r : {rb1, rb2, rb3, rb4, rb5}) connect(r, &TsuiRadioButton::Click, this, [this] { rb1Click(); });
  connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
  connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
  RunCreate([this] { FormCreate(); });
}

void TfrmSchedule::FormCreate() { DTPicker->setDateTime(QDateTime::currentDateTime()); }

void TfrmSchedule::SetButtonCaption(const QString& Value) { suiButton1->setText(Value); }

void TfrmSchedule::rb1Click() {
  for (QWidget* w : std::initializer_list<QWidget*>{DTPicker, cboxWeek, cboxMonth, cboxYear, cboxYearday})
    w->setEnabled(false);
  if (rb2->isChecked()) DTPicker->setEnabled(true);
  if (rb3->isChecked()) cboxWeek->setEnabled(true);
  if (rb4->isChecked()) cboxMonth->setEnabled(true);
  if (rb5->isChecked()) {
    cboxYear->setEnabled(true);
    cboxYearday->setEnabled(true);
  }
}

void TfrmSchedule::SetEntry(std::uint8_t StartH, std::uint8_t StartM, std::uint8_t StartS, std::uint8_t StopH,
                            std::uint8_t StopM, std::uint8_t StopS, std::uint16_t Day, std::uint16_t Month,
                            std::uint16_t Year, std::uint16_t DayOfWeek) {
  udStartH1->setPosition(StartH);
  udStartM1->setPosition(StartM);
  udStartS1->setPosition(StartS);
  udStopH1->setPosition(StopH);
  udStopM1->setPosition(StopM);
  udStopS1->setPosition(StopS);
  const int y = Year, m = Month, d = Day, w = DayOfWeek;
  if (y == 0 && m == 0 && d == 0 && w == 0) {
    rb1->setChecked(true);
  } else if (y != 0 && m != 0 && d != 0 && w == 0) {
    rb2->setChecked(true);
    DTPicker->setDate(QDate(y, m, d));
  } else if (y == 0 && m == 0 && d == 0) {
    rb3->setChecked(true);
    cboxWeek->setCurrentIndex(w - 1);
  } else if (y == 0 && m == 0 && d != 0 && w == 0) {
    rb4->setChecked(true);
    cboxMonth->setCurrentIndex(d - 1);
  } else if (y == 0 && m != 0 && d != 0 && w == 0) {
    rb5->setChecked(true);
    cboxYear->setCurrentIndex(m - 1);
    cboxYearday->setCurrentIndex(d - 1);
  }
}

void TfrmSchedule::suiButton1Click() {
  auto text = [](const TUpDown* h, const TUpDown* m, const TUpDown* s) {
    return ScheduleTimeText(std::uint8_t(h->Position()), std::uint8_t(m->Position()), std::uint8_t(s->Position()));
  };
  const QString startTime = text(udStartH1, udStartM1, udStartS1);
  const QString stopTime = text(udStopH1, udStopM1, udStopS1);
  std::uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;
  if (rb2->isChecked()) {
    const QDate date = DTPicker->date();
    year = std::uint16_t(date.year());
    month = std::uint16_t(date.month());
    day = std::uint16_t(date.day());
  } else if (rb3->isChecked()) {
    dayOfWeek = std::uint16_t(cboxWeek->currentIndex() + 1);
  } else if (rb4->isChecked()) {
    day = std::uint16_t(cboxMonth->currentIndex() + 1);
  } else if (rb5->isChecked()) {
    month = std::uint16_t(cboxYear->currentIndex() + 1);
    day = std::uint16_t(cboxYearday->currentIndex() + 1);
  }
  if (suiButton1->text() == QLatin1String("Add"))
    frmOptions->AddSchedule(startTime, stopTime, true, year, month, day, dayOfWeek);
  else
    frmOptions->UpdateSelectedSchedule(startTime, stopTime, year, month, day, dayOfWeek);
  Close();
}
