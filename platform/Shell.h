#pragma once
// "open" in the desktop shell: a folder in the file browser, a file in its
// viewer, an address in the browser. The result is not looked at by callers.
#include <QString>

#include "platform/Types.h"

bool ShellOpen(HWND owner, const QString& target);

// Opens "TolvexHelp.chm" of the program folder where the desktop has a viewer
// for it, otherwise the same pages as HTML (help/index.html) in the browser.
// False when neither opened.
bool OpenHelp(const QString& programFolder);
// OpenHelp, and a message saying so when nothing opened.
void ShowHelp(const QString& programFolder);
