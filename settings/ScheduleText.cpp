#include "settings/ScheduleText.h"

#include <QDate>
#include <QLocale>

#include "base/ScheduleCheck.h"

namespace {

const char* const kWeekDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

QString ScheduleTimeText(std::uint8_t H, std::uint8_t M, std::uint8_t S) {
  return ZeroPad(H, 2) + QLatin1Char(':') + ZeroPad(M, 2) + QLatin1Char(':') + ZeroPad(S, 2);
}

QString ScheduleTagText(const TScheduleItem& Item) {
  const int y = Item.Year, m = Item.Month, d = Item.Day, w = Item.DayOfWeek;
  switch (ScheduleKindOf(Item)) {
    case TScheduleKind::EveryDay: return QStringLiteral("Every day");
    case TScheduleKind::OneDate: {
      const QDate date(y, m, d);
      if (!date.isValid()) return QString();
      return QStringLiteral("Special date: ") + QLocale::system().toString(date, QLocale::ShortFormat);
    }
    case TScheduleKind::Weekly:
      if (w > 7) return QString();
      return QStringLiteral("Every week: ") + QLatin1String(kWeekDays[w - 1]);
    case TScheduleKind::Monthly: return QStringLiteral("Every month: ") + QString::number(d);
    case TScheduleKind::Yearly:
      if (m > 12) return QString();
      return QStringLiteral("Every year: ") + QLatin1String(kMonths[m - 1]) + QLatin1Char(' ') + QString::number(d);
    case TScheduleKind::NoDay: break;
  }
  return QString();
}
