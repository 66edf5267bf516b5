#pragma once
// The options dialog: output formats, hotkeys, the schedule, automatic stops,
// output folder and naming, conversion output and mail. Its controls are the
// working copy of the settings; the settings file (SettingsFile), the default
// schedule file (ScheduleFile) and TGlobeVar are filled from them at creation,
// on OK and at exit.
#include <functional>

#include "base/GlobeVar.h"
#include "base/WindowLinks.h"
#include "platform/Forms.h"
#include "platform/skin/Skin.h"
#include "platform/skin/UpDown.h"
#include "settings/ScheduleFile.h"
#include "settings/SettingsFile.h"
#include "ui_Option.h"

class QFileDialog;
class QTreeWidgetItem;

// What the dialog showed when it was shown.
struct TOptionsSnapshot {
  TSettingsValues Settings;
  TScheduleList Schedule;
};

// WMA profile codes by item of cboxWmaFormat.
extern const int WmaFormatCodes[15];
// Modifier1 and Modifier2 by item of a modifier list.
extern const int HotkeyModifierCodes[7][2];
// KeyCode by item of a key list.
extern const int HotkeyKeyCodes[59];
// Characters that a file name cannot hold.
extern const char InvalidFileNameChars[9];

class TfrmOptions : public TForm, public Ui::TfrmOptions, public IOptionsLink {
 public:
  int ShowOptionsOn(TOptionsPage Page) override;
  explicit TfrmOptions(QWidget* parent = nullptr);
  ~TfrmOptions() override;

  // Most entries a schedule file is read with, unless the file holds keys of more.
  static constexpr int MaxScheduleEntries = MaxDefaultScheduleEntries;

  // The skin frame; the layout's controls lie in its client area.
  TsuiForm* suiForm1 = nullptr;
  // The schedule file dialogs, made when first opened.
  QFileDialog *OD = nullptr, *SD = nullptr;
  // The read-only edits that show the up-downs' positions.
  QLineEdit *edVolumeLevel = nullptr, *edVolumeTime = nullptr, *edStopMinute = nullptr, *edStopSecond = nullptr;

  void SnapshotSettings();
  void RestoreSettings();
  void UpdateHotkeyControls();
  void UpdateAutoStopControls();
  void UpdateVbrControls();

  void SaveSettings();
  void LoadSettings();
  void LoadDefaults();

  void GetWavFormat(std::int32_t& Freq, std::int32_t& Channels, std::int32_t& Bits);
  void GetOggFormat(std::int32_t& Freq, std::int32_t& Channels, std::int32_t& BitRate);
  void GetWmaFormat(std::int32_t& Format);
  void GetHotkeys();
  void GetAutoStop(std::int32_t& VolumeLevel, std::int32_t& VolumeTime, std::int32_t& TimeMinute,
                   std::int32_t& TimeSecond, bool& VolumeStop, bool& TimeStop);
  void GetOutputNaming(QString& OutputPath, QString& PreName, QString& PosName, bool& UseDate, bool& Overwrite);
  void GetConvertOutput(QString& ConvertOutputPath, bool& SaveToOriginal, bool& Overwrite);
  void GetMail(QString& Subject, QString& Body);
  // Copies the controls into TGlobeVar in the fixed order.
  void ApplySettings();

  // Schedule page.
  void AddSchedule(const QString& StartTime, const QString& StopTime, bool Use, std::uint16_t Year, std::uint16_t Month,
                   std::uint16_t Day, std::uint16_t DayOfWeek);
  void UpdateSelectedSchedule(const QString& StartTime, const QString& StopTime, std::uint16_t Year,
                              std::uint16_t Month, std::uint16_t Day, std::uint16_t DayOfWeek);
  void ApplySchedule();
  void SaveScheduleFile(const QString& FileName);
  void LoadScheduleFile(const QString& FileName);
  const TScheduleList& WorkingSchedule() const { return FWorkingSchedule; }

  // Handlers.
  void btnOptionOkClick();
  void btnOptionCancelClick() { Close(); }
  void btnOptionDefaultClick() { LoadDefaults(); }
  void btnOutputPathClick() { ChooseFolder(edOutputPath); }
  void btnConvertOutputpathClick() { ChooseFolder(edConvertOutputPath); }
  void btnScheduleAddClick();
  void btnScheduleEditClick();
  void btnScheduleDeleteClick();
  void btnScheduleClearClick();
  void btnScheduleSaveClick();
  void btnScheduleLoadClick();
  void listScheduleColumnClick(int Column);
  // Saves at exit; an error is shown and the end goes on.
  void FormDestroy();

 protected:
  void FormShow() override;
  void FormClose() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QFileDialog* ScheduleFileDialog(bool save);
  void FormCreate();
  void BuildLayout();
  QString SettingsFilePath() const;
  QString ScheduleFilePath() const;
  // The default schedule file into the list; what keeps it from being read
  // is shown, and the start goes on without it.
  void LoadDefaultScheduleFile();
  // The settings as the controls hold them, and back into the controls
  // section by section; ShowSchedule, when given, runs between the hotkeys and
  // the automatic stops.
  TSettingsValues SettingsOfControls();
  void ShowSettings(const TSettingsValues& Values, const std::function<void()>& ShowSchedule);
  void ChooseFolder(TsuiEdit* Edit);
  void cboxStopVolumeClick();
  void cboxStopTimeClick();
  QTreeWidgetItem* MakeScheduleRow(const TScheduleItem& Item, const QString& StartTime, const QString& StopTime);
  void RebuildScheduleRows();
  void TakeUseFromRows();
  int SelectedRow() const;

  TOptionsSnapshot FSnapshot;
  int FSortColumn = 0;
  bool FOkPressed = false;
  TScheduleList FWorkingSchedule;
  bool FDestroyed = false;
  // The file could not be read, or not whole, at start: the saves of this run
  // leave it as it is.
  bool FSettingsFileKept = false, FScheduleFileKept = false;
};

extern TfrmOptions* frmOptions;
