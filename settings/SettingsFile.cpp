#include "settings/SettingsFile.h"

#include "platform/IniFile.h"

namespace {

using V = TSettingsValues;
using S = TSettingSection;

TSettingKey number(S section, const char* name, int V::*field, int value) {
  return {section, name, field, {value}, {value}};
}
TSettingKey flag(S section, const char* name, bool V::*field, bool value) {
  return {section, name, field, {value ? 1 : 0}, {value ? 1 : 0}};
}
TSettingKey text(S section, const char* name, QString V::*field, TSettingFallback missing, TSettingFallback value) {
  return {section, name, field, missing, value};
}
// The mail body: its text's bytes in hexadecimal.
TSettingKey bytes(S section, const char* name, QString V::*field, TSettingFallback missing, TSettingFallback value) {
  TSettingKey k = text(section, name, field, missing, value);
  k.Bytes = true;
  return k;
}
TSettingKey folder(S section, const char* name, QString V::*field, QString TGlobeVarState::*current) {
  TSettingKey k = text(section, name, field, {0, "", current}, {0, "", current});
  k.Folder = true;
  return k;
}
TSettingFallback fixed(const char* text) { return {0, text}; }
TSettingFallback current(QString TGlobeVarState::*field) { return {0, "", field}; }

const QString& sectionName(S section) {
  static const QString names[] = {QStringLiteral("OutputFormat"), QStringLiteral("Hotkey"), QStringLiteral("AutoStop"),
                                  QStringLiteral("OutputPath"), QStringLiteral("Mail")};
  return names[int(section)];
}

QString textOf(const TSettingFallback& f) { return f.Current ? TGlobeVar.*f.Current : QString::fromLatin1(f.Text); }

QString hexOfBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Pairs of hex digits, either case; reading stops at the first pair that is none.
QByteArray bytesOfHex(QByteArrayView text) {
  QByteArray bytes;
  auto digit = [](char u) -> int {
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

// The body's bytes as text: UTF-8 when they are UTF-8, otherwise Latin-1.
QString textOfBytes(QByteArrayView hex) { return TIniFile::Text(bytesOfHex(hex)); }

// A folder ends with "/", which readers join names to; an empty one is the
// key's missing value.
QString folderOf(const QString& text, const TSettingKey& k) {
  if (text.isEmpty()) return textOf(k.Missing);
  return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// Each key from its stored value, or its missing one.
TSettingsValues valuesOf(const std::vector<std::optional<QByteArray>>& stored) {
  const std::vector<TSettingKey>& keys = SettingKeys();
  TSettingsValues v;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const TSettingKey& k = keys[i];
    const std::optional<QByteArray>& value = stored[i];
    int number = k.Missing.Number;
    if (value) TIniFile::ParseInteger(*value, number);
    if (auto n = std::get_if<int V::*>(&k.Field)) v.*(*n) = number;
    if (auto b = std::get_if<bool V::*>(&k.Field)) v.*(*b) = number != 0;
    if (auto t = std::get_if<QString V::*>(&k.Field)) {
      QString text = !value ? textOf(k.Missing) : k.Bytes ? textOfBytes(*value) : TIniFile::Text(*value);
      if (k.Folder) text = folderOf(text, k);
      v.*(*t) = text;
    }
  }
  return v;
}

}  // namespace

const std::vector<TSettingKey>& SettingKeys() {
  static const std::vector<TSettingKey> keys = {
      number(S::OutputFormat, "WavFreq", &V::WavFreq, 5),
      number(S::OutputFormat, "WavChannels", &V::WavChannels, 1),
      number(S::OutputFormat, "WavSampleRate", &V::WavSampleRate, 1),
      number(S::OutputFormat, "MP3Freq", &V::MP3Freq, 1),
      number(S::OutputFormat, "MP3Channels", &V::MP3Channels, 1),
      number(S::OutputFormat, "MP3EncoderQuality", &V::MP3EncoderQuality, 0),
      number(S::OutputFormat, "MP3BitRate", &V::MP3BitRate, 6),
      number(S::OutputFormat, "MP3MaxBitRate", &V::MP3MaxBitRate, 6),
      number(S::OutputFormat, "MP3VBRQuality", &V::MP3VBRQuality, 0),
      flag(S::OutputFormat, "MP3VBRHeader", &V::MP3VBRHeader, false),
      flag(S::OutputFormat, "MP3VBREnable", &V::MP3VBREnable, false),
      number(S::OutputFormat, "OggFreq", &V::OggFreq, 1),
      number(S::OutputFormat, "OggChannels", &V::OggChannels, 1),
      number(S::OutputFormat, "OggBitRate", &V::OggBitRate, 6),
      number(S::OutputFormat, "WmaFormat", &V::WmaFormat, 14),
      number(S::Hotkey, "StartPreHotKey1", &V::StartPreHotKey1, 1),
      number(S::Hotkey, "StartHotKey1", &V::StartHotKey1, 28),
      number(S::Hotkey, "StartPreHotKey2", &V::StartPreHotKey2, 0),
      number(S::Hotkey, "StartHotKey2", &V::StartHotKey2, 55),
      number(S::Hotkey, "StopPreHotKey1", &V::StopPreHotKey1, 1),
      number(S::Hotkey, "StopHotKey1", &V::StopHotKey1, 29),
      number(S::Hotkey, "StopPreHotKey2", &V::StopPreHotKey2, 0),
      number(S::Hotkey, "StopHotKey2", &V::StopHotKey2, 56),
      flag(S::Hotkey, "StartUse1", &V::StartUse1, true),
      flag(S::Hotkey, "StartUse2", &V::StartUse2, true),
      flag(S::Hotkey, "StopUse1", &V::StopUse1, true),
      flag(S::Hotkey, "StopUse2", &V::StopUse2, true),
      number(S::AutoStop, "VolumeLevel", &V::VolumeLevel, 5),
      number(S::AutoStop, "VolumeTime", &V::VolumeTime, 3),
      number(S::AutoStop, "TimeMinute", &V::TimeMinute, 0),
      number(S::AutoStop, "TimeSecond", &V::TimeSecond, 30),
      // Shown in this order: when the file has both on, the time stop wins.
      flag(S::AutoStop, "VolumeStop", &V::VolumeStop, false),
      flag(S::AutoStop, "TimeStop", &V::TimeStop, false),
      folder(S::OutputPath, "OutputPath", &V::OutputPath, &TGlobeVarState::FOutputPath),
      text(S::OutputPath, "PreName", &V::PreName, fixed(""), fixed("")),
      text(S::OutputPath, "PosName", &V::PosName, fixed(""), fixed("")),
      flag(S::OutputPath, "UseDate", &V::UseDate, true),
      flag(S::OutputPath, "AddNew", &V::AddNew, true),
      folder(S::OutputPath, "ConvertOutputPath", &V::ConvertOutputPath, &TGlobeVarState::FConvertOutputPath),
      flag(S::OutputPath, "ConvertSaveToAppointed", &V::ConvertSaveToAppointed, false),
      flag(S::OutputPath, "ConvertAddNew", &V::ConvertAddNew, true),
      text(S::Mail, "Subject", &V::Subject, current(&TGlobeVarState::FMailSubject), fixed("Share")),
      bytes(S::Mail, "Body", &V::Body, fixed(""), fixed("Hi,")),
  };
  return keys;
}

TSettingsValues DefaultSettings() {
  TSettingsValues v;
  for (const TSettingKey& k : SettingKeys()) {
    if (auto n = std::get_if<int V::*>(&k.Field)) v.*(*n) = k.Default.Number;
    if (auto b = std::get_if<bool V::*>(&k.Field)) v.*(*b) = k.Default.Number != 0;
    if (auto t = std::get_if<QString V::*>(&k.Field)) v.*(*t) = textOf(k.Default);
  }
  return v;
}

TSettingsValues ReadSettingsFile(const QString& FileName) {
  const TIniFile ini(FileName);
  ini.RaiseReadError();
  std::vector<TIniFile::Key> names;
  for (const TSettingKey& k : SettingKeys()) names.emplace_back(sectionName(k.Section), QLatin1String(k.Name));
  return valuesOf(ini.ReadValues(names));
}

TSettingsValues MissingSettings() { return valuesOf(std::vector<std::optional<QByteArray>>(SettingKeys().size())); }

void WriteSettingsFile(const QString& FileName, const TSettingsValues& Values) {
  TIniFile ini(FileName);
  const std::vector<TSettingKey>& keys = SettingKeys();
  std::vector<TIniFile::Key> stored;
  for (const TSettingKey& k : keys)
    if (k.Bytes) stored.emplace_back(sectionName(k.Section), QLatin1String(k.Name));
  const std::vector<std::optional<QByteArray>> before = ini.ReadValues(stored);
  auto old = before.begin();
  std::vector<TIniFile::Write> writes;
  for (const TSettingKey& k : keys) {
    QString value;
    if (auto n = std::get_if<int V::*>(&k.Field)) value = QString::number(Values.*(*n));
    if (auto b = std::get_if<bool V::*>(&k.Field)) value = Values.*(*b) ? QStringLiteral("1") : QStringLiteral("0");
    if (auto t = std::get_if<QString V::*>(&k.Field)) value = Values.*(*t);
    if (k.Bytes) {
      // A text that is still what the file's bytes give keeps those bytes.
      const QByteArray kept = *old ? bytesOfHex(**old) : QByteArray();
      value = hexOfBytes(*old && TIniFile::Text(kept) == value ? kept : value.toUtf8());
      ++old;
    }
    writes.push_back({sectionName(k.Section), QLatin1String(k.Name), value});
  }
  ini.WriteStrings(writes);
  ini.UpdateFile();
}
