#pragma once
// The one shared settings state of the program, its two plain records, the
// text routines every window uses, the mail request and the registration of
// the control modules.
#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/Types.h"

class TAudioInformation;
class TWMAFile;

// One key combination: two modifier virtual-key codes (0 = none) and the key.
struct THotkey {
  std::int32_t Modifier1 = 0;
  std::int32_t Modifier2 = 0;
  std::int32_t KeyCode = 0;
};

// One entry of the recorder's schedule. Date fields of 0 take no part in the
// recurrence (see ScheduleKindOf in ScheduleCheck.h).
struct TScheduleItem {
  bool Use = false;
  std::uint8_t StartH = 0, StartM = 0, StartS = 0;
  std::uint8_t StopH = 0, StopM = 0, StopS = 0;
  std::uint16_t Day = 0;
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;
  std::uint16_t DayOfWeek = 0;  // 1 Monday .. 7 Sunday
};

using TScheduleList = std::vector<TScheduleItem>;

struct TGlobeVarState {
  QString FSettingsFileName;
  QString FScheduleFileName;
  QString FProgramFolder;  // ends with "/"
  std::int32_t FWavFreq = 0;
  std::int32_t FWavChannels = 0;
  std::int32_t FWavBits = 0;
  std::int32_t FOggFreq = 0;
  std::int32_t FOggChannels = 0;
  std::int32_t FOggBitRate = 0;
  std::int32_t FWmaFormat = 0;
  // The hotkey thread reads these while the GUI thread may write them: write
  // them with StoreHotkey / StoreFlag, read them elsewhere with LoadHotkey / LoadFlag.
  THotkey FStartHotkey1;
  THotkey FStartHotkey2;
  THotkey FStopHotkey1;
  THotkey FStopHotkey2;
  bool FStartUse1 = false;
  bool FStartUse2 = false;
  bool FStopUse1 = false;
  bool FStopUse2 = false;
  TScheduleList FSchedules;
  std::int32_t FVolumeLevel = 0;
  std::int32_t FVolumeTime = 0;
  std::int32_t FTimeMinute = 0;
  std::int32_t FTimeSecond = 0;
  bool FVolumeStop = false;
  bool FTimeStop = false;
  QString FOutputPath;  // ends with "/"
  QString FPreName;
  QString FPosName;
  bool FUseDate = false;
  bool FOverwrite = false;
  bool FConvertSaveToOriginal = false;
  QString FConvertOutputPath;  // ends with "/"
  bool FConvertOverwrite = false;
  QString FMailSubject;
  QString FMailBody;
};

extern TGlobeVarState TGlobeVar;

// Start step (built-in defaults) and end step (strings and schedule released).
void GlobeVarInitialize();
void GlobeVarFinalize();

inline void StoreHotkey(THotkey& Field, const THotkey& Value) {
  std::atomic_ref<std::int32_t>(Field.Modifier1).store(Value.Modifier1, std::memory_order_relaxed);
  std::atomic_ref<std::int32_t>(Field.Modifier2).store(Value.Modifier2, std::memory_order_relaxed);
  std::atomic_ref<std::int32_t>(Field.KeyCode).store(Value.KeyCode, std::memory_order_relaxed);
}
inline THotkey LoadHotkey(const THotkey& Field) {
  auto& f = const_cast<THotkey&>(Field);
  return THotkey{std::atomic_ref<std::int32_t>(f.Modifier1).load(std::memory_order_relaxed),
                 std::atomic_ref<std::int32_t>(f.Modifier2).load(std::memory_order_relaxed),
                 std::atomic_ref<std::int32_t>(f.KeyCode).load(std::memory_order_relaxed)};
}
inline void StoreFlag(bool& Field, bool Value) { std::atomic_ref<bool>(Field).store(Value, std::memory_order_relaxed); }
inline bool LoadFlag(const bool& Field) {
  return std::atomic_ref<bool>(const_cast<bool&>(Field)).load(std::memory_order_relaxed);
}

// ---- Text routines ----------------------------------------------------------

// Removes leading and trailing characters of code 32 or less.
QString Trim(const QString& S);
// "WAV", "MP3", "WMA" or "OGG" from the extension in any case; "" otherwise.
QString FormatOfFile(const QString& FileName);
// "   1.5 KB", "1,024 Bytes", "4,095.9 MB" ... (a negative size is taken as its
// unsigned 32-bit pattern, the way a wrapped 32-bit count arrives).
QString FormatFileSize(std::int64_t Size);
// "c"/"b"/"a" + text for MB/KB/Bytes texts, so they sort by unit; "" otherwise.
QString SizeSortKey(const QString& SizeText);
// N with leading zeros up to Width; nothing cut. A negative N keeps its sign in front.
QString ZeroPad(std::int32_t N, std::uint8_t Width);
QString PadLeft(const QString& S, std::uint8_t Width, QChar Ch);
// "hh : mm : ss", hours not wrapped; a negative duration reads as 00 : 00 : 00.
// Milliseconds are dropped: every duration the windows show is in whole seconds, cut.
QString FormatDuration(std::int64_t Ms);
// The length of a file in milliseconds, as both windows' lists show it: the WMA
// file control's for a WMA file, the information control's for any other.
int FileDurationMs(const QString& Path, TAudioInformation& Info, TWMAFile& Wma);
// Length(S) - Length(Trim(S)), as a byte.
std::uint8_t BlankCount(const QString& S);
QString IndentText(const QString& S, std::uint8_t N);
QString Spaces(std::uint8_t N);
// Hours, minutes, seconds of "hh:mm:ss"; stops at the first field that is no
// number, leaving it and those after it unchanged.
void ParseTime(const QString& S, std::uint8_t& H, std::uint8_t& M, std::uint8_t& Sec);

// ---- Mail request -----------------------------------------------------------

// Fields: "name=value" entries ("to", "subject", "body", "attachment0", ...).
// Hands them to the mail program (its send dialog when ParentWnd is not 0) and
// returns the mail result; raises nothing.
std::uint32_t SendMail(HWND ParentWnd, const QStringList& Fields);
// The request both windows send: no recipient, the subject, the body and one
// attachment; a field whose value is empty is left out.
QStringList MailRequest(const QString& Subject, const QString& Body, const QString& Attachment);

// ---- Registration -----------------------------------------------------------

// The folder that holds the control modules, without a trailing "/".
QString GetSystemFolder();
// Calls the module's DllRegisterServer (Register) or DllUnregisterServer;
// False when it cannot be loaded, lacks the export or the call fails.
bool RegisterComServer(const QString& DllPath, bool Register);
// Loads the modules on a thread of its own and leaves them loaded, so that a
// registration made meanwhile on the GUI thread finds them, and the libraries
// they use, in memory. Joined when it goes; calls nothing in the modules.
class TModulePreload {
 public:
  explicit TModulePreload(const QStringList& DllPaths);
  ~TModulePreload();
  TModulePreload(const TModulePreload&) = delete;
  TModulePreload& operator=(const TModulePreload&) = delete;

 private:
  std::thread thread_;
};
