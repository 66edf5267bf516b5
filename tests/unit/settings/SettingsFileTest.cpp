// The settings file as bytes and as the record of every setting: each key of
// the file lands in the field of its name, and back in its place.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "platform/FileName.h"
#include "settings/SettingsFile.h"

// Every key as "Name=value" in failure messages.
static void PrintTo(const TSettingsValues& v, std::ostream* os) {
  for (const TSettingKey& k : SettingKeys()) {
    *os << "\n  " << k.Name << '=';
    if (auto n = std::get_if<int TSettingsValues::*>(&k.Field)) *os << v.*(*n);
    if (auto b = std::get_if<bool TSettingsValues::*>(&k.Field)) *os << v.*(*b);
    if (auto t = std::get_if<QString TSettingsValues::*>(&k.Field)) *os << '"' << (v.*(*t)).toStdString() << '"';
  }
}

namespace {

// Every key away from its default, as a save writes it into a new file.
const char kFile[] =
    "[OutputFormat]\nWavFreq=6\nWavChannels=0\nWavSampleRate=0\nMP3Freq=2\nMP3Channels=0\n"
    "MP3EncoderQuality=3\nMP3BitRate=2\nMP3MaxBitRate=1\nMP3VBRQuality=4\nMP3VBRHeader=1\n"
    "MP3VBREnable=1\nOggFreq=2\nOggChannels=0\nOggBitRate=8\nWmaFormat=3\n\n"
    "[Hotkey]\nStartPreHotKey1=6\nStartHotKey1=54\nStartPreHotKey2=2\nStartHotKey2=-1\n"
    "StopPreHotKey1=4\nStopHotKey1=10\nStopPreHotKey2=5\nStopHotKey2=58\n"
    "StartUse1=0\nStartUse2=1\nStopUse1=0\nStopUse2=0\n\n"
    "[AutoStop]\nVolumeLevel=40\nVolumeTime=12\nTimeMinute=90\nTimeSecond=15\nVolumeStop=1\nTimeStop=1\n\n"
    "[OutputPath]\nOutputPath=/rec/\nPreName=take two\nPosName=x\nUseDate=0\nAddNew=0\n"
    "ConvertOutputPath=/conv/\nConvertSaveToAppointed=1\nConvertAddNew=0\n\n"
    "[Mail]\nSubject=Hello\nBody=48692C0D0A5368617265\n";

TSettingsValues fileValues() {
  TSettingsValues v;
  v.WavFreq = 6, v.WavChannels = 0, v.WavSampleRate = 0;
  v.MP3Freq = 2, v.MP3Channels = 0, v.MP3EncoderQuality = 3, v.MP3BitRate = 2, v.MP3MaxBitRate = 1;
  v.MP3VBRQuality = 4, v.MP3VBRHeader = true, v.MP3VBREnable = true;
  v.OggFreq = 2, v.OggChannels = 0, v.OggBitRate = 8, v.WmaFormat = 3;
  v.StartPreHotKey1 = 6, v.StartHotKey1 = 54, v.StartPreHotKey2 = 2, v.StartHotKey2 = -1;
  v.StopPreHotKey1 = 4, v.StopHotKey1 = 10, v.StopPreHotKey2 = 5, v.StopHotKey2 = 58;
  v.StartUse1 = false, v.StartUse2 = true, v.StopUse1 = false, v.StopUse2 = false;
  v.VolumeLevel = 40, v.VolumeTime = 12, v.TimeMinute = 90, v.TimeSecond = 15;
  v.VolumeStop = true, v.TimeStop = true;
  v.OutputPath = QStringLiteral("/rec/"), v.PreName = QStringLiteral("take two"), v.PosName = QStringLiteral("x");
  v.UseDate = false, v.AddNew = false;
  v.ConvertOutputPath = QStringLiteral("/conv/"), v.ConvertSaveToAppointed = true, v.ConvertAddNew = false;
  v.Subject = QStringLiteral("Hello"), v.Body = QStringLiteral("Hi,\r\nShare");
  return v;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    GlobeVarInitialize();
    TGlobeVar.FOutputPath = QStringLiteral("/out/");
    TGlobeVar.FConvertOutputPath = QStringLiteral("/converted/");
  }
  void TearDown() override { GlobeVarFinalize(); }
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  QTemporaryDir dir_;
};

}  // namespace

TEST_F(SettingsFileTest, EveryKeyReadsIntoItsFieldAndIsWrittenBackInItsPlace) {
  const QString path = Path("MarbinCfg.ini");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kFile);
  }
  EXPECT_EQ(ReadSettingsFile(path), fileValues());

  const QString fresh = Path("fresh.ini");
  WriteSettingsFile(fresh, fileValues());
  QFile f(fresh);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), std::string(kFile));
}

// A missing key reads as the default of the same key, but for the two mail
// texts: the subject TGlobeVar holds and no body.
TEST_F(SettingsFileTest, MissingKeysReadAsTheDefaultsButTheMail) {
  TSettingsValues defaults = DefaultSettings();
  EXPECT_EQ(defaults.OutputPath, QStringLiteral("/out/"));
  EXPECT_EQ(defaults.ConvertOutputPath, QStringLiteral("/converted/"));
  EXPECT_EQ(defaults.Subject, QStringLiteral("Share"));
  EXPECT_EQ(defaults.Body, QStringLiteral("Hi,"));
  defaults.Subject = QStringLiteral("Share with you");
  defaults.Body.clear();
  EXPECT_EQ(ReadSettingsFile(Path("none.ini")), defaults);
}

// A folder is the folder its bytes name, UTF-8 or not, mended with its final
// "/", and a save writes those bytes back.
TEST_F(SettingsFileTest, FoldersAreReadAndWrittenAsTheirBytes) {
  const struct {
    const char* what;
    QByteArray stored, folder;
  } cases[] = {
      {"a Latin-1 byte", "/home/me/o\xe9/", "/home/me/o\xe9/"},
      {"a Latin-1 byte and no final slash", "/home/me/o\xe9", "/home/me/o\xe9/"},
      {"a truncated sequence", "/home/me/\xe2\x82/", "/home/me/\xe2\x82/"},
      {"UTF-8", "/home/me/caf\xc3\xa9/", "/home/me/caf\xc3\xa9/"},
  };
  const QString path = Path("MarbinCfg.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[OutputPath]\nOutputPath=" + c.stored + "\nConvertOutputPath=" + c.stored + "\n");
    }
    const TSettingsValues v = ReadSettingsFile(path);
    EXPECT_EQ(FileNameBytes(v.OutputPath), c.folder);
    EXPECT_EQ(FileNameBytes(v.ConvertOutputPath), c.folder);
    WriteSettingsFile(path, v);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("\nOutputPath=" + c.folder + "\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nConvertOutputPath=" + c.folder + "\n")) << saved.toStdString();
  }
}
