#include "player/Player.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "base/GlobeVar.h"
#include "base/MainImages.h"
#include "platform/Application.h"
#include "platform/Com.h"
#include "platform/skin/SkinWindow.h"
#include "player/Convertor.h"
#include "player/PlayList.h"
#include "player/PlayerViews.h"

TfrmPlayer* frmPlayer = nullptr;
bool PlayerCreated = false;

namespace {

// Row backgrounds by state.
QColor StateColor(int state) {
  switch (state) {
    case psPlaying: return QColor(204, 255, 221);
    case psConverting: return QColor(170, 187, 255);
    case psRecorded: return QColor(255, 204, 255);
    default: return QColor(255, 255, 255);
  }
}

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

TfrmPlayer::TfrmPlayer(QWidget* parent) : TForm(parent) {
  InitWindowResources();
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
  const std::optional<QPixmap> background = BackgroundPicture();
  Image1->setPicture(background ? *background
                                : PanelPicture(528, 105, QColor(0xF4, 0xF6, 0xFC), QColor(0xD9, 0xE1, 0xF3)));

  static const int kWidths[] = {163, 48, 90, 70, 180};
  for (int i = 0; i < 5; ++i) lvPlayList->setColumnWidth(i, kWidths[i]);
  // The widest duration (of a recorded row) and sizes the list writes.
  lvPlayList->setColumnTexts(kDuration, {Spaces(psRecorded) + FormatDuration(100LL * 3600 * 1000 - 1)});
  lvPlayList->setColumnTexts(kSize, {FormatFileSize(1024), FormatFileSize(1048575), FormatFileSize(4294967295LL)});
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
  SetUpEqualizer(*AE);
  AE->OnValueChange = [this](TSonelEqualizer*, int) { AEValueChange(); };
  AE->show();
}

void TfrmPlayer::CreateDisplay() {
  AD = CreateControl<TRAVUzuveDiduvud>(suiImagePanel1);
  AD->setObjectName(QStringLiteral("AD"));
  SetUpLevelDisplay(*AD);
  AD->setGeometry(4, 4, 250, 96);
  AD->show();
}

void TfrmPlayer::FormCreate() {
  SetPlayingRow(nullptr);
  SetConvertingRow(nullptr);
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
  CentreOnScreen(this);
  CreateAudioControls();
  SetPlayingRow(nullptr);
  SetConvertingRow(nullptr);
  // A recording folder that no longer exists leaves the tree where it was.
  STV->setPath(TGlobeVar.FOutputPath);
  tbPlaybackProgress->setPosition(0);
  tbPlaybackProgress->setEnabled(false);
  FShown = true;
  InitPlaybackVolume();
  STVClick();
}
