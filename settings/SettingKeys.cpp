#include "settings/SettingKeys.h"

#include "platform/IniFile.h"
#include "settings/Option.h"

namespace {

const QString kOutputFormat = QStringLiteral("OutputFormat");
const QString kHotkey = QStringLiteral("Hotkey");
const QString kAutoStop = QStringLiteral("AutoStop");

TSettingKey listKey(const QString& section, const char* name, QComboBox* list, int value) {
  return {section, name, list, nullptr, nullptr, value};
}
TSettingKey boxKey(const QString& section, const char* name, TsuiCheckBox* box, bool value) {
  return {section, name, nullptr, box, nullptr, value ? 1 : 0};
}
TSettingKey upDownKey(const char* name, TUpDown* upDown, int value) {
  return {kAutoStop, name, nullptr, nullptr, upDown, value};
}

}  // namespace

void writeKeys(TIniFile& ini, const TSettingKeys& keys) {
  for (const TSettingKey& k : keys) {
    const QString name = QLatin1String(k.name);
    if (k.list) ini.WriteInteger(k.section, name, k.list->currentIndex());
    if (k.box) ini.WriteBool(k.section, name, k.box->isChecked());
    if (k.upDown) ini.WriteInteger(k.section, name, k.upDown->Position());
  }
}

void readKeys(const TIniFile* File, const TSettingKeys& keys) {
  for (const TSettingKey& k : keys) {
    const int v = File ? File->ReadInteger(k.section, QLatin1String(k.name), k.value) : k.value;
    if (k.list) k.list->setCurrentIndex(v);
    if (k.box) k.box->setChecked(v != 0);
    if (k.upDown) k.upDown->setPosition(v);
  }
}

TSettingKeys formatAndHotkeyKeys(TfrmOptions& d) {
  return {listKey(kOutputFormat, "WavFreq", d.cboxWavFreq, 5),
          listKey(kOutputFormat, "WavChannels", d.cboxWavChannels, 1),
          listKey(kOutputFormat, "WavSampleRate", d.cboxWavSampleRate, 1),
          listKey(kOutputFormat, "MP3Freq", d.cboxMP3Freq, 1),
          listKey(kOutputFormat, "MP3Channels", d.cboxMP3Channels, 1),
          listKey(kOutputFormat, "MP3EncoderQuality", d.cboxMP3EncoderQuality, 0),
          listKey(kOutputFormat, "MP3BitRate", d.cboxMP3BitRate, 6),
          listKey(kOutputFormat, "MP3MaxBitRate", d.cboxMP3MaxBitRate, 6),
          listKey(kOutputFormat, "MP3VBRQuality", d.cboxMP3VBRQuality, 0),
          boxKey(kOutputFormat, "MP3VBRHeader", d.cboxVBRHeader, false),
          boxKey(kOutputFormat, "MP3VBREnable", d.cboxVBREnable, false),
          listKey(kOutputFormat, "OggFreq", d.cboxOggFreq, 1),
          listKey(kOutputFormat, "OggChannels", d.cboxOggChannels, 1),
          listKey(kOutputFormat, "OggBitRate", d.cboxOggBitRate, 6),
          listKey(kOutputFormat, "WmaFormat", d.cboxWmaFormat, 14),
          listKey(kHotkey, "StartPreHotKey1", d.comboxStartPre1, 1),
          listKey(kHotkey, "StartHotKey1", d.comboxStart1, 28),
          listKey(kHotkey, "StartPreHotKey2", d.comboxStartPre2, 0),
          listKey(kHotkey, "StartHotKey2", d.comboxStart2, 55),
          listKey(kHotkey, "StopPreHotKey1", d.comboxStopPre1, 1),
          listKey(kHotkey, "StopHotKey1", d.comboxStop1, 29),
          listKey(kHotkey, "StopPreHotKey2", d.comboxStopPre2, 0),
          listKey(kHotkey, "StopHotKey2", d.comboxStop2, 56),
          boxKey(kHotkey, "StartUse1", d.cboxStart1, true),
          boxKey(kHotkey, "StartUse2", d.cboxStart2, true),
          boxKey(kHotkey, "StopUse1", d.cboxStop1, true),
          boxKey(kHotkey, "StopUse2", d.cboxStop2, true)};
}

TSettingKeys autoStopKeys(TfrmOptions& d) {
  return {upDownKey("VolumeLevel", d.udVolumeLevel, 5),
          upDownKey("VolumeTime", d.udVolumeTime, 3),
          upDownKey("TimeMinute", d.udStopMinute, 0),
          upDownKey("TimeSecond", d.udStopSecond, 30),
          boxKey(kAutoStop, "VolumeStop", d.cboxStopVolume, false),
          boxKey(kAutoStop, "TimeStop", d.cboxStopTime, false)};
}
