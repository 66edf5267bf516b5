#pragma once
// "open" in the desktop shell: a folder in the file browser, a file in its
// viewer (xdg-open, started with the bytes of its path and not waited for),
// an address in the browser. The result is not looked at by callers.
#include <QString>

#include "platform/Types.h"

bool ShellOpen(HWND owner, const QString& target);

// Opens a compiled help file where the desktop has a viewer for it, otherwise
// the same pages as HTML (the given index page) in the browser. False when
// neither opened.
bool OpenHelpFile(const QString& compiledFile, const QString& pagesIndex);
