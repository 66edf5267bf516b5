#pragma once
// The program's windows on the real control modules, made in a program folder
// of the test's own; recordings and the listed sounds go to its "sounds/".
#include <QDir>
#include <QTemporaryDir>

#include "base/GlobeVar.h"
#include "controls/Controls.h"
#include "platform/System.h"
#include "program/Cantorec.h"
#include "tests/support/QuietSettings.h"

// Returns the sound folder; converted files go beside their source.
inline QString StartPlayerWindows(const QTemporaryDir& program) {
  qputenv("CANTORA_PROGRAM_FOLDER", program.path().toLocal8Bit());
  GlobeVarInitialize();
  for (const char* m : kControlModules) RegisterComServer(GetSystemFolder() + "/" + m, true);
  CreateForms();
  QuietHotkeysAndSchedule();
  const QString folder = program.path() + QStringLiteral("/sounds/");
  QDir().mkpath(folder);
  UseRecordingSettings(folder);
  TGlobeVar.FConvertSaveToOriginal = true;
  TGlobeVar.FConvertOverwrite = false;
  return folder;
}

inline void StopPlayerWindows() {
  DestroyForms();
  GlobeVarFinalize();
  qunsetenv("CANTORA_PROGRAM_FOLDER");
}
