#pragma once
// The main window: record lines and volumes, recording with its record list,
// the menu and tool-bar commands, playback of the record list.
#include <QDateTime>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/AutoStop.h"
#include "base/GlobeVar.h"
#include "base/HotkeyDetect.h"
#include "base/ScheduleCheck.h"
#include "base/WindowLinks.h"
#include "controls/Controls.h"
#include "platform/Forms.h"
#include "platform/Thread.h"
#include "platform/skin/Skin.h"
#include "ui_Main.h"

class TfrmMain : public TForm, public Ui::TfrmMain, public IRecorderLink {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Called by the player window: moves the playback volume without sending it back.
  void SetVolumeFromPlayer(int Value) override;
  void SetMuteFromPlayer(bool Muted) override;
  QStringList RecordedFiles() const override;
  void ShowRecorder() override { Show(); }

  // ---- start-up and shutdown
  void FormCreate();
  void FormShow() override;
  void FormCloseQuery(bool& CanClose) override;
  void FormClose() override;
  void FormDestroy();
  void muExitClick();
  void tbRecordVolumeChange();
  void tbPlaybackVolumeChange();
  void cboxMuteClick();
  void comboxSourceChange();
  void tbRecordVolumeEnter();

  // ---- recording
  void StartRecording();
  QString StartRecorder();
  void StopDevices();
  void btnStopClick();
  void btnPauseClick();
  void PauseRecording();
  void ResumeRecording();
  void btnRecordClick();
  void muRecordClick();
  void btnMailClick();
  void muMailClick();
  void muStopClick();
  void muPauseClick();
  void tmSizeTimer();
  void cboxRNoiseClick();
  void RecorderEndBlockRecord(TAudioRecord* ASender, int nBlock);
  void RecorderTimer(TAudioRecord* ASender, int CurrentSamples, int LevelLeft, int LevelRight);
  void RecorderError(TAudioRecord* ASender, TOleEnum Code);
  void FileError(TAudioFile* ASender, TOleEnum Code);
  void PlayerError(TAudioPlayer* ASender, TOleEnum Code);

  // ---- commands that lead elsewhere
  void btnOptionClick();
  void submuWAVClick();
  void submuOGGClick();
  void submuWMAClick();
  void muHotkeyClick();
  void muScheduleClick();
  void muAutoStopClick();
  void muSaveNameClick();
  void muMail1Click();
  void btnFolderClick();
  void muFolderClick();
  void btnHelpClick();
  void muHelp1Click();
  void btnPlayerClick();
  void muHomeClick();

  // ---- playback of the record list
  void lvRecordListChanging(bool& AllowChange);
  void lvRecordListClick();
  void btnPlayClick();
  void muPlayClick();
  void tbPlaybackProgressMouseUp();
  void PlayerRequestOnLoadBlock(TAudioPlayer* Sender);
  void PlayerEndBlockPlay(TAudioPlayer* Sender);
  void PlayerEndPlay(TAudioPlayer* Sender);
  void PlayerTimer(TAudioPlayer* ASender, int CurrentSamples, int LevelLeft, int LevelRight);
  void PlayFile(const QString& Path);
  void StopPlayback();
  void FeedPlayer();
  void PausePlayback();
  void ResumePlayback();

  // ---- hotkeys and the schedule
  void tmScheduleTimer();
  void WMHotkeyDetected(TMessageEvent& Message);

  // Read by the player window.
  bool Recording() const override { return FRecording; }
  bool Playing() const { return FPlaying; }
  int PlayingIndex() const { return FPlayingIndex; }
  int PlayedBase() const { return FPlayedBase; }

  // What the window works with, open to the tests that drive it.
  TAudioRecord* Recorder() const { return FRecorder; }
  TAudioPlayer* Player() const { return FPlayer; }
  TAudioFile* RecordFile() const { return FRecordFile; }
  TAudioFile* PlaybackFile() const { return FPlaybackFile; }
  TAudioVisualization* Visualization() const { return FVisualization; }
  TSonelAmpBar* LevelLeft() const { return FLevelLeft; }
  TSonelAmpBar* LevelRight() const { return FLevelRight; }
  const std::vector<int>& SourceLines() const { return FSourceLines; }
  QString RecordFileName() const { return FRecordFileName; }
  bool Shown() const { return FShown; }
  bool Paused() const { return FPaused; }
  bool MailAfterStop() const { return FMailAfterStop; }
  int PlaybackLine() const { return FPlaybackLine; }
  int ImageIndex(QToolButton* button) const;

  // The clocks the window reads; tests may replace them to script time.
  std::function<QDateTime()> NowClock = [] { return QDateTime::currentDateTime(); };
  std::function<std::int64_t()> TickClock;

  QTimer* tmSize = nullptr;
  QTimer* tmSchedule = nullptr;
  TsuiFileTheme suiFileTheme2;
  TImageList imglistMenu;
  TImageList imglistToolbar;

 signals:
  // The window has closed: the program's loop ends.
  void Closed();

 protected:
  void WndMessage(TMessageEvent& Message) override;

 private:
  void InitPlaybackVolume();
  void FillRecordSources();
  std::int64_t Tick() const;
  void SetImageIndex(QToolButton* button, int index);
  void SetNoiseFilters();
  void ShowOptionsOn(TOptionsPage Page);
  QTreeWidgetItem* LastRow() const;
  std::int64_t RecordFileSize() const;
  void CloseRecordFileHandle();
  void SetRowStatus(int Index, const QString& Text);
  // Pause and its menu item up, without the Pause handler.
  void ReleasePauseButton();

  TAutoStop FAutoStop;
  TScheduleCheck FScheduleCheck;
  bool FListChangeAllowed = false;
  std::int64_t FRecordStartTick = 0;
  QDateTime FRecordStartTime;
  QString FRecordFileName;
  int FRecordFileHandle = -1;
  bool FPlaying = false;
  int FPlayingIndex = 0;
  int FPlayedBase = 0;
  int FBlockSize = 0;
  bool FPaused = false;
  bool FShown = false;
  int FPlaybackLine = 0;
  std::vector<int> FSourceLines;
  TAudioRecord* FRecorder = nullptr;
  TAudioFile* FPlaybackFile = nullptr;
  TAudioFile* FRecordFile = nullptr;
  TAudioInformation* FInformation = nullptr;
  TAudioPlayer* FPlayer = nullptr;
  TAudioVisualization* FVisualization = nullptr;
  TSonelAmpBar* FLevelLeft = nullptr;
  TSonelAmpBar* FLevelRight = nullptr;
  TWMAFile* FWmaFile = nullptr;
  THotkeyDetector* FHotkeyDetector = nullptr;
  std::unique_ptr<TModulePreload> FModulePreload;
  bool FVolumeFromPlayer = false;
  bool FMailAfterStop = false;
  bool FRecording = false;
};

extern TfrmMain* frmMain;
