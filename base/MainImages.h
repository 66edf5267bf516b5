#pragma once
// The windows' pictures, drawn once at start: the 32 x 32 tool-bar images and
// the small menu images, by the indexes the layout's commands use; and those
// kept in the base library's resources: the background of the control panels
// and the pictures the theme draws with.
#include <QPixmap>
#include <optional>

#include "platform/skin/Skin.h"

TImageList MakeToolbarImages();
TImageList MakeMenuImages();

// Registers the resources; each window does so before its layout is made.
void InitWindowResources();
// The background picture; none when the resource cannot be read.
std::optional<QPixmap> BackgroundPicture();
