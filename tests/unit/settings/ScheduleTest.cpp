// The schedule page of the options dialog, schedule files and the entry editor.
#include <sys/stat.h>

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

#include "OptionsFixture.h"
#include "base/ScheduleCheck.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/skin/UpDown.h"
#include "settings/ScheduleFile.h"
#include "settings/ScheduleText.h"
#include "tests/support/TestSupport.h"

namespace {

// Each row as "check|start|stop|tag".
QStringList rows(const TfrmOptions& d) {
  QStringList out;
  for (int i = 0; i < d.listSchedule->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* r = d.listSchedule->topLevelItem(i);
    out << QStringLiteral("%1|%2|%3|%4")
               .arg(r->checkState(0) == Qt::Checked ? QStringLiteral("on") : QStringLiteral("off"), r->text(1),
                    r->text(2), r->text(3));
  }
  return out;
}

// Each entry of the working schedule as text, fields in their order.
QStringList entries(const TScheduleList& list) {
  QStringList out;
  for (const TScheduleItem& e : list)
    out << QStringLiteral("%1 %2:%3:%4-%5:%6:%7 d%8 m%9 y%10 w%11")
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
  return out;
}

TScheduleItem item(std::uint16_t y, std::uint16_t m, std::uint16_t d, std::uint16_t w) {
  TScheduleItem e;
  e.Year = y;
  e.Month = m;
  e.Day = d;
  e.DayOfWeek = w;
  return e;
}

void selectRow(TfrmOptions& d, int row) { d.listSchedule->topLevelItem(row)->setSelected(true); }

TScheduleItem entry(bool use, int sh, int sm, int ss, int eh, int em, int es, int d, int m, int y, int w) {
  TScheduleItem e;
  e.Use = use;
  e.StartH = std::uint8_t(sh), e.StartM = std::uint8_t(sm), e.StartS = std::uint8_t(ss);
  e.StopH = std::uint8_t(eh), e.StopM = std::uint8_t(em), e.StopS = std::uint8_t(es);
  e.Day = std::uint16_t(d), e.Month = std::uint16_t(m), e.Year = std::uint16_t(y), e.DayOfWeek = std::uint16_t(w);
  return e;
}

}  // namespace

class ScheduleFixture : public OptionsFixture {
 protected:
  // Four entries of different kinds; the third is switched off in its row.
  TfrmOptions& DialogWithEntries() {
    TfrmOptions& d = OpenDialog();
    d.AddSchedule(QStringLiteral("07:30:00"), QStringLiteral("08:00:00"), true, 0, 0, 0, 1);
    d.AddSchedule(QStringLiteral("22:00:05"), QStringLiteral("01:00:00"), true, 0, 0, 10, 0);
    d.AddSchedule(QStringLiteral("10:00:00"), QStringLiteral("09:00:00"), true, 0, 3, 1, 0);
    d.AddSchedule(QStringLiteral("00:00:00"), QStringLiteral("00:00:01"), true, 2030, 6, 15, 0);
    d.listSchedule->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    return d;
  }
  QString CqsFile() const { return folder_ + QStringLiteral("mine.cqs"); }
};

TEST_F(ScheduleFixture, SavedEntriesLoadBackAlike) {
  TfrmOptions& d = DialogWithEntries();
  const QStringList shown = rows(d);
  d.SaveScheduleFile(CqsFile());
  const QStringList saved = entries(d.WorkingSchedule());
  EXPECT_TRUE(saved[2].startsWith(QLatin1String("0 ")));  // the row's check box went into Use
  const TIniFile ini(CqsFile());
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), 0), 4);
  const QStringList keys = ini.ReadSection(QStringLiteral("Schedule"));
  ASSERT_EQ(keys.size(), 1 + 4 * 11);
  EXPECT_EQ(keys.mid(0, 12), (QStringList{"Number", "Use0", "StartH0", "StartM0", "StartS0", "StopH0", "StopM0",
                                          "StopS0", "Day0", "Month0", "Year0", "DayOfWeek0"}));
  EXPECT_EQ(keys.last(), QStringLiteral("DayOfWeek3"));

  d.btnScheduleClearClick();
  EXPECT_TRUE(rows(d).isEmpty());
  d.LoadScheduleFile(CqsFile());
  EXPECT_EQ(rows(d), shown);
  EXPECT_EQ(entries(d.WorkingSchedule()), saved);
}

TEST_F(ScheduleFixture, SavingReplacesOnlyTheScheduleSection) {
  WriteAll(CqsFile(),
           "[Before]\nA=1\n\n[Schedule]\nNumber=3\nUse0=1\nStartH0=1\nUse1=1\nStartH1=2\nUse2=0\nStartH2=3\n"
           "Stray=x\n\n[After]\nB=2\n");
  TfrmOptions& d = OpenDialog();
  d.AddSchedule(QStringLiteral("05:06:07"), QStringLiteral("08:09:10"), true, 0, 0, 0, 0);
  d.SaveScheduleFile(CqsFile());
  const TIniFile ini(CqsFile());
  EXPECT_EQ(ini.ReadSection(QStringLiteral("Schedule")).size(), 12);
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Schedule"), QStringLiteral("StartH1")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Schedule"), QStringLiteral("Stray")));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Schedule"), QStringLiteral("StartS0"), 0), 7);
  const QByteArray text = ReadAll(CqsFile());
  EXPECT_TRUE(text.startsWith("[Before]\nA=1\n"));
  EXPECT_TRUE(text.endsWith("[After]\nB=2\n"));
  EXPECT_LT(text.indexOf("[Before]"), text.indexOf("[Schedule]"));
  EXPECT_LT(text.indexOf("[Schedule]"), text.indexOf("[After]"));
}

TEST_F(ScheduleFixture, MissingKeysTakeTheirDefaultsAndValuesKeepTheFieldWidths) {
  WriteAll(CqsFile(),
           "[Schedule]\nNumber=2\nUse0=0\nStartH0=300\nStartM0=0x1E\nStartS0=9\nStopH0=-1\nStopM0=x\nStopS0=3\n"
           "Day0=0\nMonth0=0\nYear0=70000\nDayOfWeek0=0\n");
  TfrmOptions& d = OpenDialog();
  d.LoadScheduleFile(CqsFile());
  ASSERT_EQ(d.WorkingSchedule().size(), 2u);
  // 300 keeps its low 8 bits, 70000 its low 16, a letter value is missing.
  EXPECT_EQ(entries(d.WorkingSchedule()),
            (QStringList{"0 44:30:9-255:0:3 d0 m0 y4464 w0", "1 0:0:0-0:0:0 d1 m1 y2004 w1"}));
  EXPECT_EQ(rows(d), (QStringList{"off|44:30:09|255:00:03|", "on|00:00:00|00:00:00|"}));
  d.ApplySchedule();
  EXPECT_FALSE(ScheduleAppliesOn(TGlobeVar.FSchedules[1], QDate(2004, 1, 1)));
  EXPECT_FALSE(ScheduleAppliesOn(TGlobeVar.FSchedules[1], QDate(2004, 1, 5)));
}

TEST_F(ScheduleFixture, AFileWithoutEntriesChangesNothing) {
  TfrmOptions& d = DialogWithEntries();
  const QStringList shown = rows(d);
  const QStringList working = entries(d.WorkingSchedule());
  for (const char* number : {"", "Number=0\n", "Number=-3\n", "Number=many\n", "Number=0xFFFFFFFF\n"}) {
    SCOPED_TRACE(number);
    WriteAll(CqsFile(), QByteArray("[Schedule]\n") + number + "Use0=1\n");
    d.LoadScheduleFile(CqsFile());
    EXPECT_EQ(rows(d), shown);
    EXPECT_EQ(entries(d.WorkingSchedule()), working);
  }
  d.LoadScheduleFile(folder_ + QStringLiteral("none.cqs"));
  EXPECT_EQ(rows(d), shown);
}

// A file that is there but cannot be read is no file without entries: the
// load says why, and the list stays as it was.
TEST_F(ScheduleFixture, LoadingAFileThatCannotBeReadSaysSoAndChangesNothing) {
  TfrmOptions& d = DialogWithEntries();
  const QStringList shown = rows(d);
  const QString fifo = folder_ + QStringLiteral("fifo.cqs");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  try {
    d.LoadScheduleFile(fifo);
    ADD_FAILURE() << "the load should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to read %1: not a regular file").arg(fifo));
  }
  EXPECT_EQ(rows(d), shown);
  EXPECT_EQ(d.WorkingSchedule().size(), 4u);
}

TEST_F(ScheduleFixture, AHugeNumberLoadsOnlyUpToTheBound) {
  WriteAll(CqsFile(), "[Schedule]\nNumber=2147483647\nStartH0=5\n");
  TfrmOptions& d = OpenDialog();
  QElapsedTimer t;
  t.start();
  d.LoadScheduleFile(CqsFile());
  RecordProperty("load_ms", int(t.elapsed()));
  ASSERT_EQ(d.WorkingSchedule().size(), std::size_t(TfrmOptions::MaxScheduleEntries));
  EXPECT_EQ(d.listSchedule->topLevelItemCount(), TfrmOptions::MaxScheduleEntries);
  EXPECT_EQ(d.WorkingSchedule()[0].StartH, 5);
  EXPECT_EQ(d.WorkingSchedule().back().Year, 2004);
}

// Every entry with a key of its own is the file's and is read, in the order
// of the indexes; the ones that only stand for defaults, in the gaps as after
// the last key, are added only until the list holds the bound.
TEST_F(ScheduleFixture, NoEntryTheFileHoldsIsLost) {
  QByteArray many = "Number=10005\n";
  for (int i = 0; i < 10005; ++i) many += "StartH" + QByteArray::number(i) + '=' + QByteArray::number(i % 24) + '\n';
  struct Case {
    const char* what;
    QByteArray keys;
    std::size_t entries;
    std::size_t probe;  // an entry and its start hour
    int startH;
  };
  const Case cases[] = {
      {"Number 2 with the first entry's keys only", "Number=2\nStartH0=5\n", 2, 1, 0},
      {"10,005 entries of the file's own", many, 10005, 10004, 10004 % 24},
      {"a lying Number with three entries", "Number=2147483647\nUse0=1\nStartH1=2\nDayOfWeek2=3\n", 10000, 1, 2},
      {"an entry past the bound comes last", "Number=2147483647\nStartH15000=7\n", 10000, 9999, 7},
      {"a gap of a million", "Number=2000000000\nUse0=1\nStartH0=7\nUse1000000=0\nStartH1000000=9\n", 10000, 9999, 9},
      {"entries in any order in the file", "Number=2147483647\nStartH90000=3\nStartH5=1\nStartH40000=2\n", 10000, 9998,
       2},
      {"the first line of a key wins", "Number=1\nStartH0=4\nstarth0=5\n", 1, 0, 4},
      {"a key past Number is no entry", "Number=5\nStartH20000=7\n", 5, 4, 0},
      {"an index with a leading zero is no entry", "Number=20000\nStartH012000=7\n", 10000, 9999, 0},
      {"key names in any case", "Number=2147483647\nstarth12000=7\n", 10000, 9999, 7},
  };
  TfrmOptions& d = OpenDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(CqsFile(), "[Schedule]\n" + c.keys);
    d.LoadScheduleFile(CqsFile());
    ASSERT_EQ(d.WorkingSchedule().size(), c.entries);
    EXPECT_EQ(d.listSchedule->topLevelItemCount(), int(c.entries));
    EXPECT_EQ(d.WorkingSchedule()[c.probe].StartH, c.startH);
    EXPECT_EQ(d.WorkingSchedule().back().Year, c.keys.contains("Year") ? 0 : 2004);
    // Saved back as loaded.
    d.SaveScheduleFile(CqsFile());
    const TIniFile saved(CqsFile());
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), 0), int(c.entries));
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Schedule"), QStringLiteral("StartH%1").arg(c.probe), -1), c.startH);
  }
}

// Seventy bytes that claim two billion entries: the two with keys of their
// own, and defaults between them only up to the bound.
TEST_F(ScheduleFixture, ASparseFileLoadsItsEntriesAndNoMillionOfDefaults) {
  const QByteArray file = "[Schedule]\nNumber=2000000000\nUse0=1\nStartH0=7\nUse1000000=0\n";
  WriteAll(CqsFile(), file);
  TfrmOptions& d = OpenDialog();
  d.LoadScheduleFile(CqsFile());
  const TScheduleList& list = d.WorkingSchedule();
  ASSERT_EQ(list.size(), std::size_t(TfrmOptions::MaxScheduleEntries));
  EXPECT_EQ(entries({list.front()}), QStringList{"1 7:0:0-0:0:0 d1 m1 y2004 w1"});
  EXPECT_EQ(entries({list.back()}), QStringList{"0 0:0:0-0:0:0 d1 m1 y2004 w1"});
  const auto defaults = std::count_if(list.begin() + 1, list.end() - 1,
                                      [](const TScheduleItem& e) { return e.Use && e.StartH == 0 && e.Year == 2004; });
  EXPECT_EQ(defaults, TfrmOptions::MaxScheduleEntries - 2);
  d.SaveScheduleFile(CqsFile());
  const TIniFile saved(CqsFile());
  EXPECT_EQ(saved.ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), 0),
            TfrmOptions::MaxScheduleEntries);
  EXPECT_LT(QFileInfo(CqsFile()).size(), 2 * 1024 * 1024);
}

// An index near the top of the numbers neither ends the start nor costs the
// other settings: every section loads, and the exit writes them back as they were.
TEST_F(ScheduleFixture, AnEntryAtIndexTwoBillionStartsTheProgram) {
  TSettingsValues mine = DefaultSettings();
  mine.VolumeLevel = 40;
  mine.OutputPath = QStringLiteral("/rec/");
  mine.PreName = QStringLiteral("take");
  mine.Subject = QStringLiteral("Hello");
  WriteSettingsFile(SettingsFile(), mine);
  const QByteArray settings = ReadAll(SettingsFile());
  WriteAll(ScheduleFile(), "[Schedule]\nNumber=2147483647\nUse2000000000=0\n");
  testing_support::MessageBoxAnswerer answerer;
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(answerer.Texts(), QStringList());
  EXPECT_EQ(d.WorkingSchedule().size(), std::size_t(TfrmOptions::MaxScheduleEntries));
  EXPECT_TRUE(!d.WorkingSchedule().empty() && !d.WorkingSchedule().back().Use);
  EXPECT_EQ(TGlobeVar.FSchedules.size(), d.WorkingSchedule().size());
  EXPECT_EQ(d.udVolumeLevel->Position(), 40);
  EXPECT_EQ(TGlobeVar.FOutputPath, QStringLiteral("/rec/"));
  EXPECT_EQ(TGlobeVar.FPreName, QStringLiteral("take"));
  EXPECT_EQ(TGlobeVar.FMailSubject, QStringLiteral("Hello"));
  CloseDialog();
  EXPECT_EQ(answerer.Texts(), QStringList());
  EXPECT_EQ(ReadAll(SettingsFile()).toStdString(), settings.toStdString());
}

TEST_F(ScheduleFixture, TheTagNamesTheRecurrence) {
  struct Case {
    TScheduleItem entry;
    QString tag;
  };
  const Case cases[] = {
      {item(0, 0, 0, 0), QStringLiteral("Every day")},
      {item(2030, 6, 15, 0),
       QStringLiteral("Special date: ") + QLocale::system().toString(QDate(2030, 6, 15), QLocale::ShortFormat)},
      {item(0, 0, 0, 1), QStringLiteral("Every week: Monday")},
      {item(0, 0, 0, 7), QStringLiteral("Every week: Sunday")},
      {item(0, 0, 15, 0), QStringLiteral("Every month: 15")},
      {item(0, 3, 1, 0), QStringLiteral("Every year: March 1")},
      {item(0, 12, 31, 0), QStringLiteral("Every year: December 31")},
      {item(0, 0, 0, 8), QString()},      // no eighth day of the week
      {item(0, 13, 5, 0), QString()},     // no thirteenth month
      {item(2010, 0, 0, 0), QString()},   // a year alone
      {item(0, 5, 0, 0), QString()},      // a month without a day
      {item(0, 0, 3, 2), QString()},      // a day of the week with a day
      {item(1, 1, 2004, 1), QString()},   // the defaults of missing keys
      {item(2030, 2, 30, 0), QString()},  // no calendar date
  };
  TfrmOptions& d = OpenDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.toStdString());
    EXPECT_EQ(ScheduleTagText(c.entry), c.tag);
    // A row built after a row with a tag gets its own.
    d.AddSchedule(QStringLiteral("01:02:03"), QStringLiteral("04:05:06"), true, c.entry.Year, c.entry.Month,
                  c.entry.Day, c.entry.DayOfWeek);
    EXPECT_EQ(d.listSchedule->topLevelItem(d.listSchedule->topLevelItemCount() - 1)->text(3), c.tag);
  }
}

TEST_F(ScheduleFixture, SortingOrdersRowsAndEntriesTogether) {
  TfrmOptions& d = DialogWithEntries();
  d.AddSchedule(QStringLiteral("12:00:00"), QStringLiteral("13:00:00"), true, 0, 0, 2, 0);
  const QStringList before = rows(d);

  // A click on "Use" orders nothing, not even by check box.
  QHeaderView* header = d.listSchedule->header();
  d.pcOptions->setActivePage(d.suiTabSheet3);
  d.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  emit header->sectionClicked(0);
  EXPECT_EQ(rows(d), before);

  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
  EXPECT_EQ(rows(d), (QStringList{before[3], before[0], before[2], before[4], before[1]}));
  EXPECT_EQ(rows(d)[2], QStringLiteral("off|10:00:00|09:00:00|Every year: March 1"));
  // Row i still shows entry i.
  for (int i = 0; i < 5; ++i) {
    const TScheduleItem& e = d.WorkingSchedule()[std::size_t(i)];
    EXPECT_EQ(d.listSchedule->topLevelItem(i)->text(1), ScheduleTimeText(e.StartH, e.StartM, e.StartS));
    EXPECT_EQ(d.listSchedule->topLevelItem(i)->text(3), ScheduleTagText(e));
  }

  d.listScheduleColumnClick(3);
  QStringList tags;
  for (const QString& r : rows(d)) tags << r.section('|', 3);
  EXPECT_EQ(tags.mid(0, 3), (QStringList{"Every month: 10", "Every month: 2", "Every week: Monday"}));

  // Edit of the first row after the sort rewrites the entry shown there.
  selectRow(d, 0);
  WhenModal([] {
    frmSchedule->udStartH1->setPosition(6);
    frmSchedule->suiButton1->click();
  });
  d.btnScheduleEdit->click();
  EXPECT_EQ(d.listSchedule->topLevelItemCount(), 5);
  EXPECT_EQ(rows(d)[0], QStringLiteral("on|06:00:05|01:00:00|Every month: 10"));
  EXPECT_EQ(d.WorkingSchedule()[0].StartH, 6);
  EXPECT_EQ(d.WorkingSchedule()[0].Day, 10);
  d.Close();
}

TEST_F(ScheduleFixture, TheEditorMakesEveryKindOfEntry) {
  TfrmOptions& d = OpenDialog();
  TfrmSchedule& e = *frmSchedule;
  // First Add: the design values.
  WhenModal([&e] { e.suiButton1->click(); });
  d.btnScheduleAdd->click();
  EXPECT_EQ(rows(d), QStringList{"on|00:00:00|01:00:00|Every day"});
  EXPECT_EQ(entries(d.WorkingSchedule()), QStringList{"1 0:0:0-1:0:0 d0 m0 y0 w0"});

  struct Step {
    std::function<void()> set;
    QString entry;
  };
  const Step steps[] = {
      {[&e] {
         e.rb3->click();
         e.cboxWeek->setCurrentIndex(6);
       },
       QStringLiteral("1 0:0:0-1:0:0 d0 m0 y0 w7")},
      {[&e] {
         e.rb5->click();
         e.cboxYear->setCurrentIndex(11);
         e.cboxYearday->setCurrentIndex(30);
       },
       QStringLiteral("1 0:0:0-1:0:0 d31 m12 y0 w0")},
      {[&e] {
         e.rb2->click();
         e.DTPicker->setDate(QDate(2031, 2, 3));
         e.udStartH1->setPosition(10);
         e.udStopH1->setPosition(9);
       },
       QStringLiteral("1 10:0:0-9:0:0 d3 m2 y2031 w0")},
  };
  for (const Step& s : steps) {
    WhenModal([&e, &s] {
      s.set();
      e.suiButton1->click();
    });
    d.btnScheduleAdd->click();
    EXPECT_EQ(entries(d.WorkingSchedule()).last(), s.entry);
  }
  EXPECT_EQ(d.listSchedule->topLevelItemCount(), 4);

  // Edit of a monthly entry on the 10th.
  d.AddSchedule(QStringLiteral("01:00:00"), QStringLiteral("02:00:00"), true, 0, 0, 10, 0);
  selectRow(d, 4);
  WhenModal([&e] {
    EXPECT_EQ(e.suiButton1->text(), QStringLiteral("Edit"));
    EXPECT_TRUE(e.rb4->isChecked());
    EXPECT_FALSE(e.rb2->isChecked());
    EXPECT_TRUE(e.cboxMonth->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{e.DTPicker, e.cboxWeek, e.cboxYear, e.cboxYearday})
      EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(e.cboxMonth->currentText(), QStringLiteral("10"));
    EXPECT_EQ(e.cboxYear->currentIndex(), 11);  // the other controls keep their values
    EXPECT_EQ(e.edStartHour1->text(), QStringLiteral("1"));
    e.cboxMonth->setCurrentIndex(19);
    e.suiButton1->click();
  });
  d.listSchedule->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
  d.btnScheduleEdit->click();
  EXPECT_EQ(d.listSchedule->topLevelItemCount(), 5);
  EXPECT_EQ(rows(d)[4], QStringLiteral("off|01:00:00|02:00:00|Every month: 20"));  // the check box stays

  // Cancel changes nothing.
  const QStringList before = rows(d);
  WhenModal([&e] {
    e.rb1->click();
    e.suiButton2->click();
  });
  d.btnScheduleEdit->click();
  EXPECT_EQ(rows(d), before);

  // Without a selected row Edit and Delete do nothing.
  d.listSchedule->clearSelection();
  d.btnScheduleEdit->click();
  d.btnScheduleDelete->click();
  EXPECT_EQ(rows(d), before);
}

TEST_F(ScheduleFixture, CancelPutsTheScheduleBackAndOkHandsItOver) {
  TfrmOptions& d = DialogWithEntries();
  d.ApplySchedule();
  d.Show();
  const QStringList shown = rows(d);
  const QStringList working = entries(d.WorkingSchedule());

  d.AddSchedule(QStringLiteral("03:00:00"), QStringLiteral("04:00:00"), true, 0, 0, 0, 0);
  selectRow(d, 1);
  d.UpdateSelectedSchedule(QStringLiteral("09:09:09"), QStringLiteral("10:10:10"), 0, 0, 0, 2);
  selectRow(d, 0);
  d.btnScheduleDelete->click();
  d.listSchedule->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  d.listScheduleColumnClick(2);
  d.btnOptionCancel->click();
  EXPECT_EQ(rows(d), shown);
  EXPECT_EQ(entries(d.WorkingSchedule()), working);

  d.Show();
  d.btnScheduleClear->click();
  WriteAll(CqsFile(), "[Schedule]\nNumber=1\n");
  d.LoadScheduleFile(CqsFile());
  d.btnOptionCancel->click();
  EXPECT_EQ(rows(d), shown);
  EXPECT_EQ(entries(d.WorkingSchedule()), working);
  EXPECT_EQ(entries(TGlobeVar.FSchedules), working);

  // OK hands over the rows' check boxes too; an empty list leaves no schedule.
  d.Show();
  d.listSchedule->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  d.btnOptionOk->click();
  ASSERT_EQ(TGlobeVar.FSchedules.size(), 4u);
  EXPECT_FALSE(TGlobeVar.FSchedules[0].Use);
  EXPECT_EQ(TIniFile(ScheduleFile()).ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), 0), 4);
  d.Show();
  d.btnScheduleClear->click();
  d.btnOptionOk->click();
  EXPECT_TRUE(TGlobeVar.FSchedules.empty());

  // A schedule shown empty is empty again after adding and cancelling.
  d.Show();
  d.AddSchedule(QStringLiteral("03:00:00"), QStringLiteral("04:00:00"), true, 0, 0, 0, 0);
  d.btnOptionCancel->click();
  EXPECT_TRUE(rows(d).isEmpty());
  EXPECT_TRUE(d.WorkingSchedule().empty());
}

TEST_F(ScheduleFixture, TheDefaultScheduleFileTravelsWithTheSettings) {
  WriteAll(SettingsFile(), "[OutputFormat]\nWavFreq=5\n");
  WriteAll(ScheduleFile(), "[Schedule]\nNumber=1\nUse0=1\nStartH0=7\nDay0=0\nMonth0=0\nYear0=0\nDayOfWeek0=3\n");
  TfrmOptions& d = OpenDialog();
  EXPECT_EQ(rows(d), QStringList{"on|07:00:00|00:00:00|Every week: Wednesday"});
  ASSERT_EQ(TGlobeVar.FSchedules.size(), 1u);
  EXPECT_EQ(TGlobeVar.FSchedules[0].DayOfWeek, 3);
  d.AddSchedule(QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), true, 0, 0, 0, 0);
  CloseDialog();  // the exit save writes it
  EXPECT_EQ(TIniFile(ScheduleFile()).ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), 0), 2);
}

TEST_F(ScheduleFixture, SaveWithAnEmptyListOpensNoDialog) {
  TfrmOptions& d = OpenDialog();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (d.SD && d.SD->isVisible()) {
      opened = true;
      d.SD->reject();
    }
  });
  d.btnScheduleSave->click();
  QTest::qWait(20);
  EXPECT_FALSE(opened);

  // With entries the dialog takes a name without extension and adds ".cqs".
  d.AddSchedule(QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), true, 0, 0, 0, 0);
  WhenModal([&] {
    d.SD->setDirectory(folder_);
    d.SD->selectFile(QStringLiteral("plain"));
    QMetaObject::invokeMethod(d.SD, "accept");
  });
  d.btnScheduleSave->click();
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("plain.cqs")));
}

TEST(ScheduleFile, EveryFieldIsWrittenInDecimalInItsPlaceAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("mine.cqs"));
  const TScheduleList list = {entry(true, 7, 30, 0, 8, 0, 0, 0, 0, 0, 1),
                              entry(false, 23, 59, 58, 0, 0, 1, 31, 12, 2030, 0),
                              entry(true, 255, 0, 0, 0, 0, 0, 65535, 0, 0, 0)};
  WriteScheduleFile(path, list);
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
  EXPECT_EQ(entries(ReadScheduleFile(path)), entries(list));
}

TEST_F(ScheduleFixture, TheEditorShowsEachEntryOnTheRadioOfItsKind) {
  struct Case {
    const char* name;
    int day, month, year, dayOfWeek;
    const char* radio;
    // Items of cboxWeek, cboxMonth, cboxYear, cboxYearday; the picker's date.
    int week, monthDay, month2, yearDay;
    QDate picked;
  };
  // Before each case: "Every month" on the 6th, the lists on items 2, 5, 3
  // and 4, the picker on 2 January 2020.
  const QDate before(2020, 1, 2);
  const Case cases[] = {
      {"every day", 0, 0, 0, 0, "rb1", 2, 5, 3, 4, before},
      {"a date", 3, 2, 2031, 0, "rb2", 2, 5, 3, 4, QDate(2031, 2, 3)},
      {"30 February keeps the picker's date", 30, 2, 2030, 0, "rb2", 2, 5, 3, 4, before},
      {"Sunday", 0, 0, 0, 7, "rb3", 6, 5, 3, 4, before},
      {"a weekday above 7", 0, 0, 0, 8, "rb3", -1, 5, 3, 4, before},
      {"the 10th", 10, 0, 0, 0, "rb4", 2, 9, 3, 4, before},
      {"a day above 31", 40, 0, 0, 0, "rb4", 2, -1, 3, 4, before},
      {"31 December", 31, 12, 0, 0, "rb5", 2, 5, 11, 30, before},
      {"a month above 12", 5, 13, 0, 0, "rb5", 2, 5, -1, 4, before},
      {"a year alone changes nothing", 0, 0, 2010, 0, "rb4", 2, 5, 3, 4, before},
      {"a weekday with a day changes nothing", 5, 0, 0, 2, "rb4", 2, 5, 3, 4, before},
  };
  OpenDialog();
  TfrmSchedule& e = *frmSchedule;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.rb4->setChecked(true);
    e.cboxWeek->setCurrentIndex(2);
    e.cboxMonth->setCurrentIndex(5);
    e.cboxYear->setCurrentIndex(3);
    e.cboxYearday->setCurrentIndex(4);
    e.DTPicker->setDate(before);
    e.SetEntry(7, 8, 9, 10, 11, 12, std::uint16_t(c.day), std::uint16_t(c.month), std::uint16_t(c.year),
               std::uint16_t(c.dayOfWeek));
    QStringList on;
    for (TsuiRadioButton* r : {e.rb1, e.rb2, e.rb3, e.rb4, e.rb5})
      if (r->isChecked()) on << r->objectName();
    EXPECT_EQ(on, QStringList{QLatin1String(c.radio)});
    EXPECT_EQ(e.cboxWeek->currentIndex(), c.week);
    EXPECT_EQ(e.cboxMonth->currentIndex(), c.monthDay);
    EXPECT_EQ(e.cboxYear->currentIndex(), c.month2);
    EXPECT_EQ(e.cboxYearday->currentIndex(), c.yearDay);
    EXPECT_EQ(e.DTPicker->date(), c.picked);
    // Only the controls of the radio that is on take a choice.
    EXPECT_EQ(e.DTPicker->isEnabled(), e.rb2->isChecked());
    EXPECT_EQ(e.cboxWeek->isEnabled(), e.rb3->isChecked());
    EXPECT_EQ(e.cboxMonth->isEnabled(), e.rb4->isChecked());
    EXPECT_EQ(e.cboxYearday->isEnabled(), e.rb5->isChecked());
    EXPECT_EQ(e.edStartHour1->text() + e.edStopSecond1->text(), QStringLiteral("712"));
  }
}
