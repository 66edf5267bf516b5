#include "settings/ScheduleFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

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

TScheduleItem defaultEntry() {
  TScheduleItem e;
  for (const TScheduleKey& k : kKeys) setValue(e, k.Field, k.Missing);
  return e;
}

// The field and the index an entry's key names: the field's name in any
// letter case, then the index in decimal without leading zeros, as the keys
// are written.
bool entryKey(QByteArrayView name, int& field, int& index) {
  static const std::vector<QByteArray> lower = [] {
    std::vector<QByteArray> names;
    for (const TScheduleKey& k : kKeys) names.push_back(QByteArray(k.Name).toLower());
    return names;
  }();
  constexpr qsizetype kLongest = 9 + 10;  // "DayOfWeek" and ten digits
  QByteArray folded;
  if (std::any_of(name.begin(), name.end(), [](char c) { return uchar(c) >= 0x80; })) {
    if (name.size() > 8 * kLongest) return false;
    const QString text = TIniFile::Text(name).toCaseFolded();
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; })) return false;
    folded = text.toLatin1();
    name = folded;
  }
  if (name.size() > kLongest) return false;
  char key[kLongest];
  for (qsizetype i = 0; i < name.size(); ++i) key[i] = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] + 32) : name[i];
  const QByteArrayView k(key, name.size());
  for (std::size_t f = 0; f < lower.size(); ++f) {
    if (!k.startsWith(lower[f])) continue;
    const QByteArrayView digits = k.sliced(lower[f].size());
    if (digits.isEmpty() || (digits.size() > 1 && digits[0] == '0')) continue;
    std::int64_t i = 0;
    for (char c : digits) i = c >= '0' && c <= '9' && i <= INT32_MAX ? i * 10 + (c - '0') : INT64_MAX;
    if (i > INT32_MAX) continue;
    field = int(f);
    index = int(i);
    return true;
  }
  return false;
}

}  // namespace

TScheduleList ReadScheduleFile(const QString& FileName) {
  const TIniFile ini(FileName);
  ini.RaiseReadError();
  int number = 0;
  if (const auto text = ini.ReadValues({{kSchedule, kNumber}}).front()) TIniFile::ParseInteger(*text, number);
  if (number <= 0) return {};

  // Every key line of an entry; sorted by entry, field and place in the
  // file, so that each key's first line comes first.
  struct Held {
    std::uint32_t index, line;
    std::int32_t value;
    std::uint8_t field;
  };
  std::vector<Held> held;
  std::uint32_t line = 0;
  ini.ForEachKey(kSchedule, [&](QByteArrayView name, QByteArrayView value) {
    ++line;
    int field = 0, index = 0;
    if (!entryKey(name, field, index) || index >= number) return;
    int v = kKeys[field].Missing;
    TIniFile::ParseInteger(value, v);
    held.push_back({std::uint32_t(index), line, v, std::uint8_t(field)});
  });
  std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
    return std::tie(a.index, a.field, a.line) < std::tie(b.index, b.field, b.line);
  });
  std::size_t keyed = 0;
  for (std::size_t i = 0; i < held.size(); ++i) keyed += i == 0 || held[i].index != held[i - 1].index;

  // The entries without keys of their own lie in the gaps and after the last
  // keyed one; the first of them are added until the list holds the bound.
  const std::size_t bound = MaxDefaultScheduleEntries;
  std::size_t defaults = std::min(std::size_t(number) - keyed, keyed < bound ? bound - keyed : 0);
  TScheduleList entries;
  entries.reserve(keyed + defaults);
  std::uint32_t next = 0;  // the lowest index not placed yet
  auto fillTo = [&](std::uint32_t end) {
    for (; defaults > 0 && next < end; ++next, --defaults) entries.push_back(defaultEntry());
  };
  for (auto it = held.begin(); it != held.end();) {
    const std::uint32_t index = it->index;
    fillTo(index);
    TScheduleItem e = defaultEntry();
    for (int last = -1; it != held.end() && it->index == index; ++it) {
      if (it->field != last) setValue(e, kKeys[it->field].Field, it->value);
      last = it->field;
    }
    entries.push_back(e);
    next = index + 1;
  }
  fillTo(std::uint32_t(number));
  return entries;
}

void WriteScheduleFile(const QString& FileName, const TScheduleList& Entries) {
  QByteArray lines;
  lines.reserve(16 + qsizetype(Entries.size()) * 150);
  char number[16];
  auto add = [&](const char* name, std::size_t index, bool indexed, std::int64_t value) {
    lines += name;
    if (indexed) lines.append(number, std::snprintf(number, sizeof number, "%zu", index));
    lines += '=';
    lines.append(number, std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value)));
    lines += '\n';
  };
  add("Number", 0, false, std::int64_t(Entries.size()));
  for (std::size_t i = 0; i < Entries.size(); ++i)
    for (const TScheduleKey& k : kKeys) add(k.Name, i, true, valueOf(Entries[i], k.Field));
  TIniFile file(FileName);
  file.ReplaceSectionLines(kSchedule, std::move(lines));
  file.UpdateFile();
}
