#pragma once
// "open" in the desktop shell: a folder in the file browser, a file in its
// viewer, an address in the browser.
#include <QString>

#include "platform/Types.h"

// Hands the path or address to xdg-open and waits for it in a local event loop.
// False when there is no xdg-open or it could not open the target.
bool ShellOpen(HWND owner, const QString& target);

// Opens a compiled help file where the desktop has a viewer for it, otherwise
// the same pages as HTML (the given index page) in the browser. False when
// neither opened.
bool OpenHelpFile(const QString& compiledFile, const QString& pagesIndex);
