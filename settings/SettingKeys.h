#pragma once
// The keys of the settings file that each mirror one control of the options
// dialog, and their reading and writing.
#include <QString>
#include <vector>

class QComboBox;
class TIniFile;
class TfrmOptions;
class TsuiCheckBox;
class TUpDown;

// One integer or boolean key of the settings file and its control. For these
// keys the value of a missing key and the default are the same.
struct TSettingKey {
  const QString& section;
  const char* name;
  QComboBox* list = nullptr;
  TsuiCheckBox* box = nullptr;
  TUpDown* upDown = nullptr;
  int value = 0;
};
using TSettingKeys = std::vector<TSettingKey>;

void writeKeys(TIniFile& ini, const TSettingKeys& keys);
// Values from the file, or with File null the defaults. A check box that
// changes runs its click handler on the way.
void readKeys(const TIniFile* File, const TSettingKeys& keys);
// The output formats and the hotkeys; the automatic stops.
TSettingKeys formatAndHotkeyKeys(TfrmOptions& d);
TSettingKeys autoStopKeys(TfrmOptions& d);
