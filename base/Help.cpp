#include "base/Help.h"

#include "platform/Application.h"
#include "platform/Shell.h"

bool OpenHelp(const QString& programFolder) {
  return OpenHelpFile(programFolder + QStringLiteral("TolvexHelp.chm"),
                      programFolder + QStringLiteral("help/index.html"));
}

void ShowHelp(const QString& programFolder) {
  if (!OpenHelp(programFolder)) ShowMessage(QStringLiteral("No program to show the help file was found."));
}
