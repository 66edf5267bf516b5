#pragma once
// The texts a schedule entry is shown with in the options dialog's list.
#include <QString>
#include <cstdint>

#include "base/GlobeVar.h"

// The recurrence ("Every day", "Every week: Monday", ...); empty for an entry
// whose date fields name no day that exists.
QString ScheduleTagText(const TScheduleItem& Item);
// "07:05:00".
QString ScheduleTimeText(std::uint8_t H, std::uint8_t M, std::uint8_t S);
