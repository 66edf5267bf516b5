// Settings and schedule files far bigger than the program writes, in the
// shapes that cost most: the program starts and ends on them in bounded memory.
// Start and exit run in this test program started again, so that the memory
// they take is counted on its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "base/GlobeVar.h"
#include "platform/IniFile.h"
#include "settings/Option.h"
#include "settings/SettingsFile.h"
#include "tests/support/TestSupport.h"

namespace {

// In a process of its own: the options dialog made and destroyed in the
// program folder given, as start and exit do; prints each message it showed
// and the most memory the program held.
const testing_support::ChildWork kStartAndExit("settings-start-and-exit", [](const QStringList& args) {
  if (args.size() != 1) return 2;
  GlobeVarInitialize();
  TGlobeVar.FProgramFolder = TGlobeVar.FOutputPath = TGlobeVar.FConvertOutputPath = args[0];
  QStringList messages;
  {
    testing_support::MessageBoxAnswerer answerer;
    {
      TfrmOptions dialog;
      frmOptions = &dialog;
    }
    frmOptions = nullptr;
    messages = answerer.Texts();
  }
  for (const QString& m : messages) std::printf("message %s\n", m.toUtf8().constData());
  std::printf("peak %ld\n", testing_support::PeakResidentKb());
  std::fflush(stdout);
  GlobeVarFinalize();
  return 0;
});

// Count lines, each its number between head and tail, after the text before.
QByteArray lines(QByteArrayView before, QByteArrayView head, QByteArrayView tail, int count) {
  QByteArray text(before.toByteArray());
  text.reserve(before.size() + count * (head.size() + tail.size() + 8));
  char digits[16];
  for (int i = 0; i < count; ++i) {
    text += head;
    text.append(digits, std::snprintf(digits, sizeof digits, "%d", i));
    text += tail;
  }
  return text;
}

}  // namespace

TEST(BigSettingsFiles, AHundredMegabytesOfAnyShapeStartAndEndInBoundedMemory) {
  struct Shape {
    const char* name;
    const char* file;
    std::function<QByteArray()> make;
  };
  const Shape shapes[] = {
      {"blank lines", "MarbinCfg.ini", [] { return QByteArray(100 << 20, '\n'); }},
      {"section headers", "MarbinCfg.ini", [] { return lines("", "[", "]\n", 10'000'000); }},
      {"keys in [Schedule]", "Current.cqs", [] { return lines("[Schedule]\nNumber=1\n", "Use", "=1\n", 10'000'000); }},
  };
  constexpr long kBoundKb = 500 * 1024;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/'), path = folder + QLatin1String(s.file);
    GlobeVarInitialize();
    TGlobeVar.FOutputPath = TGlobeVar.FConvertOutputPath = folder;
    WriteSettingsFile(folder + QStringLiteral("MarbinCfg.ini"), DefaultSettings());
    qint64 size = 0;
    {
      const QByteArray text = s.make();
      size = text.size();
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(text), size);
    }
    QProcess start;
    kStartAndExit.Start(start, {folder});
    ASSERT_TRUE(start.waitForFinished(240'000));
    const QByteArray output = start.readAllStandardOutput();
    ASSERT_EQ(start.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(start.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("message ")) << output.toStdString();
    const qsizetype peak = output.indexOf("peak ");
    ASSERT_GE(peak, 0) << output.toStdString();
    const long peakKb = output.mid(peak + 5).trimmed().toLong();
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, kBoundKb) << "peak " << peakKb / 1024 << " MB";
    // The exit saved what was read: the lines it does not own stay, the
    // schedule keeps its one entry.
    const TIniFile saved(path);
    if (path.endsWith(QLatin1String("MarbinCfg.ini"))) {
      EXPECT_GT(QFileInfo(path).size(), size);
      EXPECT_EQ(saved.ReadInteger(QStringLiteral("OutputFormat"), QStringLiteral("WavFreq"), -1), 5);
    } else {
      EXPECT_EQ(saved.ReadInteger(QStringLiteral("Schedule"), QStringLiteral("Number"), -1), 1);
      EXPECT_EQ(saved.ReadSection(QStringLiteral("Schedule")).size(), 12);
    }
  }
  GlobeVarFinalize();
}
