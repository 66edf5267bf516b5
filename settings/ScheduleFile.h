#pragma once
// Schedule files (the default "Current.cqs" and those the user saves): the
// section "Schedule" holds "Number", the count of entries, then each entry's
// eleven fields under keys that end with its index.
#include <QString>

#include "base/GlobeVar.h"

// Entries below "Number" without a key of their own in the file stand only for
// defaults: they are added only until the list holds this many, however many
// "Number" claims. Every entry with a key of its own is read.
inline constexpr int MaxDefaultScheduleEntries = 10000;

// The file's entries in the order of their indexes, missing keys at their
// defaults; empty when the file holds none (no file, no section, "Number"
// missing, no number, 0 or less). Time and memory follow the file's size. A
// file that exists but cannot be read raises "Unable to read <path>: <why>".
TScheduleList ReadScheduleFile(const QString& FileName);
// Replaces the file's section "Schedule" with the entries; every other byte of
// the file stays. A failed write raises "Unable to write to <path>".
void WriteScheduleFile(const QString& FileName, const TScheduleList& Entries);
