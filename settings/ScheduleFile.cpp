#include "settings/ScheduleFile.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "platform/IniFile.h"

namespace {

const QString kSchedule = QStringLiteral("Schedule");
const QString kNumber = QStringLiteral("Number");

using TScheduleField =
    std::variant<bool TScheduleItem::*, std::uint8_t TScheduleItem::*, std::uint16_t TScheduleItem::*>;

// One field of an entry: its key without the index, in the order the keys are
// written, and the value a missing key or one that is no number reads as.
struct TScheduleKey {
  const char* Name;
  TScheduleField Field;
  int Missing;
};

const TScheduleKey kKeys[] = {
    {"Use", &TScheduleItem::Use, 1},
    {"StartH", &TScheduleItem::StartH, 0},
    {"StartM", &TScheduleItem::StartM, 0},
    {"StartS", &TScheduleItem::StartS, 0},
    {"StopH", &TScheduleItem::StopH, 0},
    {"StopM", &TScheduleItem::StopM, 0},
    {"StopS", &TScheduleItem::StopS, 0},
    {"Day", &TScheduleItem::Day, 1},
    {"Month", &TScheduleItem::Month, 1},
    {"Year", &TScheduleItem::Year, 2004},
    {"DayOfWeek", &TScheduleItem::DayOfWeek, 1},
};

int valueOf(const TScheduleItem& Item, const TScheduleField& Field) {
  return std::visit([&](auto field) { return int(Item.*field); }, Field);
}

// Any number but 0 is on; the other fields keep the low bits their width holds.
void setValue(TScheduleItem& Item, const TScheduleField& Field, int Value) {
  std::visit(
      [&](auto field) {
        using T = std::remove_reference_t<decltype(Item.*field)>;
        if constexpr (std::is_same_v<T, bool>)
          Item.*field = Value != 0;
        else
          Item.*field = T(std::uint32_t(Value));
      },
      Field);
}

// Entries up to the last one with a key of its own are the file's and all
// read; those past it only stand for defaults and fill up to the bound.
int entriesToRead(const QStringList& keys, int number) {
  int held = 0;
  for (const QString& key : keys)
    for (const TScheduleKey& k : kKeys) {
      const QLatin1String name(k.Name);
      if (!key.startsWith(name, Qt::CaseInsensitive)) continue;
      const QStringView index = QStringView(key).sliced(name.size());
      // The index in decimal without leading zeros, as the keys are written.
      bool ok = !index.isEmpty() && (index.size() == 1 || index[0] != u'0');
      for (QChar c : index) ok = ok && c >= u'0' && c <= u'9';
      const int i = ok ? index.toInt(&ok) : 0;
      if (ok && i < number) held = std::max(held, i + 1);
    }
  return number <= 0 ? 0 : std::max(held, std::min(number, MaxDefaultScheduleEntries));
}

}  // namespace

TScheduleList ReadScheduleFile(const QString& FileName) {
  const TIniFile ini(FileName);
  const int number = entriesToRead(ini.ReadSection(kSchedule), ini.ReadInteger(kSchedule, kNumber, 0));
  TScheduleList entries(static_cast<std::size_t>(number));
  for (int i = 0; i < number; ++i) {
    const QString n = QString::number(i);
    for (const TScheduleKey& k : kKeys)
      setValue(entries[std::size_t(i)], k.Field, ini.ReadInteger(kSchedule, QLatin1String(k.Name) + n, k.Missing));
  }
  return entries;
}

void WriteScheduleFile(const QString& FileName, const TScheduleList& Entries) {
  TIniFile::Values values;
  values.reserve(1 + Entries.size() * std::size(kKeys));
  values.emplace_back(kNumber, QString::number(Entries.size()));
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const QString n = QString::number(i);
    for (const TScheduleKey& k : kKeys)
      values.emplace_back(QLatin1String(k.Name) + n, QString::number(valueOf(Entries[i], k.Field)));
  }
  TIniFile file(FileName);
  file.ReplaceSection(kSchedule, values);
  file.UpdateFile();
}
