// Schedule files as bytes: what a write leaves in the file, read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/ScheduleFile.h"

namespace {

TScheduleItem entry(bool use, int sh, int sm, int ss, int eh, int em, int es, int d, int m, int y, int w) {
  TScheduleItem e;
  e.Use = use;
  e.StartH = std::uint8_t(sh), e.StartM = std::uint8_t(sm), e.StartS = std::uint8_t(ss);
  e.StopH = std::uint8_t(eh), e.StopM = std::uint8_t(em), e.StopS = std::uint8_t(es);
  e.Day = std::uint16_t(d), e.Month = std::uint16_t(m), e.Year = std::uint16_t(y), e.DayOfWeek = std::uint16_t(w);
  return e;
}

QString text(const TScheduleItem& e) {
  return QStringLiteral("%1 %2:%3:%4-%5:%6:%7 d%8 m%9 y%10 w%11")
      .arg(e.Use)
      .arg(e.StartH)
      .arg(e.StartM)
      .arg(e.StartS)
      .arg(e.StopH)
      .arg(e.StopM)
      .arg(e.StopS)
      .arg(e.Day)
      .arg(e.Month)
      .arg(e.Year)
      .arg(e.DayOfWeek);
}

}  // namespace

TEST(ScheduleFile, EveryFieldIsWrittenInDecimalInItsPlaceAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("mine.cqs"));
  const TScheduleList entries = {entry(true, 7, 30, 0, 8, 0, 0, 0, 0, 0, 1),
                                 entry(false, 23, 59, 58, 0, 0, 1, 31, 12, 2030, 0),
                                 entry(true, 255, 0, 0, 0, 0, 0, 65535, 0, 0, 0)};
  WriteScheduleFile(path, entries);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(),
            "[Schedule]\nNumber=3\n"
            "Use0=1\nStartH0=7\nStartM0=30\nStartS0=0\nStopH0=8\nStopM0=0\nStopS0=0\n"
            "Day0=0\nMonth0=0\nYear0=0\nDayOfWeek0=1\n"
            "Use1=0\nStartH1=23\nStartM1=59\nStartS1=58\nStopH1=0\nStopM1=0\nStopS1=1\n"
            "Day1=31\nMonth1=12\nYear1=2030\nDayOfWeek1=0\n"
            "Use2=1\nStartH2=255\nStartM2=0\nStartS2=0\nStopH2=0\nStopM2=0\nStopS2=0\n"
            "Day2=65535\nMonth2=0\nYear2=0\nDayOfWeek2=0\n");
  const TScheduleList read = ReadScheduleFile(path);
  ASSERT_EQ(read.size(), entries.size());
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(text(read[i]), text(entries[i]));
}
