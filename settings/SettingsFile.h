#pragma once
// The settings file "MarbinCfg.ini": every setting of the options dialog as one
// plain record, and the one table of its keys by which the record is read,
// written and given its defaults.
#include <QString>
#include <variant>
#include <vector>

#include "base/GlobeVar.h"

// Every setting the file holds, each named after its key: the lists' item
// indexes, check boxes and radio pairs as Booleans, the up-downs' positions,
// the texts as typed.
struct TSettingsValues {
  // "OutputFormat"
  int WavFreq = 0, WavChannels = 0, WavSampleRate = 0;
  int MP3Freq = 0, MP3Channels = 0, MP3EncoderQuality = 0, MP3BitRate = 0, MP3MaxBitRate = 0, MP3VBRQuality = 0;
  bool MP3VBRHeader = false, MP3VBREnable = false;
  int OggFreq = 0, OggChannels = 0, OggBitRate = 0, WmaFormat = 0;
  // "Hotkey"
  int StartPreHotKey1 = 0, StartHotKey1 = 0, StartPreHotKey2 = 0, StartHotKey2 = 0;
  int StopPreHotKey1 = 0, StopHotKey1 = 0, StopPreHotKey2 = 0, StopHotKey2 = 0;
  bool StartUse1 = false, StartUse2 = false, StopUse1 = false, StopUse2 = false;
  // "AutoStop"
  int VolumeLevel = 0, VolumeTime = 0, TimeMinute = 0, TimeSecond = 0;
  bool VolumeStop = false, TimeStop = false;
  // "OutputPath": folders end with "/"; each radio pair is its first radio.
  QString OutputPath, PreName, PosName;
  bool UseDate = false, AddNew = false;
  QString ConvertOutputPath;
  bool ConvertSaveToAppointed = false, ConvertAddNew = false;
  // "Mail": the body's lines joined by CR LF.
  QString Subject, Body;

  bool operator==(const TSettingsValues&) const = default;
};

// The sections in the order they are written.
enum class TSettingSection { OutputFormat, Hotkey, AutoStop, OutputPath, Mail };

using TSettingField = std::variant<int TSettingsValues::*, bool TSettingsValues::*, QString TSettingsValues::*>;

// The value of a key when the file lacks it (or holds no number for it), or of
// the defaults: a number (for a Boolean 0 or 1), a text, or what a field of
// TGlobeVar holds at that moment.
struct TSettingFallback {
  int Number = 0;
  const char* Text = "";
  QString TGlobeVarState::*Current = nullptr;
};

struct TSettingKey {
  TSettingSection Section;
  const char* Name;
  TSettingField Field;
  TSettingFallback Missing;
  TSettingFallback Default;
  // Stored as two upper-case hexadecimal digits per byte of its text: UTF-8,
  // or the bytes read when the text is still the one they gave.
  bool Bytes = false;
  // A folder: read with its final "/", and empty reads as missing.
  bool Folder = false;
};

// Every key, in the order they are written.
const std::vector<TSettingKey>& SettingKeys();
// The defaults, the two folders those of TGlobeVar now.
TSettingsValues DefaultSettings();
// One read of the file; a key that is missing or holds no number for its kind
// takes its missing value. A missing file reads as one without keys; one that
// exists but cannot be read raises "Unable to read <path>: <why>".
TSettingsValues ReadSettingsFile(const QString& FileName);
// What a file without keys reads as.
TSettingsValues MissingSettings();
// Every key in the table's order, in one replace of the file when a value
// changed; every byte no key owns stays. A failed write raises "Unable to
// write to <path>".
void WriteSettingsFile(const QString& FileName, const TSettingsValues& Values);
