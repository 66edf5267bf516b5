#pragma once
// What the parts of the player window share: the play list's columns, the
// row's file name and the folder of a path.
#include <QString>

constexpr int kCaption = 0, kFormat = 1, kDuration = 2, kSize = 3, kStatus = 4;
// The caption shows the file's name for the eye (ShownFileName); the name
// itself, as the folder gave it, is kept beside it in this role.
constexpr int kFileNameRole = Qt::UserRole;

inline QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
