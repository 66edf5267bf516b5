#include "recorder/Main.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include "base/Desktop.h"
#include "base/GlobeVar.h"
#include "base/Help.h"
#include "base/MainImages.h"
#include "base/OutputNames.h"
#include "base/Playback.h"
#include "base/PlaybackVolume.h"
#include "base/ScheduleCheck.h"
#include "platform/Application.h"
#include "platform/Com.h"
#include "platform/FileName.h"
#include "platform/System.h"
#include "platform/skin/SkinWindow.h"
#include "recorder/MainViews.h"

TfrmMain* frmMain = nullptr;

namespace {

constexpr int kRecordImage = 0;
constexpr int kRecordingImage = 11;

// Which list image each tool button and menu item shows.
struct CommandImage {
  QToolButton* Ui::TfrmMain::*button;
  int image;
};

bool SameSecond(const QDateTime& a, const QDateTime& b) {
  if (!a.isValid() || !b.isValid()) return false;
  const QTime ta = a.time(), tb = b.time();
  return a.date() == b.date() && ta.hour() == tb.hour() && ta.minute() == tb.minute() && ta.second() == tb.second();
}

// Holds back the user's mouse and keys from the record list while the window
// does not allow its selection to change; the list's own work goes on.
class TSelectionGuard : public QObject {
 public:
  TSelectionGuard(QObject* parent, std::function<bool()> allowed) : QObject(parent), allowed_(std::move(allowed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: return !allowed_();
      case QEvent::MouseMove: return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton && !allowed_();
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && !allowed_();
      }
      default: return QObject::eventFilter(watched, event);
    }
  }

 private:
  std::function<bool()> allowed_;
};

}  // namespace

// The control modules' files, in the order they are registered.
static QStringList ControlModulePaths() {
  QStringList paths;
  for (const char* module : kControlModules) paths << GetSystemFolder() + QLatin1Char('/') + QLatin1String(module);
  return paths;
}

TfrmMain::TfrmMain(QWidget* parent) : TForm(parent) {
  InitWindowResources();
  // The application's main window: a window of its own on the task bar, not a dialog.
  setWindowFlags(Qt::Window);
  setupUi(this);
  // FormCreate registers the control modules; most of that is loading the
  // libraries they use (the sound server's client brings a dozen), which a
  // thread does meanwhile. Not before the layout is made: the layout loads
  // Qt's picture plug-ins, which would wait for it.
  FModulePreload = std::make_unique<TModulePreload>(ControlModulePaths());
  suiForm1->setMenuBar(suiMainMenu1);
  AddSkinFrame(this, QString(), suiForm1);
  setFixedSize(638, 463);
  StatusBar->setPanels({80, 200, 300}, {Qt::AlignCenter, Qt::AlignLeft, Qt::AlignLeft});
  static const int kWidths[] = {60, 160, 160, 90, 126};
  for (int i = 0; i < 5; ++i) lvRecordList->setColumnWidth(i, kWidths[i]);
  lvRecordList->header()->setSectionsClickable(false);
  lvRecordList->header()->setSectionsMovable(false);
  auto* guard = new TSelectionGuard(lvRecordList, [this] {
    bool allow = true;
    lvRecordListChanging(allow);
    return allow;
  });
  lvRecordList->installEventFilter(guard);
  lvRecordList->viewport()->installEventFilter(guard);

  if (const std::optional<QPixmap> background = BackgroundPicture()) Image1->setPicture(*background);
  Image1->lower();

  imglistToolbar = MakeToolbarImages();
  imglistMenu = MakeMenuImages();
  const CommandImage buttons[] = {
      {&Ui::TfrmMain::btnRecord, 0}, {&Ui::TfrmMain::btnStop, 1},   {&Ui::TfrmMain::btnPause, 2},
      {&Ui::TfrmMain::btnPlay, 3},   {&Ui::TfrmMain::btnMail, 4},   {&Ui::TfrmMain::btnFolder, 5},
      {&Ui::TfrmMain::btnPlayer, 6}, {&Ui::TfrmMain::btnOption, 7}, {&Ui::TfrmMain::btnHelp, 8}};
  for (const CommandImage& c : buttons) SetImageIndex(this->*c.button, c.image);
  const std::pair<QAction*, int> items[] = {{muRecord, 15},
                                            {muStop, 20},
                                            {muPause, 11},
                                            {muPlay, 13},
                                            {muMail, 4},
                                            {muFolder, 5},
                                            {muOutputFormat->menuAction(), 1},
                                            {muHotkey, 9},
                                            {muSchedule, 21},
                                            {muAutoStop, 22},
                                            {muSaveName, 17},
                                            {muMail1, 3},
                                            {muHome, 8},
                                            {muHelp1, 7}};
  for (const auto& [item, image] : items) item->setIcon(imglistMenu.Icon(image));

  // Events of the layout's components.
  connect(btnRecord, &QToolButton::clicked, this, [this] { btnRecordClick(); });
  connect(btnStop, &QToolButton::clicked, this, [this] { btnStopClick(); });
  connect(btnPause, &QToolButton::clicked, this, [this] { btnPauseClick(); });
  connect(btnPlay, &QToolButton::clicked, this, [this] { btnPlayClick(); });
  connect(btnMail, &QToolButton::clicked, this, [this] { btnMailClick(); });
  connect(btnFolder, &QToolButton::clicked, this, [this] { btnFolderClick(); });
  connect(btnPlayer, &QToolButton::clicked, this, [this] { btnPlayerClick(); });
  connect(btnOption, &QToolButton::clicked, this, [this] { btnOptionClick(); });
  connect(btnHelp, &QToolButton::clicked, this, [this] { btnHelpClick(); });
  connect(muRecord, &QAction::triggered, this, [this] { muRecordClick(); });
  connect(muStop, &QAction::triggered, this, [this] { muStopClick(); });
  connect(muPause, &QAction::triggered, this, [this] { muPauseClick(); });
  connect(muPlay, &QAction::triggered, this, [this] { muPlayClick(); });
  connect(muMail, &QAction::triggered, this, [this] { muMailClick(); });
  connect(muFolder, &QAction::triggered, this, [this] { muFolderClick(); });
  connect(muExit, &QAction::triggered, this, [this] { muExitClick(); });
  connect(submuWAV, &QAction::triggered, this, [this] { submuWAVClick(); });
  connect(submuOGG, &QAction::triggered, this, [this] { submuOGGClick(); });
  connect(submuWMA, &QAction::triggered, this, [this] { submuWMAClick(); });
  connect(muHotkey, &QAction::triggered, this, [this] { muHotkeyClick(); });
  connect(muSchedule, &QAction::triggered, this, [this] { muScheduleClick(); });
  connect(muAutoStop, &QAction::triggered, this, [this] { muAutoStopClick(); });
  connect(muSaveName, &QAction::triggered, this, [this] { muSaveNameClick(); });
  connect(muMail1, &QAction::triggered, this, [this] { muMail1Click(); });
  connect(muHome, &QAction::triggered, this, [this] { muHomeClick(); });
  connect(muHelp1, &QAction::triggered, this, [this] { muHelp1Click(); });
  connect(tbRecordVolume, &TsuiTrackBar::Change, this, [this] { tbRecordVolumeChange(); });
  connect(tbPlayBackVolume, &TsuiTrackBar::Change, this, [this] { tbPlaybackVolumeChange(); });
  connect(cboxMute, &TsuiCheckBox::Click, this, [this] { cboxMuteClick(); });
  connect(cboxRNoise, &TsuiCheckBox::Click, this, [this] { cboxRNoiseClick(); });
  connect(comboxSource, &TsuiComboBox::Change, this, [this] { comboxSourceChange(); });
  connect(lvRecordList, &QTreeWidget::clicked, this, [this] { lvRecordListClick(); });
  connect(tbPlaybackProgress, &TsuiTrackBar::MouseUp, this, [this] { tbPlaybackProgressMouseUp(); });
  for (TsuiTrackBar* bar : {tbRecordVolume, tbPlayBackVolume, tbPlaybackProgress})
    connect(bar, &TsuiTrackBar::Enter, this, [this] { tbRecordVolumeEnter(); });

  tmSize = new QTimer(this);
  tmSize->setInterval(1000);
  connect(tmSize, &QTimer::timeout, this, [this] { tmSizeTimer(); });
  tmSize->start();
  tmSchedule = new QTimer(this);
  tmSchedule->setInterval(500);
  connect(tmSchedule, &QTimer::timeout, this, [this] { tmScheduleTimer(); });
  tmSchedule->start();

  RunCreate([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() { FormDestroy(); }

std::int64_t TfrmMain::Tick() const { return TickClock ? TickClock() : GetTickCount(); }

int TfrmMain::ImageIndex(QToolButton* button) const { return button->property("ImageIndex").toInt(); }

void TfrmMain::SetImageIndex(QToolButton* button, int index) {
  button->setProperty("ImageIndex", index);
  QIcon icon = imglistToolbar.Icon(index);
  // The Record button is disabled while it shows that a recording runs: keep it lit.
  if (index == kRecordingImage) icon.addPixmap(imglistToolbar.Image(index), QIcon::Disabled);
  button->setIcon(icon);
}

// ---- start-up ------------------------------------------------------------------

void TfrmMain::FormCreate() {
  // plListBG, lvRecordList and tbPlayBackVolume need no double buffering of
  // their own: Qt paints every window through a back buffer.
  TGlobeVar.FProgramFolder = ProgramFileFolder() + QLatin1Char('/');
  TGlobeVar.FOutputPath = TGlobeVar.FProgramFolder;
  TGlobeVar.FConvertOutputPath = TGlobeVar.FProgramFolder;
  lvRecordList->clear();
  FShown = false;
  rgOutputFormat->setAttribute(Qt::WA_AlwaysShowToolTips);

  for (const QString& module : ControlModulePaths()) RegisterComServer(module, true);
  FModulePreload.reset();

  FRecorder = CreateControl<TAudioRecord>(this);
  FRecorder->setHighPassFilterEnabled(false);
  FRecorder->setLowPassFilterEnabled(false);
  FRecorder->setNotchFilterEnabled(false);
  FRecorder->OnEndBlockRecord = [this](TAudioRecord* s, int n) { RecorderEndBlockRecord(s, n); };
  FRecorder->OnTimer = [this](TAudioRecord* s, int c, int l, int r) { RecorderTimer(s, c, l, r); };
  FPlaybackFile = CreateControl<TAudioFile>(this);
  FRecordFile = CreateControl<TAudioFile>(this);
  FInformation = CreateControl<TAudioInformation>(this);
  FPlayer = CreateControl<TAudioPlayer>(this);
  FPlayer->OnEndBlockPlay = [this](TAudioPlayer* s) { PlayerEndBlockPlay(s); };
  FPlayer->OnRequestOnLoadBlock = [this](TAudioPlayer* s) { PlayerRequestOnLoadBlock(s); };
  FPlayer->OnTimer = [this](TAudioPlayer* s, int c, int l, int r) { PlayerTimer(s, c, l, r); };
  FPlayer->OnEndPlay = [this](TAudioPlayer* s) { PlayerEndPlay(s); };
  FWmaFile = CreateControl<TWMAFile>(this);

  FVisualization = CreateControl<TAudioVisualization>(plVisualizationBG);
  FVisualization->setGeometry(9, 0, plVisualizationBG->width() - 18, plVisualizationBG->height());
  SetUpVisualization(*FVisualization);
  FVisualization->show();

  auto levelBar = [this](int left) {
    TSonelAmpBar* bar = CreateControl<TSonelAmpBar>(plVisualizationBG);
    bar->setGeometry(left, 0, 10, plVisualizationBG->height());
    SetUpLevelBar(*bar);
    bar->show();
    return bar;
  };
  FLevelLeft = levelBar(0);
  FLevelRight = levelBar(plVisualizationBG->width() - 10);

  FRecorder->OnError = [this](TAudioRecord* s, TOleEnum c) { RecorderError(s, c); };
  FPlayer->OnError = [this](TAudioPlayer* s, TOleEnum c) { PlayerError(s, c); };
  FPlaybackFile->OnError = [this](TAudioFile* s, TOleEnum c) { FileError(s, c); };
  FRecordFile->OnError = [this](TAudioFile* s, TOleEnum c) { FileError(s, c); };

  // Until the options dialog applies the settings every hotkey is off, so nothing is posted.
  FHotkeyDetector = new THotkeyDetector(Handle());

  suiFileTheme2.setThemeFile(TGlobeVar.FProgramFolder + QStringLiteral("vondr.sui"));
}

void TfrmMain::FormShow() {
  Button1->setFocus();
  CentreOnScreen(this);
  suiForm1->setCaption(ApplicationTitle());

  // Without its controls the window still comes up, with nothing chosen.
  if (FPlayer && FPlayer->devOutput() > FPlayer->devOutputHigh()) FPlayer->setDevOutput(0);
  if (FRecorder) {
    int c = FRecorder->devInput();
    const int high = FRecorder->devInputHigh();
    if (high >= 0) {
      for (int i = 0; i <= high; ++i) {
        FRecorder->setDevInput(std::int16_t(i));
        if (!FRecorder->devInputAvailable() && i == c) ++c;
      }
    }
    if (c > high) c = 0;
    FRecorder->setDevInput(std::int16_t(c));
  }
  if (FInformation) FInformation->setMp3FastAnalysis(true);
  FPaused = false;
  FRecording = false;
  FPlaying = false;
  if (FPlayer) {
    FPlayer->setTimerEnabled(true);
    FPlayer->setTimerInterval(80);
  }
  InitPlaybackVolume();
  FillRecordSources();
  FShown = true;
  tbPlaybackProgress->setPosition(10);
}

void TfrmMain::InitPlaybackVolume() {
  if (!FPlayer) return;
  // Without a preferred line the one chosen before stays.
  if (const std::optional<int> line = InitPlaybackLine(*FPlayer, *tbPlayBackVolume, *cboxMute, FPlaybackLine))
    FPlaybackLine = *line;
}

void TfrmMain::FillRecordSources() {
  if (!FRecorder) return;
  const int high = FRecorder->srcInputHigh();
  if (high < 1) return;
  comboxSource->clear();
  FSourceLines.clear();
  for (int i = 0; i <= high; ++i) {
    FRecorder->setSrcInput(std::int16_t(i));
    if (FRecorder->srcInputAvailable()) {
      comboxSource->addItem(FRecorder->srcInputName());
      FSourceLines.push_back(i);
    }
  }
  // No usable line: nothing is selected and the slider stays where it is.
  if (FSourceLines.empty()) return;
  comboxSource->setItemIndex(0);
  FRecorder->setSrcInput(std::int16_t(FSourceLines[0]));
  tbRecordVolume->setPosition(FRecorder->srcVolume());
  FRecorder->setSrcSelect(true);
}

void TfrmMain::tbRecordVolumeChange() {
  if (FShown && FRecorder) FRecorder->setSrcVolume(tbRecordVolume->Position());
}

void TfrmMain::tbPlaybackVolumeChange() {
  PlaybackVolumeChanged(FVolumeFromPlayer, FShown ? FPlayer : nullptr, tbPlayBackVolume->Position(), [](int Value) {
    if (PlayerLink) PlayerLink->SetVolumeFromMain(Value);
  });
}

void TfrmMain::SetVolumeFromPlayer(int Value) { FollowPlaybackVolume(FVolumeFromPlayer, *tbPlayBackVolume, Value); }

void TfrmMain::cboxMuteClick() {
  PlaybackMuteClicked(FShown ? FPlayer : nullptr, cboxMute->Checked(), [](bool Muted) {
    if (PlayerLink) PlayerLink->SetMuteFromMain(Muted);
  });
}

void TfrmMain::SetMuteFromPlayer(bool Muted) { cboxMute->setChecked(Muted); }

QStringList TfrmMain::RecordedFiles() const {
  QStringList files;
  for (int i = 0; i < lvRecordListShadow->topLevelItemCount(); ++i)
    files << lvRecordListShadow->topLevelItem(i)->text(0);
  return files;
}

void TfrmMain::comboxSourceChange() {
  const int item = comboxSource->ItemIndex();
  if (!FRecorder || item < 0 || item >= int(FSourceLines.size())) return;
  FRecorder->setSrcInput(std::int16_t(FSourceLines[item]));
  tbRecordVolume->setPosition(FRecorder->srcVolume());
  FRecorder->setSrcSelect(true);
}

void TfrmMain::tbRecordVolumeEnter() { Button1->setFocus(); }

// ---- shutdown -----------------------------------------------------------------

void TfrmMain::FormCloseQuery(bool& CanClose) { CanClose = !PlayerLink || PlayerLink->ConversionAllowsClose(); }

void TfrmMain::FormClose() {
  StopDevices();
  FRecording = false;
  if (FPlaybackFile) FPlaybackFile->CloseFile();
  if (FRecordFile) FRecordFile->CloseFile();
  emit Closed();
}

void TfrmMain::FormDestroy() {
  if (FHotkeyDetector) {
    // It sees the request within a poll; waiting for it means it never
    // outlives the shared state or the application object it reports to.
    FHotkeyDetector->Terminate();
    FHotkeyDetector->WaitFor();
  }
  FHotkeyDetector = nullptr;
  tmSize->stop();
  tmSchedule->stop();
  CloseRecordFileHandle();
  delete FRecorder;
  FRecorder = nullptr;
  delete FPlaybackFile;
  FPlaybackFile = nullptr;
  delete FRecordFile;
  FRecordFile = nullptr;
  delete FInformation;
  FInformation = nullptr;
  delete FPlayer;
  FPlayer = nullptr;
  delete FVisualization;
  FVisualization = nullptr;
  delete FLevelLeft;
  FLevelLeft = nullptr;
  delete FLevelRight;
  FLevelRight = nullptr;
  delete FWmaFile;
  FWmaFile = nullptr;
}

void TfrmMain::muExitClick() { Close(); }

void TfrmMain::WndMessage(TMessageEvent& Message) {
  if (Message.Msg == WM_HOTKEYDETECTED) WMHotkeyDetected(Message);
}

void TfrmMain::WMHotkeyDetected(TMessageEvent& Message) {
  if (Message.WParam != 0) {
    btnStopClick();
  } else if (!FRecording) {
    FMailAfterStop = false;
    StartRecording();
  }
}

// ---- recording ------------------------------------------------------------------

QTreeWidgetItem* TfrmMain::LastRow() const {
  const int n = lvRecordList->topLevelItemCount();
  return n > 0 ? lvRecordList->topLevelItem(n - 1) : nullptr;
}

std::int64_t TfrmMain::RecordFileSize() const {
  struct stat st {};
  if (FRecordFileHandle < 0 || fstat(FRecordFileHandle, &st) != 0) return 0xFFFFFFFFll;
  return std::int64_t(std::uint32_t(st.st_size));
}

void TfrmMain::CloseRecordFileHandle() {
  if (FRecordFileHandle >= 0) ::close(FRecordFileHandle);
  FRecordFileHandle = -1;
}

void TfrmMain::SetNoiseFilters() {
  const bool on = cboxRNoise->Checked();
  FRecorder->setHighPassFilterEnabled(on);
  FRecorder->setHighPassFilterFrequency(100.0f);
  FRecorder->setLowPassFilterEnabled(on);
  FRecorder->setLowPassFilterFrequency(8000.0f);
  FRecorder->setNotchFilterEnabled(false);
  FRecorder->setNotchFilterFrequency(50.0f);
}

void TfrmMain::StartRecording() {
  btnPause->setChecked(false);
  muPause->setChecked(false);
  const QDateTime now = NowClock();
  const bool sameSecond = SameSecond(now, FRecordStartTime);
  const QDateTime previousStart = FRecordStartTime;
  const QString previousFile = FRecordFileName;
  FRecordStartTime = now;
  if (FPlaying) StopPlayback();
  // A start that fails, however it fails, leaves nothing for a later Stop to
  // mail: this second and the file name stand for the last recording made.
  const auto forgetStart = [&] {
    FMailAfterStop = false;
    FRecordStartTime = previousStart;
    FRecordFileName = previousFile;
  };
  QString formatName;
  try {
    formatName = StartRecorder();
  } catch (...) {
    forgetStart();
    throw;
  }
  if (formatName.isEmpty()) {
    // No file: the control's error event tells the user; no row, nothing to stop.
    forgetStart();
    return;
  }
  FRecording = true;
  FRecordStartTick = Tick();
  FAutoStop.Restart();
  CloseRecordFileHandle();
  FRecordFileHandle = ::open(FileNameBytes(FRecordFileName).constData(), O_RDONLY | O_CLOEXEC);

  StatusBar->setPanelText(0, QStringLiteral("Recording..."));
  StatusBar->setPanelPath(1, ShownFileName(FRecordFileName));
  StatusBar->setPanelText(2, FRecordFile->FormatText());
  SetImageIndex(btnRecord, kRecordingImage);
  btnRecord->setEnabled(false);
  btnPlay->setEnabled(false);
  muRecord->setEnabled(false);
  muPlay->setEnabled(false);

  FListChangeAllowed = true;
  if (!sameSecond) {
    auto* row = new QTreeWidgetItem(lvRecordList);
    row->setText(0, formatName);
    row->setText(1, FRecordStartTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    row->setText(2, QStringLiteral("Recording..."));
    row->setText(3, QString());
    row->setText(4, QString());
    for (int i = 1; i < 5; ++i) row->setTextAlignment(i, Qt::AlignCenter);
    row->setIcon(0, imglistMenu.Icon(1));
    new QTreeWidgetItem(lvRecordListShadow, QStringList{FRecordFileName});
  }
  const int last = lvRecordList->topLevelItemCount() - 1;
  lvRecordList->setCurrentItem(lvRecordList->topLevelItem(last));
  if (last < lvRecordListShadow->topLevelItemCount())
    lvRecordListShadow->setCurrentItem(lvRecordListShadow->topLevelItem(last));
  lvRecordList->scrollToBottom();
  lvRecordList->setFocus();
  FListChangeAllowed = false;
}

QString TfrmMain::StartRecorder() {
  // A control that could not be created fails here the way a failing call does.
  if (!FRecorder || !FRecordFile || !FPlaybackFile) throw EOleException("Class not registered");
  StopDevices();
  FPlaybackFile->CloseFile();
  QString formatName, extension;
  switch (rgOutputFormat->ItemIndex()) {
    case 1:
      formatName = QStringLiteral("OGG");
      extension = QStringLiteral(".ogg");
      break;
    case 2:
      formatName = QStringLiteral("WMA");
      extension = QStringLiteral(".wma");
      break;
    default:
      formatName = QStringLiteral("WAV");
      extension = QStringLiteral(".wav");
      break;
  }
  FRecordFileName = RecordingFileName(TGlobeVar, FRecordStartTime, extension);

  if (extension == QLatin1String(".wma")) {
    FRecordFile->setWmaFormatEnabled(true);
    FRecordFile->SetWmaFormat(TGlobeVar.FWmaFormat);
  } else if (extension == QLatin1String(".ogg")) {
    FRecordFile->setWmaFormatEnabled(false);
    FRecordFile->SetOggFormat(TGlobeVar.FOggFreq, TGlobeVar.FOggChannels, TGlobeVar.FOggBitRate, 0, 0, 0);
  } else {
    FRecordFile->setWmaFormatEnabled(false);
    FRecordFile->SetWavFormat(TGlobeVar.FWavFreq, TGlobeVar.FWavChannels, TGlobeVar.FWavBits);
  }
  FRecordFile->CreateForWrite(FRecordFileName, 0);
  if (FRecordFile->LastFileError() != 0) return QString();
  const TStreamFormat format = FRecordFile->StreamFormat();
  FRecorder->SetCaptureFormat(format.first, format.second);
  FBlockSize = FRecorder->GetBufferSizeFor(200);
  FRecorder->setBufferSize(FBlockSize);
  SetNoiseFilters();
  FRecorder->StartCapture();
  return formatName;
}

void TfrmMain::StopDevices() {
  if (FRecorder) FRecorder->StopCapture();
  if (FRecordFile) FRecordFile->CloseFile();
  if (FLevelRight) FLevelRight->setValue(0);
  if (FLevelLeft) FLevelLeft->setValue(0);
  if (FVisualization) {
    TSampleBlock none;
    FVisualization->SetDisplayData(none);
  }
}

void TfrmMain::btnStopClick() {
  btnPause->setChecked(false);
  muPause->setChecked(false);
  if (FRecording) {
    StopDevices();
    FRecording = false;
    FListChangeAllowed = true;
    StatusBar->setPanelText(0, QStringLiteral("Idle"));
    StatusBar->setPanelPath(1, ShownFileName(FRecordFileName));
    StatusBar->setPanelText(2, FRecordFile->FormatText());
    const std::int64_t size = RecordFileSize();
    if (QTreeWidgetItem* row = LastRow()) {
      row->setText(4, FormatFileSize(size));
      // The time counted while it recorded gives way to the file's length, as the player lists it.
      if (FInformation && FWmaFile)
        row->setText(3, FormatDuration(FileDurationMs(FRecordFileName, *FInformation, *FWmaFile)));
    }
    CloseRecordFileHandle();
    SetImageIndex(btnRecord, kRecordImage);
    btnRecord->setEnabled(true);
    btnPlay->setEnabled(true);
    muRecord->setEnabled(true);
    muPlay->setEnabled(true);
    if (QTreeWidgetItem* row = LastRow()) row->setText(2, QStringLiteral("Done"));
    if (PlayerLink) PlayerLink->AddFileToPlayList(FRecordFileName, true);
  }
  if (FPlaying) StopPlayback();
  if (FMailAfterStop) {
    FMailAfterStop = false;
    MailFile(Application() ? Application()->Handle() : Handle(), FRecordFileName);
  }
}

void TfrmMain::btnPauseClick() {
  FPaused = btnPause->isChecked();
  muPause->setChecked(FPaused);
  if (FRecording) {
    if (FPaused) {
      StatusBar->setPanelText(0, QStringLiteral("Pause"));
      PauseRecording();
    } else {
      StatusBar->setPanelText(0, QStringLiteral("Recording..."));
      ResumeRecording();
    }
  }
  if (FPlaying) {
    if (FPaused) {
      StatusBar->setPanelText(0, QStringLiteral("Pause"));
      PausePlayback();
    } else {
      StatusBar->setPanelText(0, QStringLiteral("Playing..."));
      ResumePlayback();
    }
  }
}

void TfrmMain::PauseRecording() {
  if (FRecording) FRecorder->StopCapture();
}

void TfrmMain::ResumeRecording() {
  if (FRecording) FRecorder->StartCapture();
}

void TfrmMain::btnRecordClick() {
  FMailAfterStop = false;
  StartRecording();
}

void TfrmMain::muRecordClick() {
  FMailAfterStop = false;
  StartRecording();
}

void TfrmMain::btnMailClick() {
  if (FRecording) return;
  FMailAfterStop = true;
  StartRecording();
}

void TfrmMain::muMailClick() { btnMailClick(); }

void TfrmMain::muStopClick() { btnStopClick(); }

void TfrmMain::muPauseClick() {
  btnPause->setChecked(muPause->isChecked());
  btnPauseClick();
}

void TfrmMain::tmSizeTimer() {
  if (!FRecording) return;
  if (QTreeWidgetItem* row = LastRow()) row->setText(4, FormatFileSize(RecordFileSize()));
}

void TfrmMain::cboxRNoiseClick() {
  if (FRecorder) SetNoiseFilters();
}

void TfrmMain::RecorderEndBlockRecord(TAudioRecord*, int) {
  TSampleBlock block = FRecorder->GetRecordedBlock();
  FRecordFile->WriteBlock(block);
}

void TfrmMain::RecorderTimer(TAudioRecord*, int, int LevelLeft, int LevelRight) {
  // Bars or view that could not be created are left out; the recording goes on.
  if (FLevelLeft) FLevelLeft->setValue(LevelLeft);
  if (FLevelRight) FLevelRight->setValue(LevelRight);
  if (FVisualization) {
    const int n = FVisualization->WindowArraySize();
    TSampleBlock block = FRecorder->GetDisplayData(2 * n);
    FVisualization->SetDisplayData(block);
  }
  // The duration is written between the two stops, also when the first stopped.
  if (FAutoStop.SilenceStop(TGlobeVar, LevelLeft, LevelRight, Tick())) btnStopClick();
  if (QTreeWidgetItem* row = LastRow()) row->setText(3, FormatDuration(Tick() - FRecordStartTick));
  if (TAutoStop::TimeStop(TGlobeVar, Tick() - FRecordStartTick)) btnStopClick();
}

void TfrmMain::RecorderError(TAudioRecord*, TOleEnum Code) {
  ShowMessage(QStringLiteral("AudioRecord Error: ") + QString::number(Code), QMessageBox::Critical);
  StopDevices();
}

void TfrmMain::FileError(TAudioFile*, TOleEnum Code) {
  ShowMessage(QStringLiteral("AudioFile Error: ") + QString::number(Code), QMessageBox::Critical);
  StopDevices();
}

void TfrmMain::PlayerError(TAudioPlayer*, TOleEnum Code) {
  ShowMessage(QStringLiteral("AudioFile Error: ") + QString::number(Code), QMessageBox::Critical);
}

// ---- commands that lead elsewhere ---------------------------------------------------

void TfrmMain::ShowOptionsOn(TOptionsPage Page) {
  if (OptionsLink) OptionsLink->ShowOptionsOn(Page);
}

void TfrmMain::btnOptionClick() { ShowOptionsOn(TOptionsPage::Current); }
void TfrmMain::submuWAVClick() { ShowOptionsOn(TOptionsPage::WavFormat); }
void TfrmMain::submuOGGClick() { ShowOptionsOn(TOptionsPage::OggFormat); }
void TfrmMain::submuWMAClick() { ShowOptionsOn(TOptionsPage::WmaFormat); }
void TfrmMain::muHotkeyClick() { ShowOptionsOn(TOptionsPage::Hotkey); }
void TfrmMain::muScheduleClick() { ShowOptionsOn(TOptionsPage::Schedule); }
void TfrmMain::muAutoStopClick() { ShowOptionsOn(TOptionsPage::AutoStop); }
void TfrmMain::muSaveNameClick() { ShowOptionsOn(TOptionsPage::SaveName); }
void TfrmMain::muMail1Click() { ShowOptionsOn(TOptionsPage::Mail); }

void TfrmMain::btnFolderClick() { OpenOutputFolder(Handle()); }
void TfrmMain::muFolderClick() { btnFolderClick(); }
void TfrmMain::btnHelpClick() { ShowHelp(TGlobeVar.FProgramFolder); }
void TfrmMain::muHelp1Click() { btnHelpClick(); }
void TfrmMain::muHomeClick() { OpenHomePage(Handle()); }

void TfrmMain::btnPlayerClick() {
  if (PlayerLink) PlayerLink->ShowPlayer();
}

// ---- playback of the record list ---------------------------------------------------

void TfrmMain::lvRecordListChanging(bool& AllowChange) { AllowChange = FListChangeAllowed; }

void TfrmMain::SetRowStatus(int Index, const QString& Text) {
  if (QTreeWidgetItem* row = lvRecordList->topLevelItem(Index)) row->setText(2, Text);
}

void TfrmMain::lvRecordListClick() {
  if (!FListChangeAllowed) return;
  const QList<QTreeWidgetItem*> selected = lvRecordList->selectedItems();
  if (selected.isEmpty()) return;
  const int index = lvRecordList->indexOfTopLevelItem(selected.first());
  if (FPlaying) SetRowStatus(FPlayingIndex, QStringLiteral("Done"));
  const QTreeWidgetItem* shadow = lvRecordListShadow->topLevelItem(index);
  PlayFile(shadow ? shadow->text(0) : QString());
  FPlayingIndex = index;
  StatusBar->setPanelText(2, FPlaybackFile->FormatText());
}

void TfrmMain::btnPlayClick() {
  // Released without the Pause handler: a new start plays at once.
  ReleasePauseButton();
  lvRecordListClick();
}

void TfrmMain::ReleasePauseButton() {
  btnPause->setChecked(false);
  muPause->setChecked(false);
}

void TfrmMain::muPlayClick() { btnPlayClick(); }

void TfrmMain::PlayFile(const QString& Path) {
  // A control that could not be created fails here the way a failing call does.
  if (!FRecorder || !FPlayer || !FPlaybackFile) throw EOleException("Class not registered");
  tbPlaybackProgress->setPosition(0);
  tbPlaybackProgress->setEnabled(true);
  StatusBar->setPanelText(0, QStringLiteral("Playing..."));
  FRecorder->StopCapture();
  FPlayer->StopPlay();
  FPlaybackFile->CloseFile();
  FPlaybackFile->setWmaFormatEnabled(true);
  FPlaybackFile->OpenForRead(Path, 0, 1);
  FPlayedBase = 0;
  if (FPlaybackFile->SampleLength() == 0) {
    FPlayer->StopPlay();
    FPlaybackFile->CloseFile();
    FPlayedBase = 0;
    return;
  }
  const TStreamFormat format = FPlaybackFile->StreamFormat();
  FPlayer->SetPlayFormat(format.first, format.second);
  FBlockSize = FPlayer->GetBufferSizeFor(1000);
  FPlayedBase = SeekToProgress(*FPlaybackFile, *tbPlaybackProgress);
  // The control asks for its blocks itself, once it runs. A refused start
  // leaves FPlaying as it was.
  if (StartOutput(*FPlayer, *FPlaybackFile)) FPlaying = true;
}

void TfrmMain::FeedPlayer() {
  if (!FPlaying) return;
  // Past the end the block is empty; queued all the same, it ends the output.
  TSampleBlock block = FPlaybackFile->ReadBlock(FBlockSize);
  FPlayer->QueueBlock(block);
}

void TfrmMain::PlayerRequestOnLoadBlock(TAudioPlayer*) { FeedPlayer(); }

void TfrmMain::PlayerEndBlockPlay(TAudioPlayer*) { FeedPlayer(); }

void TfrmMain::PlayerEndPlay(TAudioPlayer*) { StopPlayback(); }

void TfrmMain::PlayerTimer(TAudioPlayer*, int CurrentSamples, int LevelLeft, int LevelRight) {
  if (FLevelLeft) FLevelLeft->setValue(LevelLeft);
  if (FLevelRight) FLevelRight->setValue(LevelRight);
  if (FVisualization) {
    const int n = FVisualization->WindowArraySize();
    TSampleBlock block = FPlayer->GetDisplayData(2 * n);
    FVisualization->SetDisplayData(block);
  }
  // The control counts from its last start; the file position adds the base.
  const int position = FPlayedBase + CurrentSamples;
  SetRowStatus(FPlayingIndex, QStringLiteral("Playing: ") + FormatDuration(FPlayer->SamplesToMs(position)));
  ShowProgress(*tbPlaybackProgress, position, FPlaybackFile->SampleLength());
}

void TfrmMain::tbPlaybackProgressMouseUp() {
  if (!FPlaying) return;
  // The output runs again from the new place, paused or not: Pause comes up,
  // so that the next click pauses.
  if (FPaused || btnPause->isChecked()) {
    ReleasePauseButton();
    FPaused = false;
    StatusBar->setPanelText(0, QStringLiteral("Playing..."));
  }
  RestartAtProgress(*FPlayer, *FPlaybackFile, *tbPlaybackProgress, FPlayedBase);
  FeedPlayer();
}

void TfrmMain::PausePlayback() {
  if (FPlaying) PauseOutput(*FPlayer, FPlayedBase);
}

void TfrmMain::ResumePlayback() {
  if (FPlaying) ResumeOutput(*FPlayer, *FPlaybackFile, FPlayedBase);
}

void TfrmMain::StopPlayback() {
  if (FPlayer) FPlayer->StopPlay();
  if (FPlaybackFile) FPlaybackFile->CloseFile();
  if (FLevelLeft) FLevelLeft->setValue(0);
  if (FLevelRight) FLevelRight->setValue(0);
  SetRowStatus(FPlayingIndex, QStringLiteral("Done"));
  StatusBar->setPanelText(0, QStringLiteral("Idle"));
  if (FVisualization) {
    TSampleBlock none;
    FVisualization->SetDisplayData(none);
  }
  FPlaying = false;
  tbPlaybackProgress->setEnabled(false);
  tbPlaybackProgress->setPosition(0);
}

// ---- hotkeys and the schedule ---------------------------------------------------------

void TfrmMain::tmScheduleTimer() {
  FScheduleCheck.Tick(NowClock(), TGlobeVar.FSchedules,
                      TScheduleActions{[this] { return FRecording; },
                                       [this] {
                                         FMailAfterStop = false;
                                         StartRecording();
                                       },
                                       [this] { btnStopClick(); }});
}
