#pragma once
// The editor of one schedule entry: start and stop time and one of five
// recurrences. OK hands the entry to the options dialog.
#include <QDateEdit>
#include <cstdint>

#include "platform/Forms.h"
#include "platform/skin/Skin.h"

class TUpDown;

class TfrmSchedule : public TForm {
 public:
  explicit TfrmSchedule(QWidget* parent = nullptr);

  TsuiForm* suiForm1 = nullptr;
  TUpDown *udStartH1 = nullptr, *udStartM1 = nullptr, *udStartS1 = nullptr;
  TUpDown *udStopH1 = nullptr, *udStopM1 = nullptr, *udStopS1 = nullptr;
  QLineEdit *edStartHour1 = nullptr, *edStartMinute1 = nullptr, *edStartSecond1 = nullptr;
  QLineEdit *edStopHour1 = nullptr, *edStopMinute1 = nullptr, *edStopSecond1 = nullptr;
  TsuiRadioButton *rb1 = nullptr, *rb2 = nullptr, *rb3 = nullptr, *rb4 = nullptr, *rb5 = nullptr;
  QDateEdit* DTPicker = nullptr;
  TsuiComboBox *cboxWeek = nullptr, *cboxMonth = nullptr, *cboxYear = nullptr, *cboxYearday = nullptr;
  TsuiButton* suiButton1 = nullptr;  // OK: "Add" adds, any other caption edits
  TsuiButton* suiButton2 = nullptr;  // Cancel

  void SetButtonCaption(const QString& Value);
  void SetEntry(std::uint8_t StartH, std::uint8_t StartM, std::uint8_t StartS, std::uint8_t StopH,
                std::uint8_t StopM, std::uint8_t StopS, std::uint16_t Day, std::uint16_t Month, std::uint16_t Year,
                std::uint16_t DayOfWeek);

  void rb1Click();
  void suiButton1Click();
  void suiButton2Click() { Close(); }

 private:
  void FormCreate();
};

extern TfrmSchedule* frmSchedule;
