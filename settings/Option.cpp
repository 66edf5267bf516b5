#include "settings/Option.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/FileName.h"
#include "platform/IniFile.h"
#include "platform/System.h"
#include "platform/skin/SkinWindow.h"
#include "platform/skin/UpDown.h"
#include "settings/PathSelect.h"
#include "settings/ScheduleFile.h"
#include "settings/ScheduleText.h"
#include "settings/SetTime.h"

TfrmOptions* frmOptions = nullptr;

const int WmaFormatCodes[15] = {4, 32, 17, 1, 8, 34, 18, 19, 28, 2, 35, 21, 12, 23, 13};

const int HotkeyModifierCodes[7][2] = {{0, 0}, {17, 0}, {18, 0}, {16, 0}, {17, 18}, {17, 16}, {16, 18}};

const int HotkeyKeyCodes[59] = {192, 48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  65,  66,  67,  68,
                                69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,
                                84,  85,  86,  87,  88,  89,  90,  45,  46,  36,  35,  33,  34,  112, 113,
                                114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 107, 109, 106, 111};

const char InvalidFileNameChars[9] = {'\\', '/', ':', '*', '?', '"', '<', '>', '|'};

namespace {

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

// Creates an empty file of a new name in the folder and removes it again. A name
// that exists already is left alone and another one tried, so no file that was
// there before is ever replaced or deleted.
bool folderTakesNewFile(const QString& folder) {
  const QString first = QString::number(quint32(GetTickCount()));
  const quint32 second = quint32(GetTickCount());
  for (quint32 attempt = 0; attempt < 100; ++attempt) {
    const QByteArray path = FileNameBytes(folder + first + QLatin1Char('.') + QString::number(second + attempt));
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

// What could not be read, and what the start does without it.
void showUnread(const std::exception& e, const char* without) {
  ShowErrorMessage(QString::fromUtf8(e.what()) + QLatin1Char('\n') + QLatin1String(without));
}

void enable(bool on, std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) w->setEnabled(on);
}

using V = TSettingsValues;

// One setting's control: how it shows a value and gives it back.
struct TSettingControl {
  TSettingField Field;
  std::function<void(const V&)> Show;
  std::function<void(V&)> Take;
  QComboBox* List = nullptr;
  TSettingSection Section = TSettingSection::OutputFormat;
};

TSettingControl control(int V::*f, QComboBox* c) {
  return {f, [=](const V& v) { c->setCurrentIndex(v.*f); }, [=](V& v) { v.*f = c->currentIndex(); }, c};
}
TSettingControl control(bool V::*f, TsuiCheckBox* c) {
  return {f, [=](const V& v) { c->setChecked(v.*f); }, [=](V& v) { v.*f = c->isChecked(); }};
}
TSettingControl control(int V::*f, TUpDown* c) {
  return {f, [=](const V& v) { c->setPosition(v.*f); }, [=](V& v) { v.*f = c->Position(); }};
}
TSettingControl control(QString V::*f, QLineEdit* c) {
  return {f, [=](const V& v) { c->setText(v.*f); }, [=](V& v) { v.*f = c->text(); }};
}
TSettingControl control(QString V::*f, QPlainTextEdit* c) {
  return {f, [=](const V& v) { setMemoText(c, v.*f); }, [=](V& v) { v.*f = memoText(c); }};
}
// A radio pair holds the state of its first radio; the second gets the opposite.
TSettingControl control(bool V::*f, TsuiRadioButton* first, TsuiRadioButton* second) {
  return {f,
          [=](const V& v) {
            first->setChecked(v.*f);
            second->setChecked(!first->isChecked());
          },
          [=](V& v) { v.*f = first->isChecked(); }};
}

// Every key's control, in the order of the keys.
std::vector<TSettingControl> settingControls(TfrmOptions& d) {
  std::vector<TSettingControl> controls = {
      control(&V::WavFreq, d.cboxWavFreq),
      control(&V::WavChannels, d.cboxWavChannels),
      control(&V::WavSampleRate, d.cboxWavSampleRate),
      control(&V::MP3Freq, d.cboxMP3Freq),
      control(&V::MP3Channels, d.cboxMP3Channels),
      control(&V::MP3EncoderQuality, d.cboxMP3EncoderQuality),
      control(&V::MP3BitRate, d.cboxMP3BitRate),
      control(&V::MP3MaxBitRate, d.cboxMP3MaxBitRate),
      control(&V::MP3VBRQuality, d.cboxMP3VBRQuality),
      control(&V::MP3VBRHeader, d.cboxVBRHeader),
      control(&V::MP3VBREnable, d.cboxVBREnable),
      control(&V::OggFreq, d.cboxOggFreq),
      control(&V::OggChannels, d.cboxOggChannels),
      control(&V::OggBitRate, d.cboxOggBitRate),
      control(&V::WmaFormat, d.cboxWmaFormat),
      control(&V::StartPreHotKey1, d.comboxStartPre1),
      control(&V::StartHotKey1, d.comboxStart1),
      control(&V::StartPreHotKey2, d.comboxStartPre2),
      control(&V::StartHotKey2, d.comboxStart2),
      control(&V::StopPreHotKey1, d.comboxStopPre1),
      control(&V::StopHotKey1, d.comboxStop1),
      control(&V::StopPreHotKey2, d.comboxStopPre2),
      control(&V::StopHotKey2, d.comboxStop2),
      control(&V::StartUse1, d.cboxStart1),
      control(&V::StartUse2, d.cboxStart2),
      control(&V::StopUse1, d.cboxStop1),
      control(&V::StopUse2, d.cboxStop2),
      control(&V::VolumeLevel, d.udVolumeLevel),
      control(&V::VolumeTime, d.udVolumeTime),
      control(&V::TimeMinute, d.udStopMinute),
      control(&V::TimeSecond, d.udStopSecond),
      control(&V::VolumeStop, d.cboxStopVolume),
      control(&V::TimeStop, d.cboxStopTime),
      control(&V::OutputPath, d.edOutputPath),
      control(&V::PreName, d.edPreName),
      control(&V::PosName, d.edPosName),
      control(&V::UseDate, d.cboxUseDate),
      control(&V::AddNew, d.rbAddNew, d.rbOverwrite),
      control(&V::ConvertOutputPath, d.edConvertOutputPath),
      control(&V::ConvertSaveToAppointed, d.rbSaveToAppointed, d.rbSaveToOriginal),
      control(&V::ConvertAddNew, d.rbConvertAddNew, d.rbConvertOverwrite),
      control(&V::Subject, d.edSubject),
      control(&V::Body, d.memoBody),
  };
  // Put into the order of the keys, each with its key's section.
  std::vector<TSettingControl> ordered;
  for (const TSettingKey& k : SettingKeys()) {
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.Field == k.Field; });
    if (it == controls.end()) throw std::logic_error(std::string("no control for the setting ") + k.Name);
    ordered.push_back(*it);
    ordered.back().Section = k.Section;
  }
  if (ordered.size() != controls.size()) throw std::logic_error("a setting control without a key");
  return ordered;
}

// Each list left without a chosen item takes its default item; true when one of
// them is a list whose item text gives a number.
bool chooseDesignItems(TfrmOptions& d) {
  const QComboBox* numbers[] = {d.cboxWavFreq, d.cboxWavSampleRate, d.cboxOggFreq, d.cboxOggBitRate};
  const TSettingsValues defaults = DefaultSettings();
  bool number = false;
  for (const TSettingControl& c : settingControls(d)) {
    if (!c.List || c.List->currentIndex() >= 0) continue;
    number = number || std::find(std::begin(numbers), std::end(numbers), c.List) != std::end(numbers);
    c.Show(defaults);
  }
  return number;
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
  if (FileExists(SettingsFilePath())) {
    LoadSettings();
  } else {
    // Deleting the settings file resets the options, not the schedule.
    LoadDefaults();
    LoadDefaultScheduleFile();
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

void TfrmOptions::SnapshotSettings() { FSnapshot = {SettingsOfControls(), FWorkingSchedule}; }

void TfrmOptions::RestoreSettings() {
  ShowSettings(FSnapshot.Settings, [this] {
    FWorkingSchedule = FSnapshot.Schedule;
    RebuildScheduleRows();
  });
}

TSettingsValues TfrmOptions::SettingsOfControls() {
  TSettingsValues values;
  for (const TSettingControl& c : settingControls(*this)) c.Take(values);
  return values;
}

// Check boxes whose state changes run their click handlers on the way, so the
// two automatic stops exclude each other here too; the updaters make the
// enabled states right also where no state changed.
void TfrmOptions::ShowSettings(const TSettingsValues& Values, const std::function<void()>& ShowSchedule) {
  const std::vector<TSettingControl> controls = settingControls(*this);
  auto show = [&](TSettingSection section) {
    for (const TSettingControl& c : controls)
      if (c.Section == section) c.Show(Values);
  };
  show(TSettingSection::OutputFormat);
  UpdateVbrControls();
  show(TSettingSection::Hotkey);
  UpdateHotkeyControls();
  if (ShowSchedule) ShowSchedule();
  show(TSettingSection::AutoStop);
  UpdateAutoStopControls();
  show(TSettingSection::OutputPath);
  show(TSettingSection::Mail);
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
    ShowMessage(QStringLiteral("The path can't set as output path"), QMessageBox::Warning);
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

void TfrmOptions::SaveSettings() {
  const TSettingsValues values = SettingsOfControls();
  // The default schedule file travels with the settings; when it cannot be
  // written, the settings file stays as it was.
  if (!FScheduleFileKept) SaveScheduleFile(ScheduleFilePath());
  if (!FSettingsFileKept) WriteSettingsFile(SettingsFilePath(), values);
}

void TfrmOptions::LoadSettings() {
  // Until the file has been read and shown whole, no save may write what the
  // controls hold over the user's lines.
  FSettingsFileKept = true;
  TSettingsValues values;
  bool read = false;
  try {
    values = ReadSettingsFile(SettingsFilePath());
    read = true;
  } catch (const std::exception& e) {
    showUnread(e, "The default settings are used, and the file is left as it is.");
    values = MissingSettings();
  }
  ShowSettings(values, [this] { LoadDefaultScheduleFile(); });
  FSettingsFileKept = !read;
}

void TfrmOptions::LoadDefaultScheduleFile() {
  // Until the file has been read whole, no save may write over its entries;
  // the settings after it load all the same.
  FScheduleFileKept = true;
  try {
    LoadScheduleFile(ScheduleFilePath());
    FScheduleFileKept = false;
  } catch (const std::exception& e) {
    showUnread(e, "The schedule starts empty, and the file is left as it is.");
  }
}

void TfrmOptions::LoadDefaults() {
  ShowSettings(DefaultSettings(), nullptr);
  // The two folders are made to exist, one level deep; failing that, the program folder.
  for (TsuiEdit* edit : {edOutputPath, edConvertOutputPath}) {
    if (DirectoryExists(edit->text())) continue;
    if (!CreateDir(edit->text())) {
      edit->setText(TGlobeVar.FProgramFolder);
      CreateDir(TGlobeVar.FProgramFolder);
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
