#pragma once
// The program's help: "TolvexHelp.chm" of the program folder, or the same
// pages as HTML in its "help" folder.
#include <QString>

// Opens the help file where the desktop has a viewer for it, otherwise the
// pages (help/index.html) in the browser. False when neither opened.
bool OpenHelp(const QString& programFolder);
// OpenHelp, and a message saying so when nothing opened.
void ShowHelp(const QString& programFolder);
