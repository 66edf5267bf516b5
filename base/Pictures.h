#pragma once
// The pictures the windows share, kept in the base library's resources: the
// background of the control panels and those the theme draws with.
#include <QPixmap>
#include <optional>

// Registers the resources; each window does so before its layout is made.
void InitWindowResources();
// The background picture; none when the resource cannot be read.
std::optional<QPixmap> BackgroundPicture();
