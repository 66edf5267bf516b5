#pragma once
// "open" in the desktop shell: a folder in the file browser, a file in its
// viewer, an address in the browser. The result is not looked at by callers.
#include <QString>

#include "platform/Types.h"

bool ShellOpen(HWND owner, const QString& target);
