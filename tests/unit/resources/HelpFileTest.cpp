// The help the program folder holds: the compiled file and the pages beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "base/GlobeVar.h"

namespace {

// The help file that Help opens lies in the program folder as a compiled help file with every page.
TEST(HelpFile, IsCompiledIntoTheProgramFolder) {
  QFile chm(GetSystemFolder() + QStringLiteral("/TolvexHelp.chm"));
  ASSERT_TRUE(chm.open(QIODevice::ReadOnly)) << chm.fileName().toStdString();
  const QByteArray data = chm.readAll();
  EXPECT_TRUE(data.startsWith("ITSF"));
  for (const char* page : {"/index.html", "/recording.html", "/playback.html", "/player.html", "/options.html",
                           "/schedule.html", "/hotkeys.html"})
    EXPECT_TRUE(data.contains(page)) << page;
}

// The pages beside the compiled file reach each other, their style sheet and
// their pictures by relative paths that exist there.
TEST(HelpPages, LinkOnlyToFilesBesideThem) {
  const QDir pages(GetSystemFolder() + QStringLiteral("/help"));
  ASSERT_TRUE(pages.exists(QStringLiteral("index.html"))) << pages.path().toStdString();
  const QStringList files = pages.entryList({QStringLiteral("*.html")}, QDir::Files);
  EXPECT_GE(files.size(), 7);
  const QRegularExpression link(QStringLiteral(R"((?:href|src)\s*=\s*"([^"#]*)[^"]*")"));
  for (const QString& name : files) {
    QFile f(pages.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    for (auto m = link.globalMatch(html); m.hasNext();) {
      const QString target = m.next().captured(1);
      if (target.isEmpty()) continue;
      EXPECT_FALSE(target.contains(':') || target.startsWith('/'))
          << name.toStdString() << ": " << target.toStdString();
      EXPECT_TRUE(QFileInfo::exists(pages.filePath(target))) << name.toStdString() << ": " << target.toStdString();
    }
  }
}

}  // namespace
