#pragma once
// The player window: a folder tree, the play list of the folder's sound files,
// playback with the level display and the equalizer, the file operations on the
// list and conversion on a thread of its own.
#include <QSet>
#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "base/WindowLinks.h"
#include "controls/Controls.h"
#include "platform/Forms.h"
#include "platform/skin/FileViews.h"
#include "platform/skin/Skin.h"
#include "ui_Player.h"

class QFileSystemModel;
class QMenu;
class QAction;
class QSplitter;
class QToolButton;
class QPushButton;
class TConvertor;
class TThread;

// The state of a play-list row, kept as that many blanks in front of its Duration text.
enum TPlayRowState : std::uint8_t { psIdle = 0, psPlaying = 1, psConverting = 3, psRecorded = 4 };

// Posted by the conversion thread after each block: lParam the percent done.
constexpr UINT WM_CONVERTPROGRESS = WM_USER + 1;

class TfrmPlayer : public TForm, public Ui::TfrmPlayer, public IPlayerLink {
 public:
  explicit TfrmPlayer(QWidget* parent = nullptr);
  ~TfrmPlayer() override;

  // ---- the window and its list
  void FormCreate();
  void FormShow() override;
  // Against the main window's recordings as ReadRecordedFiles last read them:
  // the listing reads them before it starts and after each turn of the
  // window's messages, not once per file.
  bool IsInRecordList(const QString& Path) const;
  bool IsBeingRecorded(const QString& Path) const;
  void ReadRecordedFiles();
  void ListFolder();
  void STVClick();
  void STVChanging(bool& AllowChange);
  // Sorts the list by FSortColumn; More are rows not in it yet, sorted in with the others.
  void SortPlayList(const QList<QTreeWidgetItem*>& More = {});
  void lvPlayListColumnClick(int Column);
  int lvPlayListCompare(QTreeWidgetItem* Item1, QTreeWidgetItem* Item2) const;
  // The text a row is sorted by in the chosen column.
  QString SortKeyOf(const QTreeWidgetItem* Item) const;
  // A finished recording of the main window, or a converted file.
  void AddFileToPlayList(const QString& Path, bool Recorded) override;
  void ShowPlayer() override { Show(); }
  void btnFolderClick();
  void btnReorderClick();
  void btnOptionClick();
  void btnHelpClick();
  void btnHomeClick();

  // ---- playback, level display, equalizer, volume and mute
  void btnPlayClick();
  void btnPauseClick();
  void btnStopClick() { StopPlayback(); }
  void PlayFile(const QString& Path);
  void StopPlayback();
  void FeedPlayer(int Count);
  void PausePlayback();
  void ResumePlayback();
  void APTimer(int CurrentSamples);
  void tbPlaybackProgressMouseUp();
  void tbPlaybackVolumeChange();
  void cboxMuteClick();
  void cboxEQClick();
  void AEValueChange();
  void sbtnFlatClick();
  void sbtnMode1Click(QObject* Sender);
  void ApplyEqPreset(std::uint8_t N);
  void rbDisplayModeClick(int K);
  void InitPlaybackVolume();
  // The main window's playback volume moved.
  void SetVolumeFromMain(int Value) override;
  void SetMuteFromMain(bool Muted) override {
    if (cboxMute) cboxMute->setChecked(Muted);
  }

  // ---- file operations
  void popMenuConvertPopup();
  void GetRowInfo(QTreeWidgetItem* Item, QString& Format, int& State) const;
  void BeginRename();
  bool lvPlayListEditing(QTreeWidgetItem* Item);
  void lvPlayListEdited(QTreeWidgetItem* Item, QString& S);
  void DeleteSelectedFile();
  void MailSelectedFile();

  // ---- conversion
  void StartConversion(const QString& Target);
  void CancelConversion();
  bool ConversionAllowsClose() override;
  void ConvertorTerminate(TThread* Sender);
  void WMConvertProgress(TMessageEvent& Message);
  void muConvertClick(const QString& Target);

  // What the window works with, open to the tests that drive it.
  int PlayingIndex() const { return FPlayingIndex; }
  int ConvertingIndex() const { return FConvertingIndex; }
  QString FolderPath() const { return FFolderPath; }
  int SortColumn() const { return FSortColumn; }
  bool Listing() const { return FListing; }
  bool Shown() const { return FShown; }
  int BlockSize() const { return FBlockSize; }
  int BlockFactor() const { return FBlockFactor; }
  std::int64_t TotalSamples() const { return FTotalSamples; }
  int PlayedBase() const { return FPlayedBase; }
  QString SelectedFile() const { return FSelectedFile; }
  QString ConvertOutFile() const { return FConvertOutFile; }
  bool ConversionRunning() const { return FConvertor != nullptr; }
  const TConvertor* Convertor() const { return FConvertor; }
  static const std::array<std::array<float, 12>, 5>& EqPresets();

  TsuiForm* suiForm1 = nullptr;
  std::array<TsuiButton*, 5> sbtnMode{};
  std::array<TsuiRadioButton*, 5> rbDisplayMode{};
  QMenu* popMenuConvert = nullptr;
  TImageList imglistToolbar;

  TAudioInformation* AI = nullptr;
  TWMAFile* AWF = nullptr;
  TAudioFile* AF = nullptr;
  TAudioFile* AF_In = nullptr;
  TAudioFile* AF_Out = nullptr;
  TAudioPlayer* AP = nullptr;
  TRAVUzuveDiduvud* AD = nullptr;
  TSonelEqualizer* AE = nullptr;

 protected:
  void FormCloseQuery(bool& CanClose) override;
  void FormClose() override;
  void WndMessage(TMessageEvent& Message) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // A conversion runs and has not ended: there is something to cancel.
  bool ConversionInProgress() const;
  void BuildLayout();
  void CreateAudioControls();
  void CreateViews();
  void CreateDisplay();
  QTreeWidgetItem* SelectedRow() const;
  // The playing and the converting row, with their indexes beside them.
  void SetPlayingRow(QTreeWidgetItem* item);
  void SetConvertingRow(QTreeWidgetItem* item);
  // Finds the indexes of the two rows again after a sort or a removal.
  void FindTrackedRows();
  bool IsBusyRow(const QTreeWidgetItem* item) const { return item && (item == FPlayingRow || item == FConvertingRow); }
  // The name of the row's file, and its full path: what every operation on the row uses.
  static QString RowName(const QTreeWidgetItem* item);
  QString RowPath(const QTreeWidgetItem* item) const { return FFolderPath + RowName(item); }
  void SetRowState(QTreeWidgetItem* item, std::uint8_t state);
  QTreeWidgetItem* MakeRow(const QString& Name, const QString& Path, bool Recorded, std::int64_t Size);
  void AppendRow(const QString& Name, const QString& Path, bool Recorded, std::int64_t Size);
  // Appends the rows at the end of the list and empties Rows.
  void AppendRows(QList<QTreeWidgetItem*>& Rows);
  void RemoveRow(QTreeWidgetItem* item);

  QString FFolderPath;
  int FSortColumn = 0;
  int FPlayingIndex = -1;
  int FConvertingIndex = -1;
  // What the two indexes designate: a sort moves rows, these stay with theirs.
  QTreeWidgetItem* FPlayingRow = nullptr;
  QTreeWidgetItem* FConvertingRow = nullptr;
  bool FListing = false;
  bool FRelistRequested = false;
  bool FListedToEnd = false;
  QSet<QString> FRecordedFiles;  // see ReadRecordedFiles
  QString FFileBeingRecorded;
  bool FShown = false;
  int FPlayedBase = 0;
  int FBlockSize = 0;
  std::uint8_t FBlockFactor = 1;
  std::int64_t FTotalSamples = 0;
  bool FVolumeFromMain = false;
  QString FSelectedFile;
  TConvertor* FConvertor = nullptr;
  bool FConvertCancelled = false;
  QString FConvertOutFile;
  std::uint64_t FConversionsStarted = 0;  // tells one conversion from the next
};

extern TfrmPlayer* frmPlayer;
// False at start; True as the last step of the player window's creation.
extern bool PlayerCreated;
