#pragma once
// The editor of one schedule entry: start and stop time and one of five
// recurrences. OK hands the entry to the options dialog.
#include <QDateEdit>
#include <cstdint>

#include "platform/Forms.h"
#include "platform/skin/Skin.h"
#include "platform/skin/UpDown.h"
#include "ui_SetTime.h"

class TfrmSchedule : public TForm, public Ui::TfrmSchedule {
 public:
  explicit TfrmSchedule(QWidget* parent = nullptr);

  // The skin frame; the layout's controls lie in its client area.
  TsuiForm* suiForm1 = nullptr;
  // The read-only edits that show the up-downs' positions.
  QLineEdit *edStartHour1 = nullptr, *edStartMinute1 = nullptr, *edStartSecond1 = nullptr;
  QLineEdit *edStopHour1 = nullptr, *edStopMinute1 = nullptr, *edStopSecond1 = nullptr;

  void SetButtonCaption(const QString& Value);
  void SetEntry(std::uint8_t StartH, std::uint8_t StartM, std::uint8_t StartS, std::uint8_t StopH, std::uint8_t StopM,
                std::uint8_t StopS, std::uint16_t Day, std::uint16_t Month, std::uint16_t Year,
                std::uint16_t DayOfWeek);

  void rb1Click();
  void suiButton1Click();
  void suiButton2Click() { Close(); }

 private:
  void FormCreate();
};

extern TfrmSchedule* frmSchedule;
