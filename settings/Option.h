#pragma once
// The options dialog: output formats, hotkeys, the schedule, automatic stops,
// output folder and naming, conversion output and mail. Its controls are the
// working copy of the settings; the settings file and TGlobeVar are filled from
// them at creation, on OK and at exit.
#include <QLabel>
#include <QStringList>

#include "platform/Forms.h"
#include "platform/skin/Skin.h"
#include "recorder/GlobeVar.h"

class QFileDialog;
class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;
class TUpDown;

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
// "Monday" .. "Sunday" and "January" .. "December".
extern const char* const WeekDayNames[7];
extern const char* const MonthNames[12];
// Characters that a file name cannot hold.
extern const char InvalidFileNameChars[9];

// The recurrence text of a schedule entry ("Every day", "Every week: Monday", ...).
QString ScheduleTagText(const TScheduleItem& Item);
// "07:05:00".
QString ScheduleTimeText(std::uint8_t H, std::uint8_t M, std::uint8_t S);

class TfrmOptions : public TForm {
 public:
  explicit TfrmOptions(QWidget* parent = nullptr);
  ~TfrmOptions() override;

  // Most entries a schedule file is read with; the rest of a longer file is left out.
  static constexpr int MaxScheduleEntries = 10000;

  TsuiForm* suiForm1 = nullptr;
  TsuiPageControl* pcOptions = nullptr;
  TsuiPageControl* pcFormats = nullptr;
  TsuiPageControl* suiPageControl1 = nullptr;
  QWidget* suiTabSheet1 = nullptr;   // "Format"
  QWidget* suiTabSheet2 = nullptr;   // "Hotkey"
  QWidget* suiTabSheet3 = nullptr;   // "Schedule"
  QWidget* suiTabSheet4 = nullptr;   // "Auto stop"
  QWidget* suiTabSheet5 = nullptr;   // "Save&&Name"
  QWidget* suiTabSheet8 = nullptr;   // "Mail"
  QWidget* suiTabSheet6 = nullptr;   // "MP3" (tab hidden)
  QWidget* suiTabSheet7 = nullptr;   // "WAV"
  QWidget* suiTabSheet9 = nullptr;   // "OGG"
  QWidget* suiTabSheet10 = nullptr;  // "WMA"
  QWidget* suiTabSheet11 = nullptr;  // "Record"
  QWidget* suiTabSheet12 = nullptr;  // "Convert"
  QWidget* Panel1 = nullptr;
  TsuiButton* btnOptionDefault = nullptr;
  TsuiButton* btnOptionOk = nullptr;
  TsuiButton* btnOptionCancel = nullptr;

  // Format
  TsuiComboBox *cboxWavFreq = nullptr, *cboxWavChannels = nullptr, *cboxWavSampleRate = nullptr;
  TsuiComboBox *cboxMP3Freq = nullptr, *cboxMP3Channels = nullptr, *cboxMP3BitRate = nullptr,
               *cboxMP3EncoderQuality = nullptr, *cboxMP3MaxBitRate = nullptr, *cboxMP3VBRQuality = nullptr;
  TsuiCheckBox *cboxVBREnable = nullptr, *cboxVBRHeader = nullptr;
  QLabel *lbMaxBitRate = nullptr, *lbVBRQuality = nullptr;
  TsuiComboBox *cboxOggFreq = nullptr, *cboxOggChannels = nullptr, *cboxOggBitRate = nullptr;
  TsuiComboBox* cboxWmaFormat = nullptr;

  // Hotkey
  QGroupBox *gbHotkey1 = nullptr, *gbHotkey2 = nullptr;
  TsuiCheckBox *cboxStart1 = nullptr, *cboxStart2 = nullptr, *cboxStop1 = nullptr, *cboxStop2 = nullptr;
  TsuiComboBox *comboxStartPre1 = nullptr, *comboxStart1 = nullptr, *comboxStartPre2 = nullptr,
               *comboxStart2 = nullptr, *comboxStopPre1 = nullptr, *comboxStop1 = nullptr,
               *comboxStopPre2 = nullptr, *comboxStop2 = nullptr;
  QLabel *lbStart1 = nullptr, *lbStart2 = nullptr, *lbStop1 = nullptr, *lbStop2 = nullptr;

  // Schedule
  QTreeWidget* listSchedule = nullptr;
  TsuiButton *btnScheduleAdd = nullptr, *btnScheduleEdit = nullptr, *btnScheduleDelete = nullptr,
             *btnScheduleClear = nullptr, *btnScheduleLoad = nullptr, *btnScheduleSave = nullptr;
  QFileDialog *OD = nullptr, *SD = nullptr;

  // Auto stop
  QGroupBox *gbAutoStop1 = nullptr, *gbAutoStop2 = nullptr;
  TsuiCheckBox *cboxStopVolume = nullptr, *cboxStopTime = nullptr;
  TUpDown *udVolumeLevel = nullptr, *udVolumeTime = nullptr, *udStopMinute = nullptr, *udStopSecond = nullptr;
  QLineEdit *edVolumeLevel = nullptr, *edVolumeTime = nullptr, *edStopMinute = nullptr, *edStopSecond = nullptr;
  QLabel *lbStopVolume1 = nullptr, *lbStopVolume2 = nullptr, *lbStopVolume3 = nullptr, *lbStopVolume4 = nullptr,
         *lbStopVolume5 = nullptr;
  QLabel *lbStopTime1 = nullptr, *lbStopTime2 = nullptr, *lbStopTime3 = nullptr;

  // Save&Name
  TsuiEdit *edOutputPath = nullptr, *edPreName = nullptr, *edPosName = nullptr;
  TsuiButton* btnOutputPath = nullptr;
  TsuiCheckBox* cboxUseDate = nullptr;
  TsuiRadioButton *rbAddNew = nullptr, *rbOverwrite = nullptr;
  TsuiRadioButton *rbSaveToAppointed = nullptr, *rbSaveToOriginal = nullptr;
  TsuiEdit* edConvertOutputPath = nullptr;
  TsuiButton* btnConvertOutputpath = nullptr;
  TsuiRadioButton *rbConvertAddNew = nullptr, *rbConvertOverwrite = nullptr;

  // Mail
  TsuiEdit* edSubject = nullptr;
  TsuiMemo* memoBody = nullptr;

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
  void AddSchedule(const QString& StartTime, const QString& StopTime, bool Use, std::uint16_t Year,
                   std::uint16_t Month, std::uint16_t Day, std::uint16_t DayOfWeek);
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
