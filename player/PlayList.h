#pragma once
// What the parts of the player window share: the play list's columns and the
// folder of a path.
#include <QString>

constexpr int kCaption = 0, kFormat = 1, kDuration = 2, kSize = 3, kStatus = 4;

inline QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
