#include "settings/Option.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/System.h"
#include "platform/skin/SkinWindow.h"
#include "platform/skin/UpDown.h"
#include "settings/PathSelect.h"
#include "settings/ScheduleFile.h"
#include "settings/ScheduleText.h"
#include "settings/SetTime.h"
#include "settings/SettingKeys.h"

TfrmOptions* frmOptions = nullptr;

const int WmaFormatCodes[15] = {4, 32, 17, 1, 8, 34, 18, 19, 28, 2, 35, 21, 12, 23, 13};

const int HotkeyModifierCodes[7][2] = {{0, 0}, {17, 0}, {18, 0}, {16, 0}, {17, 18}, {17, 16}, {16, 18}};

const int HotkeyKeyCodes[59] = {192, 48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  65,  66,  67,  68,
                                69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,
                                84,  85,  86,  87,  88,  89,  90,  45,  46,  36,  35,  33,  34,  112, 113,
                                114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 107, 109, 106, 111};

const char InvalidFileNameChars[9] = {'\\', '/', ':', '*', '?', '"', '<', '>', '|'};

namespace {

const QString kOutputPath = QStringLiteral("OutputPath");
const QString kMail = QStringLiteral("Mail");

[[noreturn]] void notAnInteger(const QString& text) {
  throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// The item's text without its unit, as a number.
std::int32_t numberOfItem(const QComboBox* box, int unitLength) {
  const QString text = box->currentText().left(std::max<qsizetype>(0, box->currentText().size() - unitLength));
  int value = 0;
  if (!TIniFile::ParseInteger(text, value)) notAnInteger(text);
  return value;
}

bool chooseDesignItems(TfrmOptions& d);

std::int32_t channelsOfItem(const QComboBox* box) { return box->currentText() == QLatin1String("Stereo") ? 2 : 1; }

// The memo's whole text with its lines joined by CR LF.
QString memoText(const QPlainTextEdit* memo) {
  return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Any lone CR or LF is a line break of its own.
void setMemoText(QPlainTextEdit* memo, QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  memo->setPlainText(text);
}

QString hexOfBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Pairs of hex digits, either case; reading stops at the first pair that is none.
QByteArray bytesOfHex(const QString& text) {
  QByteArray bytes;
  auto digit = [](QChar c) -> int {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
  };
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.append(char(hi * 16 + lo));
  }
  return bytes;
}

// Creates an empty file of a new name in the folder and removes it again. A name
// that exists already is left alone and another one tried, so no file that was
// there before is ever replaced or deleted.
bool folderTakesNewFile(const QString& folder) {
  const QString first = QString::number(quint32(GetTickCount()));
  const quint32 second = quint32(GetTickCount());
  for (quint32 attempt = 0; attempt < 100; ++attempt) {
    const QByteArray path = QFile::encodeName(folder + first + QLatin1Char('.') + QString::number(second + attempt));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path.constData());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void enable(bool on, std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) w->setEnabled(on);
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : TForm(parent) {
  BuildLayout();
  RunCreate([this] { FormCreate(); });
}

TfrmOptions::~TfrmOptions() { FormDestroy(); }

void TfrmOptions::BuildLayout() {
  suiForm1 = MakeSkinFrame(this, QStringLiteral("Cantorec Options"), 411, 274);
  setupUi(suiForm1->ClientArea());
  {
    // Six tabs in the dialog's width.
    QFont f = pcOptions->tabBar()->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    pcOptions->tabBar()->setFont(f);
  }
  pcFormats->setTabVisibleFor(suiTabSheet6, false);
  edVolumeLevel = udVolumeLevel->Edit();
  edVolumeTime = udVolumeTime->Edit();
  edStopMinute = udStopMinute->Edit();
  edStopSecond = udStopSecond->Edit();

  listSchedule->setSortingEnabled(false);
  listSchedule->header()->setSectionsClickable(true);
  listSchedule->header()->setStretchLastSection(false);
  const int widths[4] = {32, 80, 80, 180};
  for (int c = 0; c < 4; ++c) listSchedule->setColumnWidth(c, widths[c]);
  for (int c = 1; c < 4; ++c) listSchedule->headerItem()->setTextAlignment(c, Qt::AlignCenter);
  {
    // The selection stays visible while another control has the focus.
    QPalette p = listSchedule->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    listSchedule->setPalette(p);
  }

  // Handlers
  connect(btnOptionOk, &QPushButton::clicked, this, [this] { btnOptionOkClick(); });
  connect(btnOptionCancel, &QPushButton::clicked, this, [this] { btnOptionCancelClick(); });
  connect(btnOptionDefault, &QPushButton::clicked, this, [this] { btnOptionDefaultClick(); });
  for (TsuiCheckBox* b : {cboxStart1, cboxStart2, cboxStop1, cboxStop2})
    connect(b, &TsuiCheckBox::Click, this, [this] { UpdateHotkeyControls(); });
  connect(cboxStopVolume, &TsuiCheckBox::Click, this, [this] { cboxStopVolumeClick(); });
  connect(cboxStopTime, &TsuiCheckBox::Click, this, [this] { cboxStopTimeClick(); });
  connect(cboxVBREnable, &TsuiCheckBox::Click, this, [this] { UpdateVbrControls(); });
  connect(btnOutputPath, &QPushButton::clicked, this, [this] { btnOutputPathClick(); });
  connect(btnConvertOutputpath, &QPushButton::clicked, this, [this] { btnConvertOutputpathClick(); });
  edPreName->installEventFilter(this);
  edPosName->installEventFilter(this);
  connect(btnScheduleAdd, &QPushButton::clicked, this, [this] { btnScheduleAddClick(); });
  connect(btnScheduleEdit, &QPushButton::clicked, this, [this] { btnScheduleEditClick(); });
  connect(btnScheduleDelete, &QPushButton::clicked, this, [this] { btnScheduleDeleteClick(); });
  connect(btnScheduleClear, &QPushButton::clicked, this, [this] { btnScheduleClearClick(); });
  connect(btnScheduleLoad, &QPushButton::clicked, this, [this] { btnScheduleLoadClick(); });
  connect(btnScheduleSave, &QPushButton::clicked, this, [this] { btnScheduleSaveClick(); });
  connect(listSchedule->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { listScheduleColumnClick(column); });
}

QString TfrmOptions::SettingsFilePath() const { return TGlobeVar.FProgramFolder + TGlobeVar.FSettingsFileName; }

QString TfrmOptions::ScheduleFilePath() const { return TGlobeVar.FProgramFolder + TGlobeVar.FScheduleFileName; }

// ---- Creation, OK, Default, exit ----------------------------------------------

void TfrmOptions::FormCreate() {
  if (QFileInfo::exists(SettingsFilePath())) {
    LoadSettings();
  } else {
    LoadDefaults();
    SaveSettings();
  }
  ApplySettings();
}

void TfrmOptions::ApplySettings() {
  // An index outside its list (a damaged settings file) must not stop every
  // recording: the list takes its design item and the whole apply runs; a
  // list whose item gives a number still says its text was none.
  const bool noNumber = chooseDesignItems(*this);
  GetWavFormat(TGlobeVar.FWavFreq, TGlobeVar.FWavChannels, TGlobeVar.FWavBits);
  GetOggFormat(TGlobeVar.FOggFreq, TGlobeVar.FOggChannels, TGlobeVar.FOggBitRate);
  GetWmaFormat(TGlobeVar.FWmaFormat);
  GetHotkeys();
  ApplySchedule();
  GetAutoStop(TGlobeVar.FVolumeLevel, TGlobeVar.FVolumeTime, TGlobeVar.FTimeMinute, TGlobeVar.FTimeSecond,
              TGlobeVar.FVolumeStop, TGlobeVar.FTimeStop);
  GetOutputNaming(TGlobeVar.FOutputPath, TGlobeVar.FPreName, TGlobeVar.FPosName, TGlobeVar.FUseDate,
                  TGlobeVar.FOverwrite);
  GetConvertOutput(TGlobeVar.FConvertOutputPath, TGlobeVar.FConvertSaveToOriginal, TGlobeVar.FConvertOverwrite);
  GetMail(TGlobeVar.FMailSubject, TGlobeVar.FMailBody);
  if (noNumber) notAnInteger(QString());
}

void TfrmOptions::btnOptionOkClick() {
  FOkPressed = true;
  try {
    ApplySettings();
    SaveSettings();
  } catch (const std::exception& e) {
    // The dialog stays open; the settings applied so far stay applied.
    TApplication::ShowException(e);
    return;
  }
  Close();
}

void TfrmOptions::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    TApplication::ShowException(e);
  }
}

// ---- Showing and closing --------------------------------------------------------

int TfrmOptions::ShowOptionsOn(TOptionsPage Page) {
  struct Sheets {
    TOptionsPage page;
    QWidget* options;
    QWidget* format;
  };
  const Sheets sheets[] = {
      {TOptionsPage::WavFormat, suiTabSheet1, suiTabSheet7},  {TOptionsPage::OggFormat, suiTabSheet1, suiTabSheet9},
      {TOptionsPage::WmaFormat, suiTabSheet1, suiTabSheet10}, {TOptionsPage::Hotkey, suiTabSheet2, nullptr},
      {TOptionsPage::Schedule, suiTabSheet3, nullptr},        {TOptionsPage::AutoStop, suiTabSheet4, nullptr},
      {TOptionsPage::SaveName, suiTabSheet5, nullptr},        {TOptionsPage::Mail, suiTabSheet8, nullptr}};
  for (const Sheets& s : sheets) {
    if (s.page != Page) continue;
    pcOptions->setActivePage(s.options);
    if (s.format) pcFormats->setActivePage(s.format);
  }
  return ShowModal();
}

void TfrmOptions::FormShow() {
  SnapshotSettings();
  FOkPressed = false;
}

void TfrmOptions::FormClose() {
  if (!FOkPressed) RestoreSettings();
}

void TfrmOptions::SnapshotSettings() {
  TOptionsSnapshot& s = FSnapshot;
  s.WavFreq = cboxWavFreq->currentIndex();
  s.WavChannels = cboxWavChannels->currentIndex();
  s.WavSampleRate = cboxWavSampleRate->currentIndex();
  s.MP3Freq = cboxMP3Freq->currentIndex();
  s.MP3Channels = cboxMP3Channels->currentIndex();
  s.MP3EncoderQuality = cboxMP3EncoderQuality->currentIndex();
  s.MP3BitRate = cboxMP3BitRate->currentIndex();
  s.MP3MaxBitRate = cboxMP3MaxBitRate->currentIndex();
  s.MP3VBRQuality = cboxMP3VBRQuality->currentIndex();
  s.VBRHeader = cboxVBRHeader->isChecked();
  s.VBREnable = cboxVBREnable->isChecked();
  s.OggFreq = cboxOggFreq->currentIndex();
  s.OggChannels = cboxOggChannels->currentIndex();
  s.OggBitRate = cboxOggBitRate->currentIndex();
  s.WmaFormat = cboxWmaFormat->currentIndex();
  s.StartPre1 = comboxStartPre1->currentIndex();
  s.Start1 = comboxStart1->currentIndex();
  s.StartPre2 = comboxStartPre2->currentIndex();
  s.Start2 = comboxStart2->currentIndex();
  s.StopPre1 = comboxStopPre1->currentIndex();
  s.Stop1 = comboxStop1->currentIndex();
  s.StopPre2 = comboxStopPre2->currentIndex();
  s.Stop2 = comboxStop2->currentIndex();
  s.StartUse1 = cboxStart1->isChecked();
  s.StartUse2 = cboxStart2->isChecked();
  s.StopUse1 = cboxStop1->isChecked();
  s.StopUse2 = cboxStop2->isChecked();
  s.Schedule = FWorkingSchedule;
  s.VolumeLevel = udVolumeLevel->Position();
  s.VolumeTime = udVolumeTime->Position();
  s.StopMinute = udStopMinute->Position();
  s.StopSecond = udStopSecond->Position();
  s.StopVolume = cboxStopVolume->isChecked();
  s.StopTime = cboxStopTime->isChecked();
  s.OutputPath = edOutputPath->text();
  s.PreName = edPreName->text();
  s.PosName = edPosName->text();
  s.UseDate = cboxUseDate->isChecked();
  s.Overwrite = !rbAddNew->isChecked();
  s.SaveToOriginal = !rbSaveToAppointed->isChecked();
  s.ConvertOutputPath = edConvertOutputPath->text();
  s.ConvertOverwrite = !rbConvertAddNew->isChecked();
  s.Subject = edSubject->text();
  s.Body = memoText(memoBody);
}

void TfrmOptions::RestoreSettings() {
  const TOptionsSnapshot& s = FSnapshot;
  cboxWavFreq->setCurrentIndex(s.WavFreq);
  cboxWavChannels->setCurrentIndex(s.WavChannels);
  cboxWavSampleRate->setCurrentIndex(s.WavSampleRate);
  cboxMP3Freq->setCurrentIndex(s.MP3Freq);
  cboxMP3Channels->setCurrentIndex(s.MP3Channels);
  cboxMP3EncoderQuality->setCurrentIndex(s.MP3EncoderQuality);
  cboxMP3BitRate->setCurrentIndex(s.MP3BitRate);
  cboxMP3MaxBitRate->setCurrentIndex(s.MP3MaxBitRate);
  cboxMP3VBRQuality->setCurrentIndex(s.MP3VBRQuality);
  cboxVBRHeader->setChecked(s.VBRHeader);
  cboxVBREnable->setChecked(s.VBREnable);
  UpdateVbrControls();
  cboxOggFreq->setCurrentIndex(s.OggFreq);
  cboxOggChannels->setCurrentIndex(s.OggChannels);
  cboxOggBitRate->setCurrentIndex(s.OggBitRate);
  cboxWmaFormat->setCurrentIndex(s.WmaFormat);
  comboxStartPre1->setCurrentIndex(s.StartPre1);
  comboxStart1->setCurrentIndex(s.Start1);
  comboxStartPre2->setCurrentIndex(s.StartPre2);
  comboxStart2->setCurrentIndex(s.Start2);
  comboxStopPre1->setCurrentIndex(s.StopPre1);
  comboxStop1->setCurrentIndex(s.Stop1);
  comboxStopPre2->setCurrentIndex(s.StopPre2);
  comboxStop2->setCurrentIndex(s.Stop2);
  cboxStart1->setChecked(s.StartUse1);
  cboxStart2->setChecked(s.StartUse2);
  cboxStop1->setChecked(s.StopUse1);
  cboxStop2->setChecked(s.StopUse2);
  UpdateHotkeyControls();
  FWorkingSchedule = s.Schedule;
  RebuildScheduleRows();
  udVolumeLevel->setPosition(s.VolumeLevel);
  udVolumeTime->setPosition(s.VolumeTime);
  udStopMinute->setPosition(s.StopMinute);
  udStopSecond->setPosition(s.StopSecond);
  cboxStopVolume->setChecked(s.StopVolume);
  cboxStopTime->setChecked(s.StopTime);
  UpdateAutoStopControls();
  edOutputPath->setText(s.OutputPath);
  edPreName->setText(s.PreName);
  edPosName->setText(s.PosName);
  cboxUseDate->setChecked(s.UseDate);
  (s.Overwrite ? rbOverwrite : rbAddNew)->setChecked(true);
  edConvertOutputPath->setText(s.ConvertOutputPath);
  (s.SaveToOriginal ? rbSaveToOriginal : rbSaveToAppointed)->setChecked(true);
  (s.ConvertOverwrite ? rbConvertOverwrite : rbConvertAddNew)->setChecked(true);
  edSubject->setText(s.Subject);
  setMemoText(memoBody, s.Body);
}

// ---- Enabling rules -------------------------------------------------------------

void TfrmOptions::UpdateHotkeyControls() {
  enable(cboxStart1->isChecked(), {comboxStart1, comboxStartPre1, lbStart1});
  enable(cboxStart2->isChecked(), {comboxStart2, comboxStartPre2, lbStart2});
  enable(cboxStop1->isChecked(), {comboxStop1, comboxStopPre1, lbStop1});
  enable(cboxStop2->isChecked(), {comboxStop2, comboxStopPre2, lbStop2});
}

void TfrmOptions::UpdateAutoStopControls() {
  enable(cboxStopVolume->isChecked(), {edVolumeLevel, edVolumeTime, lbStopVolume1, lbStopVolume2, lbStopVolume3,
                                       lbStopVolume4, lbStopVolume5, udVolumeLevel, udVolumeTime});
  enable(cboxStopTime->isChecked(),
         {edStopMinute, edStopSecond, lbStopTime1, lbStopTime2, lbStopTime3, udStopMinute, udStopSecond});
}

void TfrmOptions::UpdateVbrControls() {
  enable(cboxVBREnable->isChecked(), {lbMaxBitRate, cboxMP3MaxBitRate, lbVBRQuality, cboxMP3VBRQuality, cboxVBRHeader});
}

void TfrmOptions::cboxStopVolumeClick() {
  if (cboxStopVolume->isChecked()) cboxStopTime->setChecked(false);
  UpdateAutoStopControls();
}

void TfrmOptions::cboxStopTimeClick() {
  if (cboxStopTime->isChecked()) cboxStopVolume->setChecked(false);
  UpdateAutoStopControls();
}

// ---- Folders and names ----------------------------------------------------------

void TfrmOptions::ChooseFolder(TsuiEdit* Edit) {
  frmPathSelect->ShowModal();
  const QString folder = frmPathSelect->SelectedPath;
  if (folder.isEmpty()) return;
  if (!folderTakesNewFile(folder)) {
    ShowMessage(QStringLiteral("The path can't set as output path"));
    return;
  }
  Edit->setText(folder);
}

bool TfrmOptions::eventFilter(QObject* o, QEvent* e) {
  if ((o == edPreName || o == edPosName) && e->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(e)->text();
    if (text.size() == 1 && std::find(std::begin(InvalidFileNameChars), std::end(InvalidFileNameChars),
                                      text[0].unicode()) != std::end(InvalidFileNameChars))
      return true;
  }
  return TForm::eventFilter(o, e);
}

// ---- Settings file --------------------------------------------------------------

namespace {

// Each list left without a chosen item takes its design item; true when one of
// them is a list whose item text gives a number.
bool chooseDesignItems(TfrmOptions& d) {
  const QComboBox* numbers[] = {d.cboxWavFreq, d.cboxWavSampleRate, d.cboxOggFreq, d.cboxOggBitRate};
  bool number = false;
  for (const TSettingKey& k : formatAndHotkeyKeys(d)) {
    if (!k.list || k.list->currentIndex() >= 0) continue;
    number = number || std::find(std::begin(numbers), std::end(numbers), k.list) != std::end(numbers);
    k.list->setCurrentIndex(k.value);
  }
  return number;
}

}  // namespace

void TfrmOptions::SaveSettings() {
  TIniFile ini(SettingsFilePath());
  writeKeys(ini, formatAndHotkeyKeys(*this));
  SaveScheduleFile(ScheduleFilePath());
  writeKeys(ini, autoStopKeys(*this));

  ini.WriteString(kOutputPath, QStringLiteral("OutputPath"), edOutputPath->text());
  ini.WriteString(kOutputPath, QStringLiteral("PreName"), edPreName->text());
  ini.WriteString(kOutputPath, QStringLiteral("PosName"), edPosName->text());
  ini.WriteBool(kOutputPath, QStringLiteral("UseDate"), cboxUseDate->isChecked());
  ini.WriteBool(kOutputPath, QStringLiteral("AddNew"), rbAddNew->isChecked());
  ini.WriteString(kOutputPath, QStringLiteral("ConvertOutputPath"), edConvertOutputPath->text());
  ini.WriteBool(kOutputPath, QStringLiteral("ConvertSaveToAppointed"), rbSaveToAppointed->isChecked());
  ini.WriteBool(kOutputPath, QStringLiteral("ConvertAddNew"), rbConvertAddNew->isChecked());

  ini.WriteString(kMail, QStringLiteral("Subject"), edSubject->text());
  ini.WriteString(kMail, QStringLiteral("Body"), hexOfBytes(memoText(memoBody).toUtf8()));
  ini.UpdateFile();
}

void TfrmOptions::LoadSettings() {
  const TIniFile ini(SettingsFilePath());
  readKeys(&ini, formatAndHotkeyKeys(*this));
  UpdateVbrControls();
  UpdateHotkeyControls();
  LoadScheduleFile(ScheduleFilePath());
  // The volume stop is read before the time stop: when both are on, the time stop wins.
  readKeys(&ini, autoStopKeys(*this));
  UpdateAutoStopControls();

  auto flag = [&](const char* key, bool missing) { return ini.ReadBool(kOutputPath, QLatin1String(key), missing); };
  edOutputPath->setText(ini.ReadString(kOutputPath, QStringLiteral("OutputPath"), TGlobeVar.FOutputPath));
  edPreName->setText(ini.ReadString(kOutputPath, QStringLiteral("PreName"), QString()));
  edPosName->setText(ini.ReadString(kOutputPath, QStringLiteral("PosName"), QString()));
  cboxUseDate->setChecked(flag("UseDate", true));
  rbAddNew->setChecked(flag("AddNew", true));
  rbOverwrite->setChecked(!rbAddNew->isChecked());
  edConvertOutputPath->setText(
      ini.ReadString(kOutputPath, QStringLiteral("ConvertOutputPath"), TGlobeVar.FConvertOutputPath));
  rbSaveToAppointed->setChecked(flag("ConvertSaveToAppointed", false));
  rbSaveToOriginal->setChecked(!rbSaveToAppointed->isChecked());
  rbConvertAddNew->setChecked(flag("ConvertAddNew", true));
  rbConvertOverwrite->setChecked(!rbConvertAddNew->isChecked());

  edSubject->setText(ini.ReadString(kMail, QStringLiteral("Subject"), TGlobeVar.FMailSubject));
  setMemoText(memoBody, QString::fromUtf8(bytesOfHex(ini.ReadString(kMail, QStringLiteral("Body"), QString()))));
}

void TfrmOptions::LoadDefaults() {
  readKeys(nullptr, formatAndHotkeyKeys(*this));
  UpdateVbrControls();
  UpdateHotkeyControls();
  readKeys(nullptr, autoStopKeys(*this));
  UpdateAutoStopControls();
  edOutputPath->setText(TGlobeVar.FOutputPath);
  edPreName->clear();
  edPosName->clear();
  cboxUseDate->setChecked(true);
  rbAddNew->setChecked(true);
  edConvertOutputPath->setText(TGlobeVar.FConvertOutputPath);
  rbSaveToAppointed->setChecked(false);
  rbSaveToOriginal->setChecked(!rbSaveToAppointed->isChecked());
  rbConvertAddNew->setChecked(true);
  rbConvertOverwrite->setChecked(!rbConvertAddNew->isChecked());
  edSubject->setText(QStringLiteral("Share"));
  setMemoText(memoBody, QStringLiteral("Hi,"));
  // The two folders are made to exist, one level deep; failing that, the program folder.
  for (TsuiEdit* edit : {edOutputPath, edConvertOutputPath}) {
    if (QDir(edit->text()).exists()) continue;
    if (!QDir().mkdir(edit->text())) {
      edit->setText(TGlobeVar.FProgramFolder);
      QDir().mkdir(TGlobeVar.FProgramFolder);
    }
  }
}

// ---- Applying -------------------------------------------------------------------

void TfrmOptions::GetWavFormat(std::int32_t& Freq, std::int32_t& Channels, std::int32_t& Bits) {
  Freq = numberOfItem(cboxWavFreq, 3);
  Channels = channelsOfItem(cboxWavChannels);
  Bits = numberOfItem(cboxWavSampleRate, 4);
}

void TfrmOptions::GetOggFormat(std::int32_t& Freq, std::int32_t& Channels, std::int32_t& BitRate) {
  Freq = numberOfItem(cboxOggFreq, 3);
  Channels = channelsOfItem(cboxOggChannels);
  BitRate = numberOfItem(cboxOggBitRate, 5);
}

void TfrmOptions::GetWmaFormat(std::int32_t& Format) {
  Format = 13;
  const int i = cboxWmaFormat->currentIndex();
  if (i >= 0 && i < 15) Format = WmaFormatCodes[i];
}

void TfrmOptions::GetHotkeys() {
  // A list without a chosen item gives the combination 0, 0, 0: a key code of 0
  // is never down, so that hotkey never fires.
  auto combination = [](const QComboBox* pre, const QComboBox* key) {
    const int m = pre->currentIndex(), k = key->currentIndex();
    if (m < 0 || m >= 7 || k < 0 || k >= 59) return THotkey{};
    return THotkey{HotkeyModifierCodes[m][0], HotkeyModifierCodes[m][1], HotkeyKeyCodes[k]};
  };
  const THotkey keys[4] = {combination(comboxStartPre1, comboxStart1), combination(comboxStartPre2, comboxStart2),
                           combination(comboxStopPre1, comboxStop1), combination(comboxStopPre2, comboxStop2)};
  const bool uses[4] = {cboxStart1->isChecked(), cboxStart2->isChecked(), cboxStop1->isChecked(),
                        cboxStop2->isChecked()};
  THotkey* fields[4] = {&TGlobeVar.FStartHotkey1, &TGlobeVar.FStartHotkey2, &TGlobeVar.FStopHotkey1,
                        &TGlobeVar.FStopHotkey2};
  bool* flags[4] = {&TGlobeVar.FStartUse1, &TGlobeVar.FStartUse2, &TGlobeVar.FStopUse1, &TGlobeVar.FStopUse2};
  // The four go over as one unit: switched off while their codes change, so the
  // hotkey thread never acts on a half-written combination.
  for (bool* f : flags) StoreFlag(*f, false);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (int i = 0; i < 4; ++i) StoreHotkey(*fields[i], keys[i]);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (int i = 0; i < 4; ++i) StoreFlag(*flags[i], uses[i]);
}

void TfrmOptions::GetAutoStop(std::int32_t& VolumeLevel, std::int32_t& VolumeTime, std::int32_t& TimeMinute,
                              std::int32_t& TimeSecond, bool& VolumeStop, bool& TimeStop) {
  VolumeLevel = std::int16_t(udVolumeLevel->Position());
  VolumeTime = std::int16_t(udVolumeTime->Position());
  TimeMinute = std::int16_t(udStopMinute->Position());
  TimeSecond = std::int16_t(udStopSecond->Position());
  VolumeStop = cboxStopVolume->isChecked();
  TimeStop = cboxStopTime->isChecked();
}

void TfrmOptions::GetOutputNaming(QString& OutputPath, QString& PreName, QString& PosName, bool& UseDate,
                                  bool& Overwrite) {
  OutputPath = Trim(edOutputPath->text());
  PreName = Trim(edPreName->text());
  PosName = Trim(edPosName->text());
  UseDate = cboxUseDate->isChecked();
  Overwrite = !rbAddNew->isChecked();
}

void TfrmOptions::GetConvertOutput(QString& ConvertOutputPath, bool& SaveToOriginal, bool& Overwrite) {
  ConvertOutputPath = Trim(edConvertOutputPath->text());
  SaveToOriginal = !rbSaveToAppointed->isChecked();
  Overwrite = !rbConvertAddNew->isChecked();
}

void TfrmOptions::GetMail(QString& Subject, QString& Body) {
  Subject = Trim(edSubject->text());
  Body = Trim(memoText(memoBody));
}

// ---- Schedule page --------------------------------------------------------------

QTreeWidgetItem* TfrmOptions::MakeScheduleRow(const TScheduleItem& Item, const QString& StartTime,
                                              const QString& StopTime) {
  auto* row = new QTreeWidgetItem;
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  row->setCheckState(0, Item.Use ? Qt::Checked : Qt::Unchecked);
  row->setText(1, StartTime);
  row->setText(2, StopTime);
  row->setText(3, ScheduleTagText(Item));
  for (int c = 1; c < 4; ++c) row->setTextAlignment(c, Qt::AlignCenter);
  return row;
}

void TfrmOptions::RebuildScheduleRows() {
  listSchedule->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(qsizetype(FWorkingSchedule.size()));
  for (const TScheduleItem& e : FWorkingSchedule)
    rows << MakeScheduleRow(e, ScheduleTimeText(e.StartH, e.StartM, e.StartS),
                            ScheduleTimeText(e.StopH, e.StopM, e.StopS));
  listSchedule->addTopLevelItems(rows);
}

void TfrmOptions::TakeUseFromRows() {
  for (std::size_t i = 0; i < FWorkingSchedule.size(); ++i)
    FWorkingSchedule[i].Use = listSchedule->topLevelItem(int(i))->checkState(0) == Qt::Checked;
}

int TfrmOptions::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = listSchedule->selectedItems();
  return selected.isEmpty() ? -1 : listSchedule->indexOfTopLevelItem(selected.first());
}

void TfrmOptions::AddSchedule(const QString& StartTime, const QString& StopTime, bool Use, std::uint16_t Year,
                              std::uint16_t Month, std::uint16_t Day, std::uint16_t DayOfWeek) {
  TScheduleItem e;
  e.Use = Use;
  ParseTime(StartTime, e.StartH, e.StartM, e.StartS);
  ParseTime(StopTime, e.StopH, e.StopM, e.StopS);
  e.Day = Day;
  e.Month = Month;
  e.Year = Year;
  e.DayOfWeek = DayOfWeek;
  FWorkingSchedule.push_back(e);
  listSchedule->addTopLevelItem(MakeScheduleRow(e, StartTime, StopTime));
}

void TfrmOptions::UpdateSelectedSchedule(const QString& StartTime, const QString& StopTime, std::uint16_t Year,
                                         std::uint16_t Month, std::uint16_t Day, std::uint16_t DayOfWeek) {
  const int i = SelectedRow();
  if (i < 0) return;
  TScheduleItem& e = FWorkingSchedule[std::size_t(i)];
  ParseTime(StartTime, e.StartH, e.StartM, e.StartS);
  ParseTime(StopTime, e.StopH, e.StopM, e.StopS);
  e.Year = Year;
  e.Month = Month;
  e.Day = Day;
  e.DayOfWeek = DayOfWeek;
  QTreeWidgetItem* row = listSchedule->topLevelItem(i);
  row->setText(1, StartTime);
  row->setText(2, StopTime);
  row->setText(3, ScheduleTagText(e));
}

void TfrmOptions::btnScheduleAddClick() {
  frmSchedule->SetButtonCaption(QStringLiteral("Add"));
  frmSchedule->ShowModal();
}

void TfrmOptions::btnScheduleEditClick() {
  const int i = SelectedRow();
  if (i < 0) return;
  const TScheduleItem& e = FWorkingSchedule[std::size_t(i)];
  frmSchedule->SetButtonCaption(QStringLiteral("Edit"));
  frmSchedule->SetEntry(e.StartH, e.StartM, e.StartS, e.StopH, e.StopM, e.StopS, e.Day, e.Month, e.Year, e.DayOfWeek);
  frmSchedule->ShowModal();
}

void TfrmOptions::btnScheduleDeleteClick() {
  const int i = SelectedRow();
  if (i < 0) return;
  delete listSchedule->takeTopLevelItem(i);
  FWorkingSchedule.erase(FWorkingSchedule.begin() + i);
}

void TfrmOptions::btnScheduleClearClick() {
  listSchedule->clear();
  FWorkingSchedule.clear();
}

// The schedule file dialogs are made when first opened: a file dialog reads
// folders and starts threads, which the hidden options dialog does not need.
QFileDialog* TfrmOptions::ScheduleFileDialog(bool save) {
  QFileDialog*& dialog = save ? SD : OD;
  if (dialog) return dialog;
  dialog = new QFileDialog(this);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("Cantora mp3 recorder schedule file (*.cqs)"));
  dialog->setDefaultSuffix(QStringLiteral("cqs"));
  dialog->setOption(QFileDialog::DontConfirmOverwrite, save);
  return dialog;
}

void TfrmOptions::btnScheduleSaveClick() {
  if (FWorkingSchedule.empty()) return;
  ScheduleFileDialog(true);
  if (SD->exec() != QDialog::Accepted || SD->selectedFiles().isEmpty()) return;
  SaveScheduleFile(SD->selectedFiles().first());
}

void TfrmOptions::btnScheduleLoadClick() {
  ScheduleFileDialog(false);
  if (OD->exec() != QDialog::Accepted || OD->selectedFiles().isEmpty()) return;
  LoadScheduleFile(OD->selectedFiles().first());
}

void TfrmOptions::listScheduleColumnClick(int Column) {
  FSortColumn = Column;
  const int n = listSchedule->topLevelItemCount();
  struct Row {
    QTreeWidgetItem* item;
    TScheduleItem entry;
  };
  std::vector<Row> rows;
  rows.reserve(std::size_t(n));
  QTreeWidgetItem* selected = SelectedRow() >= 0 ? listSchedule->topLevelItem(SelectedRow()) : nullptr;
  for (int i = n - 1; i >= 0; --i)
    rows.push_back({listSchedule->takeTopLevelItem(i), FWorkingSchedule[std::size_t(i)]});
  std::reverse(rows.begin(), rows.end());
  // Column texts without letter case, by character codes; rows of equal text keep their order.
  std::stable_sort(rows.begin(), rows.end(), [Column](const Row& a, const Row& b) {
    return QString::compare(a.item->text(Column), b.item->text(Column), Qt::CaseInsensitive) < 0;
  });
  QList<QTreeWidgetItem*> items;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    items << rows[i].item;
    FWorkingSchedule[i] = rows[i].entry;
  }
  listSchedule->addTopLevelItems(items);
  if (selected) selected->setSelected(true);
}

void TfrmOptions::ApplySchedule() {
  TakeUseFromRows();
  TGlobeVar.FSchedules = FWorkingSchedule;
}

void TfrmOptions::SaveScheduleFile(const QString& FileName) {
  TakeUseFromRows();
  WriteScheduleFile(FileName, FWorkingSchedule);
}

void TfrmOptions::LoadScheduleFile(const QString& FileName) {
  TScheduleList entries = ReadScheduleFile(FileName);
  // A file without entries leaves the list as it is.
  if (entries.empty()) return;
  FWorkingSchedule = std::move(entries);
  RebuildScheduleRows();
}
