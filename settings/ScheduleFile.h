#pragma once
// Schedule files (the default "Current.cqs" and those the user saves): the
// section "Schedule" holds "Number", the count of entries, then each entry's
// eleven fields under keys that end with its index.
#include <QString>

#include "base/GlobeVar.h"

// The most entries read beyond the last one that has a key of its own in the
// file: those stand only for defaults, however many "Number" claims.
inline constexpr int MaxDefaultScheduleEntries = 10000;

// The file's entries in order, missing keys at their defaults; empty when the
// file holds none (no file, no section, "Number" missing, no number, 0 or less).
TScheduleList ReadScheduleFile(const QString& FileName);
// Replaces the file's section "Schedule" with the entries; every other byte of
// the file stays. A failed write raises "Unable to write to <path>".
void WriteScheduleFile(const QString& FileName, const TScheduleList& Entries);
