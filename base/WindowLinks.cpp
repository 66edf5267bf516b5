#include "base/WindowLinks.h"

IRecorderLink* RecorderLink = nullptr;
IPlayerLink* PlayerLink = nullptr;
IOptionsLink* OptionsLink = nullptr;
