#include "settings/SetTime.h"

#include <QDateTime>
#include <QLocale>

#include "base/ScheduleCheck.h"
#include "platform/skin/SkinWindow.h"
#include "settings/Option.h"
#include "settings/ScheduleText.h"

TfrmSchedule* frmSchedule = nullptr;

TfrmSchedule::TfrmSchedule(QWidget* parent) : TForm(parent) {
  suiForm1 = MakeSkinFrame(this, QStringLiteral("Select time:"), 343, 376);
  setupUi(suiForm1->ClientArea());
  DTPicker->setDisplayFormat(QLocale::system().dateFormat(QLocale::LongFormat));
  edStartHour1 = udStartH1->Edit();
  edStartMinute1 = udStartM1->Edit();
  edStartSecond1 = udStartS1->Edit();
  edStopHour1 = udStopH1->Edit();
  edStopMinute1 = udStopM1->Edit();
  edStopSecond1 = udStopS1->Edit();

  for (TsuiRadioButton* r : {rb1, rb2, rb3, rb4, rb5})
    connect(r, &TsuiRadioButton::Click, this, [this] { rb1Click(); });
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
  TScheduleItem entry;
  entry.Day = Day;
  entry.Month = Month;
  entry.Year = Year;
  entry.DayOfWeek = DayOfWeek;
  // A value beyond its list leaves the list without a chosen item, a date that
  // is none leaves the picker as it was.
  switch (ScheduleKindOf(entry)) {
    case TScheduleKind::EveryDay: rb1->setChecked(true); break;
    case TScheduleKind::OneDate:
      rb2->setChecked(true);
      DTPicker->setDate(QDate(Year, Month, Day));
      break;
    case TScheduleKind::Weekly:
      rb3->setChecked(true);
      cboxWeek->setCurrentIndex(DayOfWeek - 1);
      break;
    case TScheduleKind::Monthly:
      rb4->setChecked(true);
      cboxMonth->setCurrentIndex(Day - 1);
      break;
    case TScheduleKind::Yearly:
      rb5->setChecked(true);
      cboxYear->setCurrentIndex(Month - 1);
      cboxYearday->setCurrentIndex(Day - 1);
      break;
    case TScheduleKind::NoDay: break;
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
