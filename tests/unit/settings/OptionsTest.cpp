// The options dialog, its settings file and what it applies to TGlobeVar.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "OptionsFixture.h"
#include "platform/IniFile.h"
#include "platform/System.h"
#include "platform/skin/UpDown.h"
#include "tests/support/TestSupport.h"

using testing_support::MessageBoxAnswerer;

namespace {

QByteArray defaultsFile(const QString& folder) {
  const QByteArray f = folder.toUtf8();
  return "[OutputFormat]\nWavFreq=5\nWavChannels=1\nWavSampleRate=1\nMP3Freq=1\nMP3Channels=1\n"
         "MP3EncoderQuality=0\nMP3BitRate=6\nMP3MaxBitRate=6\nMP3VBRQuality=0\nMP3VBRHeader=0\n"
         "MP3VBREnable=0\nOggFreq=1\nOggChannels=1\nOggBitRate=6\nWmaFormat=14\n\n"
         "[Hotkey]\nStartPreHotKey1=1\nStartHotKey1=28\nStartPreHotKey2=0\nStartHotKey2=55\n"
         "StopPreHotKey1=1\nStopHotKey1=29\nStopPreHotKey2=0\nStopHotKey2=56\n"
         "StartUse1=1\nStartUse2=1\nStopUse1=1\nStopUse2=1\n\n"
         "[AutoStop]\nVolumeLevel=5\nVolumeTime=3\nTimeMinute=0\nTimeSecond=30\nVolumeStop=0\nTimeStop=0\n\n"
         "[OutputPath]\nOutputPath=" +
         f + "\nPreName=\nPosName=\nUseDate=1\nAddNew=1\nConvertOutputPath=" + f +
         "\nConvertSaveToAppointed=0\nConvertAddNew=1\n\n"
         "[Mail]\nSubject=Share\nBody=48692C\n";
}

// Every key away from its default, with a section and a key the program does not know.
const QByteArray kChangedFile =
    "[OutputFormat]\nWavFreq=6\nWavChannels=0\nWavSampleRate=0\nMP3Freq=2\nMP3Channels=0\n"
    "MP3EncoderQuality=3\nMP3BitRate=2\nMP3MaxBitRate=1\nMP3VBRQuality=4\nMP3VBRHeader=1\n"
    "MP3VBREnable=1\nOggFreq=2\nOggChannels=0\nOggBitRate=8\nWmaFormat=3\n\n"
    "[Hotkey]\nStartPreHotKey1=6\nStartHotKey1=54\nStartPreHotKey2=2\nStartHotKey2=0\n"
    "StopPreHotKey1=4\nStopHotKey1=1\nStopPreHotKey2=5\nStopHotKey2=58\n"
    "StartUse1=0\nStartUse2=1\nStopUse1=0\nStopUse2=1\n\n"
    "[Mine]\nNote=kept\n\n"
    "[AutoStop]\nVolumeLevel=40\nVolumeTime=12\nTimeMinute=90\nTimeSecond=15\nVolumeStop=1\nTimeStop=0\n\n"
    "[OutputPath]\nOutputPath=/rec/\nPreName=take two\nPosName=x\nHandMade=yes\nUseDate=0\nAddNew=0\n"
    "ConvertOutputPath=/conv/\nConvertSaveToAppointed=1\nConvertAddNew=0\n\n"
    "[Mail]\nSubject=Hello\nBody=48692C0D0A5368617265\n";

void expectHotkey(const THotkey& k, int m1, int m2, int key) {
  EXPECT_EQ(k.Modifier1, m1);
  EXPECT_EQ(k.Modifier2, m2);
  EXPECT_EQ(k.KeyCode, key);
}

// Every setting control's state by its name.
QStringList controlStates(QWidget* w) {
  QStringList out;
  for (QWidget* c : w->findChildren<QWidget*>()) {
    QString state;
    if (auto* list = qobject_cast<QComboBox*>(c))
      state = QString::number(list->currentIndex());
    else if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
      state = QString::number(b->isChecked());
    else if (auto* s = qobject_cast<QSpinBox*>(c))
      state = QString::number(s->value());
    else if (auto* e = qobject_cast<QLineEdit*>(c); e && !qobject_cast<QSpinBox*>(e->parentWidget()))
      state = e->text();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
      state = m->toPlainText();
    else
      continue;
    out << c->objectName() + QLatin1Char('=') + state;
  }
  out.sort();
  return out;
}

// Moves every setting control away from where it stands.
void changeEverything(QWidget* w) {
  // Each pair moves to the radio that is off now.
  QList<TsuiRadioButton*> off;
  for (TsuiRadioButton* r : w->findChildren<TsuiRadioButton*>())
    if (!r->isChecked()) off << r;
  for (TsuiRadioButton* r : off) r->setChecked(true);
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (auto* list = qobject_cast<QComboBox*>(c))
      list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    else if (auto* b = qobject_cast<TsuiCheckBox*>(c))
      b->setChecked(!b->isChecked());
    else if (auto* s = qobject_cast<QSpinBox*>(c))
      s->setValue(s->value() == s->maximum() ? s->minimum() : s->value() + 1);
    else if (auto* e = qobject_cast<QLineEdit*>(c); e && !qobject_cast<QSpinBox*>(e->parentWidget()))
      e->setText(e->text() + QStringLiteral("changed"));
    else if (auto* m = qobject_cast<QPlainTextEdit*>(c))
      m->setPlainText(QStringLiteral("other\nlines"));
  }
}

}  // namespace

TEST_F(OptionsFixture, FirstStartWritesTheDefaultsAndAppliesThem) {
  OpenDialog();
  EXPECT_EQ(ReadAll(SettingsFile()), defaultsFile(folder_));
  // The default schedule file is written too, without entries.
  EXPECT_EQ(TIniFile(ScheduleFile()).ReadSection(QStringLiteral("Schedule")), QStringList{QStringLiteral("Number")});
  EXPECT_EQ(TIniFile(ScheduleFile()).ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), -1), 0);

  EXPECT_EQ(TGlobeVar.FWavFreq, 44100);
  EXPECT_EQ(TGlobeVar.FWavChannels, 2);
  EXPECT_EQ(TGlobeVar.FWavBits, 16);
  EXPECT_EQ(TGlobeVar.FOggFreq, 44100);
  EXPECT_EQ(TGlobeVar.FOggChannels, 2);
  EXPECT_EQ(TGlobeVar.FOggBitRate, 128);
  EXPECT_EQ(TGlobeVar.FWmaFormat, 13);
  expectHotkey(TGlobeVar.FStartHotkey1, 17, 0, 82);
  expectHotkey(TGlobeVar.FStartHotkey2, 0, 0, 107);
  expectHotkey(TGlobeVar.FStopHotkey1, 17, 0, 83);
  expectHotkey(TGlobeVar.FStopHotkey2, 0, 0, 109);
  EXPECT_TRUE(TGlobeVar.FStartUse1 && TGlobeVar.FStartUse2 && TGlobeVar.FStopUse1 && TGlobeVar.FStopUse2);
  EXPECT_TRUE(TGlobeVar.FSchedules.empty());
  EXPECT_EQ(TGlobeVar.FVolumeLevel, 5);
  EXPECT_EQ(TGlobeVar.FVolumeTime, 3);
  EXPECT_EQ(TGlobeVar.FTimeMinute, 0);
  EXPECT_EQ(TGlobeVar.FTimeSecond, 30);
  EXPECT_FALSE(TGlobeVar.FVolumeStop);
  EXPECT_FALSE(TGlobeVar.FTimeStop);
  EXPECT_EQ(TGlobeVar.FOutputPath, folder_);
  EXPECT_EQ(TGlobeVar.FPreName, QString());
  EXPECT_EQ(TGlobeVar.FPosName, QString());
  EXPECT_TRUE(TGlobeVar.FUseDate);
  EXPECT_FALSE(TGlobeVar.FOverwrite);
  EXPECT_EQ(TGlobeVar.FConvertOutputPath, folder_);
  EXPECT_TRUE(TGlobeVar.FConvertSaveToOriginal);
  EXPECT_FALSE(TGlobeVar.FConvertOverwrite);
  EXPECT_EQ(TGlobeVar.FMailSubject, QStringLiteral("Share"));
  EXPECT_EQ(TGlobeVar.FMailBody, QStringLiteral("Hi,"));
}

TEST_F(OptionsFixture, AChangedFileLoadsAppliesAndSavesBackAsItWas) {
  WriteAll(SettingsFile(), kChangedFile);
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(d.cboxMP3EncoderQuality->currentIndex(), 3);
  EXPECT_TRUE(d.cboxVBREnable->isChecked());
  EXPECT_TRUE(d.cboxMP3MaxBitRate->isEnabled());
  EXPECT_FALSE(d.cboxStart1->isChecked());
  EXPECT_FALSE(d.comboxStartPre1->isEnabled());
  EXPECT_TRUE(d.comboxStartPre2->isEnabled());
  EXPECT_TRUE(d.cboxStopVolume->isChecked());
  EXPECT_TRUE(d.udVolumeLevel->isEnabled());
  EXPECT_FALSE(d.udStopMinute->isEnabled());
  EXPECT_TRUE(d.rbOverwrite->isChecked());
  EXPECT_FALSE(d.rbAddNew->isChecked());
  EXPECT_TRUE(d.rbSaveToAppointed->isChecked());
  EXPECT_FALSE(d.rbSaveToOriginal->isChecked());
  EXPECT_TRUE(d.rbConvertOverwrite->isChecked());
  EXPECT_EQ(d.memoBody->toPlainText(), QStringLiteral("Hi,\nShare"));

  EXPECT_EQ(TGlobeVar.FWavFreq, 48000);
  EXPECT_EQ(TGlobeVar.FWavChannels, 1);
  EXPECT_EQ(TGlobeVar.FWavBits, 8);
  EXPECT_EQ(TGlobeVar.FOggFreq, 48000);
  EXPECT_EQ(TGlobeVar.FOggChannels, 1);
  EXPECT_EQ(TGlobeVar.FOggBitRate, 96);
  EXPECT_EQ(TGlobeVar.FWmaFormat, 1);
  expectHotkey(TGlobeVar.FStartHotkey1, 16, 18, 123);  // Shift+Alt, F12, copied although off
  expectHotkey(TGlobeVar.FStartHotkey2, 18, 0, 192);
  expectHotkey(TGlobeVar.FStopHotkey1, 17, 18, 48);
  expectHotkey(TGlobeVar.FStopHotkey2, 17, 16, 111);
  EXPECT_FALSE(TGlobeVar.FStartUse1);
  EXPECT_TRUE(TGlobeVar.FStartUse2);
  EXPECT_FALSE(TGlobeVar.FStopUse1);
  EXPECT_TRUE(TGlobeVar.FStopUse2);
  EXPECT_EQ(TGlobeVar.FVolumeLevel, 40);
  EXPECT_EQ(TGlobeVar.FVolumeTime, 12);
  EXPECT_EQ(TGlobeVar.FTimeMinute, 90);
  EXPECT_EQ(TGlobeVar.FTimeSecond, 15);
  EXPECT_TRUE(TGlobeVar.FVolumeStop);
  EXPECT_FALSE(TGlobeVar.FTimeStop);
  EXPECT_EQ(TGlobeVar.FOutputPath, QStringLiteral("/rec/"));
  EXPECT_EQ(TGlobeVar.FPreName, QStringLiteral("take two"));
  EXPECT_EQ(TGlobeVar.FPosName, QStringLiteral("x"));
  EXPECT_FALSE(TGlobeVar.FUseDate);
  EXPECT_TRUE(TGlobeVar.FOverwrite);
  EXPECT_EQ(TGlobeVar.FConvertOutputPath, QStringLiteral("/conv/"));
  EXPECT_FALSE(TGlobeVar.FConvertSaveToOriginal);
  EXPECT_TRUE(TGlobeVar.FConvertOverwrite);
  EXPECT_EQ(TGlobeVar.FMailSubject, QStringLiteral("Hello"));
  EXPECT_EQ(TGlobeVar.FMailBody, QStringLiteral("Hi,\r\nShare"));

  d.SaveSettings();
  EXPECT_EQ(ReadAll(SettingsFile()).toStdString(), kChangedFile.toStdString());
}

namespace {

// Literal bytes, NULs included.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

// Every key of the program in a hand-edited file, among lines it does not own.
QByteArray handEditedFile(const QString& folder) {
  QByteArray f = defaultsFile(folder);
  f.replace("WavFreq=5\n", "WavFreq = 5\r\nWavFreq=2\r\nComment without equals\r\n");
  f.replace("WavChannels=1\n", "wavchannels=1\n\t; indented comment\nFoo=  bar  \r\n");
  // The keys after a NUL byte are read as well.
  f.replace("\n\n[Hotkey]\n", "\n\n[Foreign]\r\nLatin=Gr\xFC\xDF\r\n" + bytes("Nul=a\0b\r\n\0\r\n") + "[Hotkey]\r\n");
  f.replace("StartHotKey1=28\n", "StartHotKey1=30\n");
  f.replace("VolumeLevel=5\n", "VolumeLevel=40\n");
  f.replace("PreName=\n", "PreName=  take two  \r\n");
  f.replace("PosName=\n", "PosName=\xE9t\xE9\r\n");
  f.replace("Subject=Share\n", "Subject=Hello\n");
  return "\xEF\xBB\xBF; Cantora settings, edited by hand\r\n\r\n" + f + "; the end\r\nno line end";
}

}  // namespace

TEST_F(OptionsFixture, EveryLineTheProgramDoesNotOwnSurvivesStartAndExit) {
  const QByteArray file = handEditedFile(folder_);
  WriteAll(SettingsFile(), file);
  testing_support::FolderEvents events(folder_);
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(events.Take(QStringLiteral("MarbinCfg.ini")).opens, 1);  // one read for the whole load
  EXPECT_EQ(d.cboxWavFreq->currentIndex(), 5);                       // the first of two keys
  EXPECT_EQ(d.comboxStart1->currentIndex(), 30);
  EXPECT_EQ(d.udVolumeLevel->Position(), 40);
  EXPECT_EQ(d.edPreName->text(), QStringLiteral("take two"));
  EXPECT_EQ(d.edPosName->text(), QStringLiteral("été"));
  EXPECT_EQ(d.edSubject->text(), QStringLiteral("Hello"));

  // OK stores the two changed values as typed, in one write of each file.
  d.Show();
  d.edPreName->setText(QStringLiteral(" two "));
  d.edSubject->setText(QStringLiteral(" Hi there "));
  d.btnOptionOk->click();
  const auto settings = events.Take(QStringLiteral("MarbinCfg.ini"));
  EXPECT_EQ(settings.opens, 1);
  EXPECT_EQ(settings.replaces, 1);
  EXPECT_EQ(settings.writes, 0);
  EXPECT_EQ(events.Take(QStringLiteral("Current.cqs")).replaces, 1);
  QByteArray saved = file;
  saved.replace("PreName=  take two  \r\n", "PreName= two \r\n").replace("Subject=Hello\n", "Subject= Hi there \n");
  EXPECT_EQ(ReadAll(SettingsFile()).toStdString(), saved.toStdString());

  events.Take(QStringLiteral("MarbinCfg.ini"));
  CloseDialog();  // the exit save finds nothing to change
  EXPECT_EQ(events.Take(QStringLiteral("MarbinCfg.ini")).replaces, 0);
  EXPECT_EQ(ReadAll(SettingsFile()).toStdString(), saved.toStdString());
}

TEST_F(OptionsFixture, OddValuesLoadAsTheirMissingValue) {
  WriteAll(SettingsFile(),
           "[OutputFormat]\nWavFreq=abc\nOggBitRate=0x1\n[Hotkey]\nStartHotKey1=R\n"
           "[AutoStop]\nVolumeLevel=lots\nVolumeStop=1\nTimeStop=1\n"
           "[OutputPath]\nAddNew=0\nConvertSaveToAppointed=1\n");
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(d.cboxWavFreq->currentIndex(), 5);
  EXPECT_EQ(d.cboxOggBitRate->currentIndex(), 1);  // hexadecimal reads too
  EXPECT_EQ(d.comboxStart1->currentIndex(), 28);
  EXPECT_EQ(d.udVolumeLevel->Position(), 5);
  // Both stops on in the file: the time stop, read last, wins.
  EXPECT_FALSE(d.cboxStopVolume->isChecked());
  EXPECT_TRUE(d.cboxStopTime->isChecked());
  EXPECT_FALSE(d.udVolumeLevel->isEnabled());
  EXPECT_TRUE(d.udStopMinute->isEnabled());
  EXPECT_TRUE(d.rbOverwrite->isChecked());
  EXPECT_FALSE(d.rbAddNew->isChecked());
  EXPECT_TRUE(d.rbSaveToAppointed->isChecked());
  EXPECT_FALSE(d.rbSaveToOriginal->isChecked());
  // No "Mail" section: the shared subject and an empty body; Default gives its own.
  EXPECT_EQ(d.edSubject->text(), QStringLiteral("Share with you"));
  EXPECT_EQ(d.memoBody->toPlainText(), QString());
  EXPECT_EQ(d.edOutputPath->text(), folder_);
  d.btnOptionDefault->click();
  EXPECT_EQ(d.edSubject->text(), QStringLiteral("Share"));
  EXPECT_EQ(d.memoBody->toPlainText(), QStringLiteral("Hi,"));
}

TEST_F(OptionsFixture, BodyBytesReadInEitherCaseAndLineBreaksBecomeCrLf) {
  struct Case {
    const char* stored;
    const char* memo;
    const char* saved;
  };
  const Case cases[] = {
      {"48692c", "Hi,", "48692C"},
      {"410D42", "A\nB", "410D0A42"},
      {"410A42", "A\nB", "410D0A42"},
      {"410D0A0D0A42", "A\n\nB", "410D0A0D0A42"},
      {"", "", ""},
      // Bytes that are no UTF-8 read as Latin-1, and keep their bytes.
      {"48E40D0A4772FCDF", "Hä\nGrüß", "48E40D0A4772FCDF"},
      {"48e40d0a4772fcdf", "Hä\nGrüß", "48E40D0A4772FCDF"},
      {"48C3A40D0A4772C3BCC39F", "Hä\nGrüß", "48C3A40D0A4772C3BCC39F"},
      {"E40D", "ä\n", "C3A40D0A"},  // the text changed, so it is written anew
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteAll(SettingsFile(), QByteArray("[Mail]\nBody=") + c.stored + "\n");
    TfrmOptions& d = OpenDialog();
    EXPECT_EQ(d.memoBody->toPlainText(), QString::fromUtf8(c.memo));
    d.SaveSettings();
    EXPECT_EQ(TIniFile(SettingsFile()).ReadString(QStringLiteral("Mail"), QStringLiteral("Body"), QStringLiteral("?")),
              QString::fromLatin1(c.saved));
    CloseDialog();
  }
}

// A body in the file's own bytes, not UTF-8, shows as the Latin-1 text it is,
// and a start and exit that change nothing leave its line as it was.
TEST_F(OptionsFixture, ABodyInBytesThatAreNoUtf8ShowsRightAndStaysAsItWas) {
  QByteArray file = defaultsFile(folder_);
  file.replace("Body=48692C\n", "Body=48E40D0A4772FCDF\n");
  WriteAll(SettingsFile(), file);
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(d.memoBody->toPlainText(), QStringLiteral("Hä\nGrüß"));
  EXPECT_EQ(TGlobeVar.FMailBody, QStringLiteral("Hä\r\nGrüß"));
  CloseDialog();
  EXPECT_EQ(ReadAll(SettingsFile()).toStdString(), file.toStdString());
}

TEST_F(OptionsFixture, ALongBodyComesBackWhole) {
  QString body;
  for (int line = 0; body.toUtf8().size() < 5000; ++line) body += QStringLiteral("Grüße, Zeile %1.\n").arg(line);
  body.chop(1);
  ASSERT_GE(body.toUtf8().size(), 5000);
  TfrmOptions& d = OpenDialog();
  d.Show();
  d.memoBody->setPlainText(body);
  d.btnOptionOk->click();
  CloseDialog();
  TfrmOptions& again = OpenDialog();
  EXPECT_EQ(again.memoBody->toPlainText().toStdString(), body.toStdString());
  EXPECT_EQ(TGlobeVar.FMailBody.toStdString(),
            QString(body).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString());
}

// A folder read from the file ends with "/"; an empty one is the program folder.
TEST_F(OptionsFixture, BothFolderKeysAreMendedOnLoad) {
  struct Case {
    const char* what;
    const char* stored;
    QString folder;
  };
  const Case cases[] = {
      {"empty", "", folder_},
      {"blanks only", "   ", folder_},
      {"without its final slash", "/home/me/rec", QStringLiteral("/home/me/rec/")},
      {"with its final slash", "/home/me/rec/", QStringLiteral("/home/me/rec/")},
      {"the root", "/", QStringLiteral("/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray file = defaultsFile(folder_);
    file.replace("OutputPath=" + folder_.toUtf8() + '\n', QByteArray("OutputPath=") + c.stored + '\n');
    WriteAll(SettingsFile(), file);
    TfrmOptions& d = OpenDialog();
    EXPECT_EQ(d.edOutputPath->text(), c.folder);
    EXPECT_EQ(d.edConvertOutputPath->text(), c.folder);
    EXPECT_EQ(TGlobeVar.FOutputPath, c.folder);
    EXPECT_EQ(TGlobeVar.FConvertOutputPath, c.folder);
    CloseDialog();
    // The next save stores the mended folders.
    const TIniFile saved(SettingsFile());
    EXPECT_EQ(saved.ReadString(QStringLiteral("OutputPath"), QStringLiteral("OutputPath"), QString()), c.folder);
    EXPECT_EQ(saved.ReadString(QStringLiteral("OutputPath"), QStringLiteral("ConvertOutputPath"), QString()), c.folder);
  }
}

// What the apply gave, every field the recording, the hotkeys and the mail read.
static QStringList applied() {
  const TGlobeVarState& g = TGlobeVar;
  QStringList out;
  for (int v : {g.FWavFreq, g.FWavChannels, g.FWavBits, g.FOggFreq, g.FOggChannels, g.FOggBitRate, g.FWmaFormat,
                g.FVolumeLevel, g.FVolumeTime, g.FTimeMinute, g.FTimeSecond})
    out << QString::number(v);
  for (const THotkey& k : {g.FStartHotkey1, g.FStartHotkey2, g.FStopHotkey1, g.FStopHotkey2})
    out << QStringLiteral("%1+%2+%3").arg(k.Modifier1).arg(k.Modifier2).arg(k.KeyCode);
  for (bool b : {g.FStartUse1, g.FStartUse2, g.FStopUse1, g.FStopUse2, g.FVolumeStop, g.FTimeStop, g.FUseDate,
                 g.FOverwrite, g.FConvertSaveToOriginal, g.FConvertOverwrite})
    out << QString::number(b);
  return out << g.FOutputPath << g.FPreName << g.FPosName << g.FConvertOutputPath << g.FMailSubject << g.FMailBody;
}

// A damaged settings file must not stop every recording: a list whose index is
// outside it takes its design item, the rest applies as well, and the next save
// writes a valid index. A list whose item gives a number still says so.
TEST_F(OptionsFixture, AnIndexOutsideItsListTakesItsDesignItemAndTheRestApplies) {
  struct Case {
    const char* section;
    const char* key;
    const char* list;  // the list's name
    int design;
    bool message;
  };
  const Case cases[] = {
      {"OutputFormat", "WavFreq", "cboxWavFreq", 5, true},
      {"OutputFormat", "WavChannels", "cboxWavChannels", 1, false},
      {"OutputFormat", "WavSampleRate", "cboxWavSampleRate", 1, true},
      {"OutputFormat", "MP3Freq", "cboxMP3Freq", 1, false},
      {"OutputFormat", "MP3Channels", "cboxMP3Channels", 1, false},
      {"OutputFormat", "MP3EncoderQuality", "cboxMP3EncoderQuality", 0, false},
      {"OutputFormat", "MP3BitRate", "cboxMP3BitRate", 6, false},
      {"OutputFormat", "MP3MaxBitRate", "cboxMP3MaxBitRate", 6, false},
      {"OutputFormat", "MP3VBRQuality", "cboxMP3VBRQuality", 0, false},
      {"OutputFormat", "OggFreq", "cboxOggFreq", 1, true},
      {"OutputFormat", "OggChannels", "cboxOggChannels", 1, false},
      {"OutputFormat", "OggBitRate", "cboxOggBitRate", 6, true},
      {"OutputFormat", "WmaFormat", "cboxWmaFormat", 14, false},
      {"Hotkey", "StartPreHotKey1", "comboxStartPre1", 1, false},
      {"Hotkey", "StartHotKey1", "comboxStart1", 28, false},
      {"Hotkey", "StartPreHotKey2", "comboxStartPre2", 0, false},
      {"Hotkey", "StartHotKey2", "comboxStart2", 55, false},
      {"Hotkey", "StopPreHotKey1", "comboxStopPre1", 1, false},
      {"Hotkey", "StopHotKey1", "comboxStop1", 29, false},
      {"Hotkey", "StopPreHotKey2", "comboxStopPre2", 0, false},
      {"Hotkey", "StopHotKey2", "comboxStop2", 56, false},
  };
  WriteAll(SettingsFile(), defaultsFile(folder_));
  OpenDialog();
  const QStringList defaults = applied();
  CloseDialog();
  for (const Case& c : cases) {
    for (int bad : {99, -1}) {
      SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(bad));
      QByteArray file = defaultsFile(folder_);
      const QByteArray line = QByteArray(c.key) + '=' + QByteArray::number(c.design) + '\n';
      ASSERT_TRUE(file.contains('\n' + line));
      file.replace('\n' + line, '\n' + QByteArray(c.key) + '=' + QByteArray::number(bad) + '\n');
      WriteAll(SettingsFile(), file);
      GlobeVarInitialize();
      TGlobeVar.FProgramFolder = folder_;
      MessageBoxAnswerer answerer;
      TfrmOptions& d = OpenDialog();
      EXPECT_EQ(answerer.Texts(),
                c.message ? QStringList{QStringLiteral("'' is not a valid integer value")} : QStringList{});
      QComboBox* list = d.findChild<QComboBox*>(QLatin1String(c.list));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->currentIndex(), c.design);
      EXPECT_EQ(applied(), defaults);
      CloseDialog();  // saves on its way out
      EXPECT_EQ(TIniFile(SettingsFile()).ReadInteger(QLatin1String(c.section), QLatin1String(c.key), -7), c.design);
    }
  }
}

// OK runs the same apply: the message, then the dialog stays open, with every
// setting applied and the list on its design item, so the next OK closes it.
TEST_F(OptionsFixture, OkWithAListWithoutItemAppliesTheRestAndKeepsTheDialogOpen) {
  TfrmOptions& d = OpenDialog();
  d.Show();
  d.cboxOggFreq->setCurrentIndex(-1);
  d.edPreName->setText(QStringLiteral("take"));
  MessageBoxAnswerer answerer;
  d.btnOptionOk->click();
  EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("'' is not a valid integer value")});
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.cboxOggFreq->currentIndex(), 1);
  EXPECT_EQ(TGlobeVar.FOggFreq, 44100);
  EXPECT_EQ(TGlobeVar.FPreName, QStringLiteral("take"));
  answerer.Clear();
  d.btnOptionOk->click();
  EXPECT_TRUE(answerer.Texts().isEmpty());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(TIniFile(SettingsFile()).ReadInteger(QStringLiteral("OutputFormat"), QStringLiteral("OggFreq"), -7), 1);
}

TEST_F(OptionsFixture, EveryCloseButOkPutsBackWhatWasShown) {
  TfrmOptions& d = OpenDialog();
  d.rbOverwrite->setChecked(true);  // one pair shown on its second radio
  const QStringList shown = controlStates(d.suiForm1);
  ASSERT_EQ(shown.size(), 21 + 9 + 6 + 4 + 5 + 1);  // lists, check boxes, radios, up-downs, edits, memo
  // The caller's page choice; the hidden MP3 sheet's controls are restored like the rest.
  d.pcFormats->setActivePage(d.suiTabSheet9);
  EXPECT_FALSE(d.pcFormats->isTabVisible(d.pcFormats->indexOf(d.suiTabSheet6)));

  auto cancel = [&] { d.btnOptionCancel->click(); };
  auto titleClose = [&] { d.suiForm1->findChild<QToolButton*>(QStringLiteral("suiClose"))->click(); };
  auto systemClose = [&] { d.close(); };  // the window manager's close request
  for (const auto& close :
       {std::function<void()>(cancel), std::function<void()>(titleClose), std::function<void()>(systemClose)}) {
    d.Show();
    changeEverything(d.suiForm1);
    ASSERT_NE(controlStates(d.suiForm1), shown);
    close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(controlStates(d.suiForm1), shown);
    EXPECT_FALSE(d.cboxStopVolume->isChecked() && d.cboxStopTime->isChecked());
    EXPECT_EQ(d.pcOptions->ActivePage(), d.suiTabSheet1);
    EXPECT_EQ(d.pcFormats->ActivePage(), d.suiTabSheet9);
  }

  d.Show();
  d.btnOptionDefault->click();
  EXPECT_TRUE(d.rbAddNew->isChecked());
  d.btnOptionCancel->click();
  EXPECT_EQ(controlStates(d.suiForm1), shown);
  EXPECT_TRUE(d.rbOverwrite->isChecked());
  EXPECT_FALSE(d.rbAddNew->isChecked());

  d.Show();
  changeEverything(d.suiForm1);
  const QStringList changed = controlStates(d.suiForm1);
  d.btnOptionOk->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(controlStates(d.suiForm1), changed);
  d.Show();
  d.btnOptionCancel->click();
  EXPECT_EQ(controlStates(d.suiForm1), changed);
}

TEST_F(OptionsFixture, OkTrimsWhatItAppliesButStoresTheBodyWhole) {
  TfrmOptions& d = OpenDialog();
  d.Show();
  d.edPreName->setText(QStringLiteral("  word "));
  d.edSubject->setText(QStringLiteral(" Hello "));
  d.memoBody->setPlainText(QStringLiteral("\n Hi,\nthere\n\n"));
  d.btnOptionOk->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(TGlobeVar.FPreName, QStringLiteral("word"));
  EXPECT_EQ(TGlobeVar.FMailSubject, QStringLiteral("Hello"));
  EXPECT_EQ(TGlobeVar.FMailBody, QStringLiteral("Hi,\r\nthere"));
  const QByteArray file = ReadAll(SettingsFile());
  EXPECT_TRUE(file.contains("\nBody=0D0A2048692C0D0A74686572650D0A0D0A\n"));
}

TEST_F(OptionsFixture, TheTwoAutomaticStopsExcludeEachOther) {
  TfrmOptions& d = OpenDialog();
  d.cboxStopVolume->click();
  EXPECT_TRUE(d.udVolumeLevel->isEnabled());
  EXPECT_TRUE(d.lbStopVolume5->isEnabled());
  d.cboxStopTime->click();
  EXPECT_FALSE(d.cboxStopVolume->isChecked());
  EXPECT_FALSE(d.udVolumeLevel->isEnabled());
  EXPECT_FALSE(d.edVolumeTime->isEnabled());
  EXPECT_FALSE(d.lbStopVolume1->isEnabled());
  EXPECT_TRUE(d.udStopSecond->isEnabled());
  EXPECT_TRUE(d.lbStopTime3->isEnabled());
  d.cboxStopTime->click();
  EXPECT_FALSE(d.cboxStopVolume->isChecked() || d.cboxStopTime->isChecked());
  EXPECT_FALSE(d.udStopSecond->isEnabled());
  EXPECT_FALSE(d.udVolumeLevel->isEnabled());

  // A hotkey row switched off keeps its items, and they are still saved.
  d.comboxStartPre2->setCurrentIndex(3);
  d.cboxStart2->click();
  EXPECT_FALSE(d.comboxStartPre2->isEnabled());
  EXPECT_FALSE(d.comboxStart2->isEnabled());
  EXPECT_FALSE(d.lbStart2->isEnabled());
  d.SaveSettings();
  EXPECT_EQ(TIniFile(SettingsFile()).ReadInteger(QStringLiteral("Hotkey"), QStringLiteral("StartPreHotKey2"), 0), 3);
}

TEST_F(OptionsFixture, TheFolderButtonsTakeOnlyFoldersThatTakeAFile) {
  TfrmOptions& d = OpenDialog();
  MessageBoxAnswerer answerer;
  const QString rec = folder_ + QStringLiteral("rec");
  ASSERT_TRUE(QDir().mkdir(rec));
  auto choose = [&](const QString& folder) {
    WhenModal([folder] {
      frmPathSelect->setPath(folder);
      frmPathSelect->btnOk->click();
    });
  };

  choose(rec);
  d.btnOutputPath->click();
  EXPECT_EQ(d.edOutputPath->text(), rec + QLatin1Char('/'));
  EXPECT_TRUE(QDir(rec).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

  // Nothing can be created under /proc, not even by root.
  choose(QStringLiteral("/proc"));
  d.btnConvertOutputpath->click();
  EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("The path can't set as output path")});
  EXPECT_EQ(d.edConvertOutputPath->text(), folder_);

  answerer.Clear();
  WhenModal([] { frmPathSelect->btnCancel->click(); });
  d.btnOutputPath->click();
  EXPECT_EQ(d.edOutputPath->text(), rec + QLatin1Char('/'));
  EXPECT_EQ(frmPathSelect->SelectedPath, QString());
  // The chooser's own Close gives no folder either, not even the one chosen before.
  choose(rec);
  d.btnConvertOutputpath->click();
  EXPECT_EQ(d.edConvertOutputPath->text(), rec + QLatin1Char('/'));
  WhenModal([] { frmPathSelect->suiForm1->findChild<QToolButton*>(QStringLiteral("suiClose"))->click(); });
  d.edConvertOutputPath->setText(folder_);
  d.btnConvertOutputpath->click();
  EXPECT_EQ(d.edConvertOutputPath->text(), folder_);
  EXPECT_TRUE(answerer.Texts().isEmpty());

  // The root keeps its one "/".
  frmPathSelect->setPath(QStringLiteral("/"));
  frmPathSelect->btnOkClick();
  EXPECT_EQ(frmPathSelect->SelectedPath, QStringLiteral("/"));
}

TEST_F(OptionsFixture, TheWriteProbeLeavesFilesOfItsNameAlone) {
  TfrmOptions& d = OpenDialog();
  const QString rec = folder_ + QStringLiteral("taken/");
  ASSERT_TRUE(QDir().mkdir(rec));
  // Files under the names the probe takes during the next half second.
  const quint32 now = quint32(GetTickCount());
  QStringList taken;
  for (quint32 t = now; t < now + 500; ++t)
    for (quint32 second : {t, t + 1}) {
      taken << QStringLiteral("%1.%2").arg(t).arg(second);
      WriteAll(rec + taken.last(), "keep");
    }
  WhenModal([rec] {
    frmPathSelect->setPath(rec);
    frmPathSelect->btnOk->click();
  });
  d.btnOutputPath->click();
  EXPECT_EQ(d.edOutputPath->text(), rec);
  const QStringList left = QDir(rec).entryList(QDir::Files);
  EXPECT_EQ(left.size(), taken.size());
  for (const QString& name : taken) ASSERT_EQ(ReadAll(rec + name), QByteArray("keep")) << name.toStdString();
}

TEST_F(OptionsFixture, DefaultCreatesAMissingFolderOrFallsBackToTheProgramFolder) {
  TfrmOptions& d = OpenDialog();
  const QString fresh = folder_ + QStringLiteral("fresh/");
  TGlobeVar.FOutputPath = fresh;
  TGlobeVar.FConvertOutputPath = folder_ + QStringLiteral("no/such/");
  d.btnOptionDefault->click();
  EXPECT_TRUE(QDir(fresh).exists());
  EXPECT_EQ(d.edOutputPath->text(), fresh);
  EXPECT_EQ(d.edConvertOutputPath->text(), folder_);
}

TEST_F(OptionsFixture, TheNameEditsRefuseTheNineCharacters) {
  TfrmOptions& d = OpenDialog();
  for (TsuiEdit* e : {d.edPreName, d.edPosName}) {
    e->clear();
    QTest::keyClicks(e, QStringLiteral("a\\b/c:d*e?f\"g<h>i|j 9"));
    EXPECT_EQ(e->text(), QStringLiteral("abcdefghij 9"));
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("abcdefghij "));
  }
}

TEST_F(OptionsFixture, AFailedWriteIsShownAndTheDialogStaysOpen) {
  TfrmOptions& d = OpenDialog();
  // A folder in place of the settings file: no write can replace it.
  QFile::remove(SettingsFile());
  ASSERT_TRUE(QDir().mkdir(SettingsFile()));
  MessageBoxAnswerer answerer;
  d.Show();
  d.cboxWavFreq->setCurrentIndex(6);
  d.btnOptionOk->click();
  EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("Unable to write to ") + SettingsFile()});
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(TGlobeVar.FWavFreq, 48000);  // applied before the save failed
  d.Close();
  answerer.Clear();
  CloseDialog();  // the save at exit fails the same way and is shown
  EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("Unable to write to ") + SettingsFile()});
}

// Deleting the settings file resets the options, not the schedule.
TEST_F(OptionsFixture, FirstStartReadsTheScheduleFileItFinds) {
  const QByteArray schedule =
      "[Schedule]\nNumber=1\nUse0=1\nStartH0=7\nStartM0=30\nStartS0=0\nStopH0=8\nStopM0=0\nStopS0=0\n"
      "Day0=0\nMonth0=0\nYear0=0\nDayOfWeek0=1\n";
  WriteAll(ScheduleFile(), schedule);
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(ReadAll(SettingsFile()), defaultsFile(folder_));
  ASSERT_EQ(d.WorkingSchedule().size(), 1u);
  ASSERT_EQ(TGlobeVar.FSchedules.size(), 1u);
  EXPECT_EQ(TGlobeVar.FSchedules[0].StartM, 30);
  EXPECT_EQ(ReadAll(ScheduleFile()).toStdString(), schedule.toStdString());
  CloseDialog();
  EXPECT_EQ(ReadAll(ScheduleFile()).toStdString(), schedule.toStdString());
}

namespace {

struct stat statOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st;
}

// What a start must leave alone, as it was before the start.
class Untouched {
 public:
  explicit Untouched(const QString& path) : path_(path), before_(statOf(path)), bytes_(readIfFile(path)) {}
  void Check() const {
    const struct stat after = statOf(path_);
    EXPECT_EQ(after.st_ino, before_.st_ino) << path_.toStdString();
    EXPECT_EQ(after.st_mode, before_.st_mode) << path_.toStdString();
    EXPECT_EQ(after.st_size, before_.st_size) << path_.toStdString();
    EXPECT_EQ(readIfFile(path_).toStdString(), bytes_.toStdString());
  }

 private:
  // Only a regular file is read: a fifo would wait for a writer.
  static QByteArray readIfFile(const QString& file) {
    QFile f(file);
    return QFileInfo(file).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QString path_;
  struct stat before_;
  QByteArray bytes_;
};

}  // namespace

// A settings or schedule file that exists but cannot be read (no permission,
// a fifo, a device, a folder) is said once, at start; the program starts
// without what it holds, and no save writes over it. A schedule file that
// cannot be read costs none of the settings, and they stay as they were.
TEST_F(OptionsFixture, AFileThatCannotBeReadIsSaidAtStartAndLeftAsItIs) {
  struct Case {
    const char* what;
    bool settings;  // which of the two files it is
    std::function<bool(const QString&)> make;
    const char* why;
    bool asUser = false;
  };
  auto mayNotRead = [this](const QString& p) {
    WriteAll(p, "[OutputFormat]\nWavFreq=6\n[Schedule]\nNumber=1\n");
    return QFile::setPermissions(p, QFileDevice::Permissions());
  };
  auto folder = [](const QString& p) { return QDir().mkdir(p); };
  auto fifo = [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0666) == 0; };
  auto zero = [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); };
  const Case cases[] = {
      {"settings file the user may not read", true, mayNotRead, "Permission denied", true},
      {"settings file that is a folder", true, folder, "not a regular file"},
      {"settings file that is a link to /dev/zero", true, zero, "not a regular file"},
      {"settings file that is a fifo", true, fifo, "not a regular file"},
      {"schedule file the user may not read", false, mayNotRead, "Permission denied", true},
      {"schedule file that is a link to /dev/zero", false, zero, "not a regular file"},
      {"schedule file that is a fifo", false, fifo, "not a regular file"},
  };
  // The user's settings, every key in the file.
  TSettingsValues mine = DefaultSettings();
  mine.WavFreq = 6;
  mine.Subject = QStringLiteral("Hello");
  QFile::setPermissions(folder_, QFileDevice::Permissions(0x7777));  // open to the unprivileged user
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& f : {SettingsFile(), ScheduleFile()}) {
      QFile::remove(f);
      QDir(f).removeRecursively();
    }
    const QString path = c.settings ? SettingsFile() : ScheduleFile();
    ASSERT_TRUE(c.make(path));
    if (!c.settings) {
      WriteSettingsFile(SettingsFile(), mine);
      QFile::setPermissions(SettingsFile(), QFileDevice::Permissions(0x6666));
    }
    const Untouched thing(path);
    std::optional<Untouched> settings;
    if (!c.settings) settings.emplace(SettingsFile());
    GlobeVarInitialize();
    TGlobeVar.FProgramFolder = TGlobeVar.FOutputPath = TGlobeVar.FConvertOutputPath = folder_;
    auto startAndExit = [&] {
      MessageBoxAnswerer answerer;
      TfrmOptions& d = OpenDialog();
      ASSERT_EQ(answerer.Texts().size(), 1) << answerer.Texts().join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(
          answerer.Texts()[0].startsWith(QStringLiteral("Unable to read %1: %2\n").arg(path, QLatin1String(c.why))))
          << answerer.Texts()[0].toStdString();
      // It started: the settings applied, from the file or its defaults.
      EXPECT_EQ(TGlobeVar.FWavFreq, c.settings ? 44100 : 48000);
      EXPECT_EQ(TGlobeVar.FMailSubject, c.settings ? QStringLiteral("Share with you") : QStringLiteral("Hello"));
      EXPECT_TRUE(d.WorkingSchedule().empty());
      // Neither OK nor the exit writes over it.
      d.Show();
      d.btnOptionOk->click();
      CloseDialog();
      EXPECT_EQ(answerer.Texts().size(), 1) << answerer.Texts().join(QLatin1Char('|')).toStdString();
    };
    if (c.asUser) {
      EXPECT_EQ(testing_support::RunAsNobody([&] {
                  startAndExit();
                  CloseDialog();
                  return 0;
                }),
                0);
    } else {
      startAndExit();
    }
    CloseDialog();
    thing.Check();
    if (settings) settings->Check();
  }
}

// A file whose own permissions forbid writing is not replaced, although its
// folder takes new files: the save says so, as for a folder that takes none.
TEST_F(OptionsFixture, AFileTheUserMayNotWriteIsNotReplaced) {
  struct Case {
    const char* what;
    QString path;
  };
  const Case cases[] = {{"the settings file", SettingsFile()}, {"the schedule file", ScheduleFile()}};
  QFile::setPermissions(folder_, QFileDevice::Permissions(0x7777));  // open to the unprivileged user
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files that the next save changes: keys are missing in both.
    WriteAll(SettingsFile(), "[OutputFormat]\nWavFreq=6\n");
    WriteAll(ScheduleFile(), "[Schedule]\nNumber=1\nUse0=1\n");
    QFile::setPermissions(SettingsFile(), QFileDevice::Permissions(0x6666));
    QFile::setPermissions(ScheduleFile(), QFileDevice::Permissions(0x6666));
    QFile::setPermissions(c.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const Untouched locked(c.path);
    EXPECT_EQ(testing_support::RunAsNobody([&] {
                MessageBoxAnswerer answerer;
                OpenDialog();
                EXPECT_EQ(answerer.Texts(), QStringList());
                EXPECT_EQ(TGlobeVar.FWavFreq, 48000);
                EXPECT_EQ(TGlobeVar.FSchedules.size(), 1u);
                CloseDialog();
                EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("Unable to write to ") + c.path});
                return 0;
              }),
              0);
    locked.Check();
  }
}
