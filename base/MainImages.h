#pragma once
// The windows' pictures, drawn once at start: the 32 x 32 tool-bar images and
// the small menu images, by the indexes the layout's commands use.
#include "platform/skin/Skin.h"

TImageList MakeToolbarImages();
TImageList MakeMenuImages();
