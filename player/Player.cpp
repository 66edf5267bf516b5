#include "player/Player.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "base/Confirm.h"
#include "base/GlobeVar.h"
#include "platform/Application.h"
#include "platform/Com.h"
#include "platform/Exception.h"
#include "platform/KeyState.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/skin/MainImages.h"
#include "platform/skin/SkinWindow.h"
#include "player/Convertor.h"

TfrmPlayer* frmPlayer = nullptr;
bool PlayerCreated = false;

namespace {

constexpr int kCaption = 0, kFormat = 1, kDuration = 2, kSize = 3, kStatus = 4;

// Row backgrounds by state.
QColor StateColor(int state) {
  switch (state) {
    case psPlaying: return QColor(204, 255, 221);
    case psConverting: return QColor(170, 187, 255);
    case psRecorded: return QColor(255, 204, 255);
    default: return QColor(255, 255, 255);
  }
}

// Folds only a..z to upper case; every other character compares by its code.
int CompareText(const QString& a, const QString& b) {
  const int n = int(std::min(a.size(), b.size()));
  for (int i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
    if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
    if (x != y) return int(x) - int(y);
  }
  return int(a.size()) - int(b.size());
}

QString WithSlash(QString s) {
  if (!s.trimmed().isEmpty() && !s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
  return s;
}

QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The control panel's background: a soft lit gradient in the house colours.
QPixmap PanelPicture(int w, int h, const QColor& top, const QColor& bottom) {
  QPixmap pm(w, h);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(pm.rect(), g);
  p.setPen(QColor(0xB9, 0xC5, 0xE0));
  p.drawRect(0, 0, w - 1, h - 1);
  return pm;
}

}  // namespace

// ---- the window ------------------------------------------------------------------

// The background picture lives in the base library's resources.
static void InitPlayerResources() { Q_INIT_RESOURCE(Main); }

TfrmPlayer::TfrmPlayer(QWidget* parent) : TForm(parent) {
  InitPlayerResources();
  setWindowFlags(Qt::Window);
  BuildLayout();
  RunCreate([this] { FormCreate(); });
}

TfrmPlayer::~TfrmPlayer() {
  // No conversion may outlive the file controls it uses.
  if (FConvertor) {
    FConvertor->OnTerminate = nullptr;
    FConvertor->Terminate();
    FConvertor->WaitFor();
    FConvertor = nullptr;
  }
  if (AP) {
    AP->OnTimer = nullptr;
    AP->OnEndPlay = nullptr;
    AP->OnEndBlockPlay = nullptr;
    AP->OnRequestOnLoadBlock = nullptr;
    AP->StopPlay();
  }
  for (auto* c : {AF, AF_In, AF_Out}) delete c;
  delete AP;
  delete AI;
  delete AWF;
}

void TfrmPlayer::BuildLayout() {
  resize(789, 550);
  setMinimumSize(200, 300);
  setMaximumSize(1024, 738);
  suiForm1 = AddSkinFrame(this, QStringLiteral("Cantora Audio Player"));
  suiForm1->setObjectName(QStringLiteral("suiForm1"));
  suiForm1->setMaximizeButton(true);
  setupUi(suiForm1->ClientArea());
  sbtnMode = {sbtnMode1, sbtnMode2, sbtnMode3, sbtnMode4, sbtnMode5};
  rbDisplayMode = {rbDisplayMode1, rbDisplayMode2, rbDisplayMode3, rbDisplayMode4, rbDisplayMode5};
  // The check boxes are as wide as their texts.
  cboxEQ->adjustSize();
  cboxMute->adjustSize();

  imglistToolbar = MakeToolbarImages();
  const QIcon home = QIcon(MakeMenuImages().Image(8).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const std::pair<QToolButton*, QIcon> icons[] = {
      {btnPlay, imglistToolbar.Icon(3)},   {btnPause, imglistToolbar.Icon(2)},  {btnStop, imglistToolbar.Icon(1)},
      {btnMail, imglistToolbar.Icon(4)},   {btnFolder, imglistToolbar.Icon(5)}, {btnReorder, imglistToolbar.Icon(6)},
      {btnOption, imglistToolbar.Icon(7)}, {btnHelp, imglistToolbar.Icon(8)},   {btnHome, home}};
  for (const auto& [button, icon] : icons) button->setIcon(icon);

  suiImagePanel1->setPicture(PanelPicture(64, 105, QColor(0x4A, 0x4E, 0x40), QColor(0x22, 0x24, 0x1C)));
  plADBG->installEventFilter(this);
  QFile background(QStringLiteral(":/cantora/background.jpg"));
  if (background.open(QIODevice::ReadOnly))
    Image1->setPicture(QPixmap::fromImage(DecodeJpeg(background.readAll())));
  else
    Image1->setPicture(PanelPicture(528, 105, QColor(0xF4, 0xF6, 0xFC), QColor(0xD9, 0xE1, 0xF3)));

  static const int kWidths[] = {163, 48, 90, 70, 180};
  for (int i = 0; i < 5; ++i) lvPlayList->setColumnWidth(i, kWidths[i]);
  lvPlayList->header()->setSectionsClickable(true);
  lvPlayList->header()->setSectionsMovable(false);
  Splitter1->setSizes({217, 566});
  Splitter1->setStretchFactor(1, 1);

  popMenuConvert = new QMenu(this);
  popMenuConvert->setObjectName(QStringLiteral("popMenuConvert"));
  popMenuConvert->addActions({muConverttoWAV, muConverttoOGG, muConverttoWMA, muCancelConvertion});
  popMenuConvert->addSeparator();
  popMenuConvert->addActions({muMail, muRename, muDelete});

  // Events of the layout's components.
  connect(btnPlay, &QToolButton::clicked, this, [this] { btnPlayClick(); });
  connect(btnPause, &QToolButton::clicked, this, [this] { btnPauseClick(); });
  connect(btnStop, &QToolButton::clicked, this, [this] { btnStopClick(); });
  connect(btnMail, &QToolButton::clicked, this, [this] { MailSelectedFile(); });
  connect(btnFolder, &QToolButton::clicked, this, [this] { btnFolderClick(); });
  connect(btnReorder, &QToolButton::clicked, this, [this] { btnReorderClick(); });
  connect(btnOption, &QToolButton::clicked, this, [this] { btnOptionClick(); });
  connect(btnHelp, &QToolButton::clicked, this, [this] { btnHelpClick(); });
  connect(btnHome, &QToolButton::clicked, this, [this] { btnHomeClick(); });
  connect(tbPlaybackProgress, &TsuiTrackBar::MouseUp, this, [this] { tbPlaybackProgressMouseUp(); });
  for (TsuiTrackBar* bar : {tbPlaybackVolume, tbPlaybackProgress})
    connect(bar, &TsuiTrackBar::Enter, this, [this] { Button1->setFocus(); });
  connect(tbPlaybackVolume, &TsuiTrackBar::Change, this, [this] { tbPlaybackVolumeChange(); });
  connect(cboxMute, &TsuiCheckBox::Click, this, [this] { cboxMuteClick(); });
  connect(cboxEQ, &TsuiCheckBox::Click, this, [this] { cboxEQClick(); });
  connect(sbtnFlat, &QPushButton::clicked, this, [this] { sbtnFlatClick(); });
  for (int k = 0; k < 5; ++k) {
    connect(sbtnMode[k], &QPushButton::clicked, this, [this, k] { sbtnMode1Click(sbtnMode[k]); });
    connect(rbDisplayMode[k], &TsuiRadioButton::Click, this, [this, k] { rbDisplayModeClick(k + 1); });
  }
  STV->OnChanging = [this] {
    bool allow = true;
    STVChanging(allow);
    return allow;
  };
  connect(STV, &QTreeView::clicked, this, [this] { STVClick(); });
  connect(lvPlayList->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvPlayListColumnClick(c); });
  lvPlayList->OnEditing = [this](QTreeWidgetItem* item) { return lvPlayListEditing(item); };
  lvPlayList->OnEdited = [this](QTreeWidgetItem* item, QString& s) { lvPlayListEdited(item, s); };
  lvPlayList->OnCustomDrawItem = [](QTreeWidgetItem* item, QStyleOptionViewItem& option) {
    option.backgroundBrush = StateColor(BlankCount(item->text(kDuration)));
  };
  connect(lvPlayList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // A right click selects the row under it, or clears the selection on empty space.
    QTreeWidgetItem* item = lvPlayList->itemAt(pos);
    if (item)
      lvPlayList->setCurrentItem(item);
    else
      lvPlayList->clearSelection();
    popMenuConvertPopup();
    popMenuConvert->popup(lvPlayList->viewport()->mapToGlobal(pos));
  });
  connect(muConverttoWAV, &QAction::triggered, this, [this] { muConvertClick(QStringLiteral("WAV")); });
  connect(muConverttoOGG, &QAction::triggered, this, [this] { muConvertClick(QStringLiteral("OGG")); });
  connect(muConverttoWMA, &QAction::triggered, this, [this] { muConvertClick(QStringLiteral("WMA")); });
  connect(muCancelConvertion, &QAction::triggered, this, [this] { CancelConversion(); });
  connect(muMail, &QAction::triggered, this, [this] { MailSelectedFile(); });
  connect(muRename, &QAction::triggered, this, [this] { BeginRename(); });
  connect(muDelete, &QAction::triggered, this, [this] { DeleteSelectedFile(); });
}

// The audio components are made when the window is first shown: until then
// nothing of the window uses them.
void TfrmPlayer::CreateAudioControls() {
  if (AE) return;
  if (!AI) AI = CreateControl<TAudioInformation>(this);
  if (!AWF) AWF = CreateControl<TWMAFile>(this);
  if (!AF) AF = CreateControl<TAudioFile>(this);
  if (!AF_In) AF_In = CreateControl<TAudioFile>(this);
  if (!AF_Out) AF_Out = CreateControl<TAudioFile>(this);
  AF_In->setWmaFormatEnabled(true);
  AF_Out->setWmaFormatEnabled(true);
  if (AP) return CreateViews();
  AP = CreateControl<TAudioPlayer>(this);
  AP->setTimerInterval(50);
  AP->setTimerEnabled(true);
  AP->setDevOutput(0);
  AP->OnRequestOnLoadBlock = [this](TAudioPlayer*) { FeedPlayer(FBlockFactor * FBlockSize); };
  AP->OnEndBlockPlay = [this](TAudioPlayer*) { FeedPlayer(FBlockFactor * FBlockSize); };
  AP->OnEndPlay = [this](TAudioPlayer*) { StopPlayback(); };
  AP->OnTimer = [this](TAudioPlayer*, int CurrentSamples, int, int) { APTimer(CurrentSamples); };
  CreateViews();
}

void TfrmPlayer::CreateViews() {
  if (!AD) CreateDisplay();
  if (AE) return;
  AE = CreateControl<TSonelEqualizer>(plControlorBG);
  AE->setObjectName(QStringLiteral("AE"));
  AE->setGeometry(20, 5, 311, 95);
  for (int b = 1; b <= 12; ++b) AE->setBand(b, 0);
  AE->setBackColor(0xF4E3DA);
  AE->setSliderColor(0xE7E7E7);
  AE->setSlider2BackColor(0xE7E7E7);
  AE->setInscriptionsColor(0x3A3C30);
  AE->setTickColor(0x3A3C30);
  AE->setBorderColor(0xC0C0C0);
  AE->setSliderType(1);
  AE->setTicksFrequency(15);
  AE->setShowTicks(true);
  AE->setHorizontalInscriptions(true);
  AE->setScaleYVisible(true);
  AE->OnValueChange = [this](TSonelEqualizer*, int) { AEValueChange(); };
  AE->show();
}

void TfrmPlayer::CreateDisplay() {
  AD = CreateControl<TRAVUzuveDiduvud>(suiImagePanel1);
  AD->setObjectName(QStringLiteral("AD"));
  AD->setBorderStyle(0);
  AD->setTypeDisplay(tdFFTFire);
  AD->setFFTWindowsSize(1024);
  AD->setArrayChannels(2);
  AD->setBackColor(0x3A3C30);
  AD->setBorderColor(0xC0C0C0);
  AD->setInscriptionsColor(0xC0C0C0);
  AD->setScaleColor(0x808080);
  AD->setLevelsColor(0x00C000);
  AD->setMaxLevelColor(0x0000FF);
  AD->setMaxLevel(-11);
  AD->setOutLinesHeight(6);
  AD->setArrayFreqyency(6000);
  AD->setAttackTime(0);
  AD->setReleaseTime(10000);
  AD->setGeometry(4, 4, 250, 96);
  AD->show();
}

void TfrmPlayer::FormCreate() {
  FPlayingIndex = -1;
  FConvertingIndex = -1;
  FShown = false;
  FListing = false;
  FRelistRequested = false;
  PlayerCreated = true;
}

bool TfrmPlayer::eventFilter(QObject* o, QEvent* e) {
  if (o == plADBG && e->type() == QEvent::Resize) {
    suiImagePanel1->setGeometry(0, 0, plADBG->width(), plADBG->height());
    if (AD) AD->setGeometry(4, 4, plADBG->width() - 9, plADBG->height() - 9);
  }
  return TForm::eventFilter(o, e);
}

void TfrmPlayer::FormShow() {
  Button1->setFocus();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  CreateAudioControls();
  FPlayingIndex = -1;
  FConvertingIndex = -1;
  // A recording folder that no longer exists leaves the tree where it was.
  STV->setPath(TGlobeVar.FOutputPath);
  tbPlaybackProgress->setPosition(0);
  tbPlaybackProgress->setEnabled(false);
  FShown = true;
  InitPlaybackVolume();
  STVClick();
}

QTreeWidgetItem* TfrmPlayer::Row(int index) const {
  return index >= 0 && index < lvPlayList->topLevelItemCount() ? lvPlayList->topLevelItem(index) : nullptr;
}

QTreeWidgetItem* TfrmPlayer::SelectedRow() const {
  const QList<QTreeWidgetItem*> s = lvPlayList->selectedItems();
  return s.size() == 1 ? s.first() : nullptr;
}

void TfrmPlayer::SetRowState(QTreeWidgetItem* item, std::uint8_t state) {
  item->setText(kDuration, IndentText(item->text(kDuration), state));
}

bool TfrmPlayer::IsInRecordList(const QString& Path) const {
  return RecorderLink && RecorderLink->RecordedFiles().contains(Path);
}

bool TfrmPlayer::IsBeingRecorded(const QString& Path) const {
  if (!RecorderLink || !RecorderLink->Recording()) return false;
  const QStringList files = RecorderLink->RecordedFiles();
  return !files.isEmpty() && files.last() == Path;
}

int TfrmPlayer::DurationOf(const QString& Path, const QString& Format) {
  if (Format == QLatin1String("WMA")) {
    AWF->OpenForRead(Path);
    const int ms = AWF->DurationMs();
    AWF->CloseFile();
    return ms;
  }
  AI->AnalyzeFile(Path);
  return AI->DurationMs();
}

void TfrmPlayer::AppendRow(const QString& Name, const QString& Path, bool Recorded, std::int64_t Size) {
  const QString format = FormatOfFile(Path);
  const int ms = DurationOf(Path, format);
  auto* item =
      new QTreeWidgetItem(QStringList{Name, format, Spaces(Recorded ? psRecorded : psIdle) + FormatDuration(ms),
                                      FormatFileSize(Size), QStringLiteral(" ")});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setTextAlignment(kDuration, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(kStatus, Qt::AlignCenter);
  lvPlayList->addTopLevelItem(item);
}

void TfrmPlayer::ListFolder() {
  CreateAudioControls();
  FListing = true;
  FSortColumn = 0;
  const QString listed = WithSlash(FFolderPath);
  const QString tree = WithSlash(STV->Path());
  if (listed == tree && FListedToEnd) {
    FListing = false;
    return;
  }
  FFolderPath = tree;
  FListedToEnd = false;
  lvPlayList->clear();
  bool stopped = false;
  if (!FFolderPath.isEmpty()) {
    QDirIterator it(FFolderPath, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
      it.next();
      const QFileInfo info = it.fileInfo();
      const QString path = FFolderPath + info.fileName();
      // Links and special files stand for what the attribute mask keeps out.
      if (!info.isSymLink() && info.isFile() && !FormatOfFile(path).isEmpty() && !IsBeingRecorded(path))
        AppendRow(info.fileName(), path, IsInRecordList(path), std::int64_t(std::uint32_t(info.size())));
      QCoreApplication::processEvents();
      if (FRelistRequested) {
        stopped = true;
        break;
      }
    }
  }
  if (!stopped) {
    SortPlayList();
    FListedToEnd = true;
  }
  FListing = false;
  if (FRelistRequested) {
    FRelistRequested = false;
    STVClick();
  }
  FRelistRequested = false;
}

void TfrmPlayer::STVClick() {
  if (FListing) {
    FRelistRequested = true;
    return;
  }
  if (FPlayingIndex == -1 && FConvertingIndex == -1) {
    ListFolder();
    return;
  }
  if (WithSlash(STV->Path()) != FFolderPath) ShowMessage(QStringLiteral("Playing or Converting"));
}

void TfrmPlayer::STVChanging(bool& AllowChange) {
  AllowChange = FPlayingIndex == -1 && FConvertingIndex == -1;
  if (!AllowChange && PlayerCreated) ShowMessage(QStringLiteral("Playing or Converting..."));
}

int TfrmPlayer::lvPlayListCompare(QTreeWidgetItem* Item1, QTreeWidgetItem* Item2) const {
  switch (FSortColumn) {
    case kCaption: return CompareText(Item1->text(kCaption), Item2->text(kCaption));
    case kSize: return CompareText(SizeSortKey(Item1->text(kSize)), SizeSortKey(Item2->text(kSize)));
    default: return CompareText(Item1->text(FSortColumn), Item2->text(FSortColumn));
  }
}

void TfrmPlayer::SortPlayList() {
  QTreeWidgetItem* current = lvPlayList->currentItem();
  const bool selected = current && current->isSelected();
  std::vector<QTreeWidgetItem*> rows;
  while (lvPlayList->topLevelItemCount() > 0) rows.push_back(lvPlayList->takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(),
                   [this](QTreeWidgetItem* a, QTreeWidgetItem* b) { return lvPlayListCompare(a, b) < 0; });
  for (QTreeWidgetItem* r : rows) lvPlayList->addTopLevelItem(r);
  if (current) {
    lvPlayList->setCurrentItem(current);
    current->setSelected(selected);
  }
  // Find the playing and the converting row again.
  bool needPlaying = FPlayingIndex != -1, needConverting = FConvertingIndex != -1;
  for (int i = 0; i < lvPlayList->topLevelItemCount() && (needPlaying || needConverting); ++i) {
    const int state = BlankCount(lvPlayList->topLevelItem(i)->text(kDuration));
    if (state == psPlaying && needPlaying) {
      FPlayingIndex = i;
      needPlaying = false;
    } else if (state == psConverting && needConverting) {
      FConvertingIndex = i;
      needConverting = false;
    }
  }
}

void TfrmPlayer::lvPlayListColumnClick(int Column) {
  FSortColumn = Column;
  SortPlayList();
}

void TfrmPlayer::AddFileToPlayList(const QString& Path, bool Recorded) {
  if (FolderOf(Path) != FFolderPath) return;
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("I/O error: cannot open ") + Path);
  const std::int64_t size = file.size();
  file.close();
  AppendRow(Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1), Path, Recorded, size);
}

void TfrmPlayer::btnFolderClick() { ShellOpen(Handle(), TGlobeVar.FOutputPath); }

void TfrmPlayer::btnReorderClick() {
  if (RecorderLink) RecorderLink->ShowRecorder();
}

void TfrmPlayer::btnOptionClick() {
  if (OptionsLink) OptionsLink->ShowOptionsOn(TOptionsPage::Current);
}

void TfrmPlayer::btnHelpClick() { ShellOpen(Handle(), TGlobeVar.FProgramFolder + QStringLiteral("TolvexHelp.chm")); }

void TfrmPlayer::btnHomeClick() { ShellOpen(Handle(), QStringLiteral(CANTORA_HOME_PAGE)); }

// ---- playback ------------------------------------------------------------------

const std::array<std::array<float, 12>, 5>& TfrmPlayer::EqPresets() {
  static const std::array<std::array<float, 12>, 5> presets = [] {
    static const int kElevenths[5][12] = {
        {3, 45, 51, 39, 21, 0, 0, 21, 21, 45, 39, 33},         {-147, -3, 105, 87, 45, 0, 33, 57, 57, 51, 27, 0},
        {-147, -69, -15, 0, 0, 39, 27, 9, 9, 51, 69, 87},      {0, 39, 69, 39, 21, 39, 21, 9, 9, -21, -51, -27},
        {0, -33, -75, -39, 21, 69, 57, 39, 39, -21, -45, -75},
    };
    std::array<std::array<float, 12>, 5> p{};
    for (int i = 0; i < 5; ++i)
      for (int b = 0; b < 12; ++b) p[i][b] = float(kElevenths[i][b] / 11.0);
    return p;
  }();
  return presets;
}

void TfrmPlayer::btnPlayClick() {
  if (FPlayingIndex == -1 && RecorderLink && RecorderLink->Recording()) {
    frmConfirm->SetMessage(QStringLiteral("Recording, play will jam the recording, do you want to go on ?"));
    if (frmConfirm->ShowModal() != mrYes) return;
  }
  QTreeWidgetItem* item = SelectedRow();
  if (!item) return;
  if (QTreeWidgetItem* playing = Row(FPlayingIndex)) {
    SetRowState(playing, psIdle);
    playing->setText(kStatus, QString());
  }
  FPlayingIndex = lvPlayList->indexOfTopLevelItem(item);
  SetRowState(item, psPlaying);
  lvPlayList->viewport()->repaint();
  PlayFile(RowPath(item));
}

void TfrmPlayer::PlayFile(const QString& Path) {
  tbPlaybackProgress->setPosition(0);
  tbPlaybackProgress->setEnabled(true);
  AP->StopPlay();
  AF->CloseFile();
  AWF->CloseFile();
  AF->setWmaFormatEnabled(true);
  AF->OpenForRead(Path, 0, 1);
  if (AF->LastFileError() != 0) ShowMessage(QStringLiteral("error"));
  const QString format = FormatOfFile(Path);
  if (format == QLatin1String("WMA")) {
    FTotalSamples = AF->SampleLength();
  } else {
    AI->AnalyzeFile(Path);
    FTotalSamples = AI->SampleLength();
  }
  FPlayedBase = 0;
  if (AF->SampleLength() == 0) {
    AP->StopPlay();
    AF->CloseFile();
    return;
  }
  const TStreamFormat f = AF->StreamFormat();
  AP->SetPlayFormat(f.first, f.second);
  FBlockSize = AP->GetBufferSizeFor(200);
  FBlockFactor = format == QLatin1String("OGG") ? 5 : 1;
  FPlayedBase = AF->SeekSample(MulDiv(tbPlaybackProgress->Position(), AF->SampleLength(), 1000), 3);
  AP->StartPlay();
  if (AP->LastPlayError() != 0) AF->CloseFile();
}

void TfrmPlayer::FeedPlayer(int Count) {
  TSampleBlock block = AF->ReadBlock(Count);
  AP->QueueBlock(block);
}

void TfrmPlayer::APTimer(int CurrentSamples) {
  {
    TSampleBlock data = AP->GetDisplayData(AD->FFTWindowsSize());
    AD->SendArray(data);
  }
  const std::int64_t played = std::int64_t(FPlayedBase) + CurrentSamples;
  int p = MulDiv(int(played), 1000, int(FTotalSamples));
  if (p > 1000) p = 1000;
  const QPoint topLeft = tbPlaybackProgress->mapToGlobal(QPoint(0, 0));
  const QPoint bottomRight =
      tbPlaybackProgress->mapToGlobal(QPoint(tbPlaybackProgress->width(), tbPlaybackProgress->height()));
  const QPoint cursor = QCursor::pos();
  const bool dragging = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) && cursor.x() >= topLeft.x() &&
                        cursor.x() <= bottomRight.x() && cursor.y() >= topLeft.y() && cursor.y() <= bottomRight.y();
  if (!dragging) tbPlaybackProgress->setPosition(p);
  if (QTreeWidgetItem* row = Row(FPlayingIndex))
    row->setText(kStatus, QStringLiteral("Playing ") + FormatDuration(AP->SamplesToMs(int(played))));
}

void TfrmPlayer::tbPlaybackProgressMouseUp() {
  if (FPlayingIndex == -1) return;
  AP->StopPlay();
  FPlayedBase = AF->SeekSample(MulDiv(tbPlaybackProgress->Position(), AF->SampleLength(), 1000), 3);
  AP->StartPlay();
  FeedPlayer(FBlockFactor * FBlockSize);
}

void TfrmPlayer::btnPauseClick() {
  if (FPlayingIndex == -1) return;
  if (btnPause->isChecked())
    PausePlayback();
  else
    ResumePlayback();
}

void TfrmPlayer::PausePlayback() {
  FPlayedBase += AP->PlayedSamples();
  AP->StopPlay();
}

void TfrmPlayer::ResumePlayback() {
  AF->SeekSample(FPlayedBase + 1, 3);
  AP->StartPlay();
  if (AP->LastPlayError() != 0) AF->CloseFile();
}

void TfrmPlayer::StopPlayback() {
  if (!AP) return;
  AP->StopPlay();
  AF->CloseFile();
  AD->SendArray(TSampleBlock::Null());
  tbPlaybackProgress->setEnabled(false);
  tbPlaybackProgress->setPosition(0);
  if (QTreeWidgetItem* row = Row(FPlayingIndex)) {
    SetRowState(row, psIdle);
    row->setText(kStatus, QString());
    lvPlayList->viewport()->update();
  }
  FPlayingIndex = -1;
}

void TfrmPlayer::AEValueChange() {
  std::array<float, 12> bands{};
  for (int i = 0; i < 12; ++i) bands[i] = AE->Band(i + 1);
  AP->SetEqualizerBands(bands);
}

void TfrmPlayer::sbtnFlatClick() {
  for (int b = 1; b <= 12; ++b) AE->setBand(b, 0);
  AEValueChange();
}

void TfrmPlayer::sbtnMode1Click(QObject* Sender) {
  const QString name = Sender->objectName();
  ApplyEqPreset(std::uint8_t(name.size() > 8 ? name.at(8).digitValue() : 0));
}

void TfrmPlayer::ApplyEqPreset(std::uint8_t N) {
  if (N >= 1 && N <= 5)
    for (int b = 0; b < 12; ++b) AE->setBand(b + 1, EqPresets()[N - 1][b]);
  AEValueChange();
}

void TfrmPlayer::cboxEQClick() { AP->setEqualizerEnabled(cboxEQ->Checked()); }

void TfrmPlayer::rbDisplayModeClick(int K) { AD->setTypeDisplay(TOleEnum(K - 1)); }

void TfrmPlayer::InitPlaybackVolume() {
  if (!AP) return;
  const int high = AP->srcOutputHigh();
  if (high < 1) return;
  int chosen = 0;
  for (int line = 0; line <= high; ++line) {
    AP->setSrcOutput(std::int16_t(line));
    if (AP->srcOutputPreferred()) {
      chosen = line;
      break;
    }
  }
  AP->setSrcOutput(std::int16_t(chosen));
  tbPlaybackVolume->setPosition(AP->srcVolume());
  AP->setSrcMute(false);
  AP->setEqualizerEnabled(cboxEQ->Checked());
}

void TfrmPlayer::tbPlaybackVolumeChange() {
  if (FShown && AP) {
    AP->setSrcVolume(tbPlaybackVolume->Position());
    if (!FVolumeFromMain && RecorderLink) RecorderLink->SetVolumeFromPlayer(tbPlaybackVolume->Position());
  }
  FVolumeFromMain = false;
}

void TfrmPlayer::SetVolumeFromMain(int Value) {
  if (tbPlaybackVolume->Position() == Value) return;
  FVolumeFromMain = true;
  tbPlaybackVolume->setPosition(Value);
}

void TfrmPlayer::cboxMuteClick() {
  if (!FShown || !AP) return;
  AP->setSrcMute(cboxMute->Checked());
  if (RecorderLink) RecorderLink->SetMuteFromPlayer(cboxMute->Checked());
}

void TfrmPlayer::FormClose() { StopPlayback(); }

// ---- file operations -------------------------------------------------------------

void TfrmPlayer::GetRowInfo(QTreeWidgetItem* Item, QString& Format, int& State) const {
  Format = Item->text(kFormat);
  State = BlankCount(Item->text(kDuration));
}

void TfrmPlayer::popMenuConvertPopup() {
  QTreeWidgetItem* item = SelectedRow();
  const QList<QAction*> all{muConverttoWAV, muConverttoOGG, muConverttoWMA, muCancelConvertion,
                            muMail,         muRename,       muDelete};
  if (!item) {
    for (QAction* a : all) a->setEnabled(false);
    return;
  }
  FSelectedFile = RowPath(item);
  QString format;
  int state = 0;
  GetRowInfo(item, format, state);
  const bool convertFree = FConvertingIndex == -1;
  for (QAction* a : {muConverttoWAV, muConverttoOGG, muConverttoWMA}) a->setEnabled(convertFree);
  muCancelConvertion->setEnabled(state == psConverting);
  muRename->setEnabled(state == psIdle);
  muDelete->setEnabled(state == psIdle);
  muMail->setEnabled(true);
  if (format == QLatin1String("WAV")) muConverttoWAV->setEnabled(false);
  if (format == QLatin1String("OGG")) muConverttoOGG->setEnabled(false);
  if (format == QLatin1String("WMA")) muConverttoWMA->setEnabled(false);
}

void TfrmPlayer::BeginRename() {
  if (QTreeWidgetItem* item = SelectedRow()) lvPlayList->editItem(item, 0);
}

bool TfrmPlayer::lvPlayListEditing(QTreeWidgetItem* Item) {
  (void)Item;
  QTreeWidgetItem* selected = SelectedRow();
  if (!selected) return true;
  const int state = BlankCount(selected->text(kDuration));
  return state != psPlaying && state != psConverting;
}

void TfrmPlayer::lvPlayListEdited(QTreeWidgetItem* Item, QString& S) {
  const QString old = RowPath(Item);
  const QString name = Item->text(kCaption);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot >= 0 ? name.mid(dot) : QString();
  const int typedDot = S.lastIndexOf(QLatin1Char('.'));
  S = (typedDot >= 0 ? S.left(typedDot) : S) + ext;
  // The row shows the typed name whether or not the file system took it.
  QFile::rename(old, FFolderPath + S);
}

void TfrmPlayer::RemoveRow(QTreeWidgetItem* item) {
  const int index = lvPlayList->indexOfTopLevelItem(item);
  if (FPlayingIndex > index) --FPlayingIndex;
  if (FConvertingIndex > index) --FConvertingIndex;
  delete item;
}

void TfrmPlayer::DeleteSelectedFile() {
  QTreeWidgetItem* item = SelectedRow();
  if (!item) return;
  QFile::remove(RowPath(item));
  RemoveRow(item);
}

void TfrmPlayer::MailSelectedFile() {
  QTreeWidgetItem* item = SelectedRow();
  if (!item) return;
  QStringList request;
  const std::pair<const char*, QString> fields[] = {
      {"subject=", TGlobeVar.FMailSubject}, {"body=", TGlobeVar.FMailBody}, {"attachment0=", RowPath(item)}};
  for (const auto& [name, value] : fields)
    if (!value.isEmpty()) request << QString::fromLatin1(name) + value;
  SendMail(Application() ? Application()->Handle() : Handle(), request);
}

// ---- conversion ------------------------------------------------------------------

void TfrmPlayer::muConvertClick(const QString& Target) {
  QTreeWidgetItem* item = SelectedRow();
  if (!item || FConvertingIndex != -1) return;
  FConvertingIndex = lvPlayList->indexOfTopLevelItem(item);
  try {
    StartConversion(Target);
  } catch (...) {
    // A refused format or opening abandons the start; the application shows the error.
    FConvertingIndex = -1;
    throw;
  }
}

void TfrmPlayer::StartConversion(const QString& Target) {
  for (TAudioFile* f : {AF_In, AF_Out}) {
    f->setWmaFormatEnabled(true);
    f->CloseFile();
  }
  const QString ext = Target.toLower();
  const int slash = FSelectedFile.lastIndexOf(QLatin1Char('/'));
  const int dot = FSelectedFile.lastIndexOf(QLatin1Char('.'));
  const QString withoutExt = dot > slash ? FSelectedFile.left(dot) : FSelectedFile;
  QString base, folder;
  if (TGlobeVar.FConvertSaveToOriginal) {
    base = withoutExt;
  } else {
    base = withoutExt.mid(slash + 1);
    folder = TGlobeVar.FConvertOutputPath;
  }
  QString candidate = folder + base + QLatin1Char('.') + ext;
  if (!TGlobeVar.FConvertOverwrite) {
    while (QFileInfo::exists(candidate)) {
      base += QStringLiteral(" New");
      candidate = folder + base + QLatin1Char('.') + ext;
    }
  }
  FConvertOutFile = candidate;

  if (Target == QLatin1String("WAV"))
    AF_Out->SetWavFormat(TGlobeVar.FWavFreq, TGlobeVar.FWavChannels, TGlobeVar.FWavBits);
  else if (Target == QLatin1String("OGG"))
    AF_Out->SetOggFormat(TGlobeVar.FOggFreq, TGlobeVar.FOggChannels, TGlobeVar.FOggBitRate, 0, 0, 0);
  else
    AF_Out->SetWmaFormat(TGlobeVar.FWmaFormat);

  AF_In->OpenForRead(FSelectedFile, 0, 1);
  if (AF_In->LastFileError() != 0) {
    AF_In->CloseFile();
    FConvertingIndex = -1;
    return;
  }
  AF_Out->CreateForWrite(FConvertOutFile, 0);
  if (AF_Out->LastFileError() != 0) {
    AF_In->CloseFile();
    FConvertingIndex = -1;
    return;
  }
  const TStreamFormat f = AF_In->StreamFormat();
  AF_Out->SetSourceFormat(f.first, f.second);
  FConvertor = new TConvertor(AF_In, AF_Out, Handle());
  FConvertor->OnTerminate = [this](TThread*) { ConvertorTerminate(); };
  FConvertor->Start();
}

void TfrmPlayer::WndMessage(TMessageEvent& Message) {
  if (Message.Msg == WM_CONVERTPROGRESS) WMConvertProgress(Message);
}

void TfrmPlayer::WMConvertProgress(TMessageEvent& Message) {
  QTreeWidgetItem* row = Row(FConvertingIndex);
  if (FConvertingIndex == -1 || !row) return;
  SetRowState(row, psConverting);
  row->setText(kStatus, QStringLiteral("Converting ") + QString::number(Message.LParam) + QStringLiteral("% done"));
}

void TfrmPlayer::ConvertorTerminate() {
  if (QTreeWidgetItem* row = Row(FConvertingIndex)) {
    SetRowState(row, psIdle);
    row->setText(kStatus, QString());
  }
  FConvertingIndex = -1;
  FConvertor = nullptr;
  lvPlayList->viewport()->update();
  if (FConvertCancelled) {
    QFile::remove(FConvertOutFile);
  } else if (FolderOf(FConvertOutFile) == FFolderPath) {
    try {
      AddFileToPlayList(FConvertOutFile, false);
      SortPlayList();
    } catch (const std::exception&) {
      // A finished output that cannot be listed is not reported.
    }
  }
  FConvertCancelled = false;
  AF_In->CloseFile();
  AF_Out->CloseFile();
}

void TfrmPlayer::CancelConversion() {
  if (!FConvertor) return;
  FConvertCancelled = true;
  FConvertor->Terminate();
}

void TfrmPlayer::FormCloseQuery(bool& CanClose) {
  if (FConvertingIndex == -1) {
    CanClose = true;
    return;
  }
  frmConfirm->SetMessage(QStringLiteral("Convertion in progress, do you want to cancel ?"));
  if (frmConfirm->ShowModal() != mrYes) {
    CanClose = false;
    return;
  }
  CancelConversion();
  Sleep(100);
  CanClose = true;
}
