#pragma once
// The options dialog: output formats, hotkeys, the schedule, automatic stops,
// output folder and naming, conversion output and mail. Its controls are the
// working copy of the settings; the settings file and TGlobeVar are filled from
// them at creation, on OK and at exit.
#include "base/GlobeVar.h"
#include "base/WindowLinks.h"
#include "platform/Forms.h"
#include "platform/skin/Skin.h"
#include "platform/skin/UpDown.h"
#include "settings/ScheduleFile.h"
#include "ui_Option.h"

class QFileDialog;
class QTreeWidgetItem;

// The values the dialog had when it was shown.
struct TOptionsSnapshot {
  int WavFreq = 0, WavChannels = 0, WavSampleRate = 0;
  int MP3Freq = 0, MP3Channels = 0, MP3EncoderQuality = 0, MP3BitRate = 0, MP3MaxBitRate = 0, MP3VBRQuality = 0;
  bool VBRHeader = false, VBREnable = false;
  int OggFreq = 0, OggChannels = 0, OggBitRate = 0, WmaFormat = 0;
  int StartPre1 = 0, Start1 = 0, StartPre2 = 0, Start2 = 0, StopPre1 = 0, Stop1 = 0, StopPre2 = 0, Stop2 = 0;
  bool StartUse1 = false, StartUse2 = false, StopUse1 = false, StopUse2 = false;
  TScheduleList Schedule;
  int VolumeLevel = 0, VolumeTime = 0, StopMinute = 0, StopSecond = 0;
  bool StopVolume = false, StopTime = false;
  QString OutputPath, PreName, PosName;
  bool UseDate = false, Overwrite = false, SaveToOriginal = false;
  QString ConvertOutputPath;
  bool ConvertOverwrite = false;
  QString Subject, Body;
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
};

extern TfrmOptions* frmOptions;
