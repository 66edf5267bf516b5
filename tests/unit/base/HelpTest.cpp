#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/Help.h"
#include "tests/support/TestSupport.h"

namespace {

// Stand-ins for the desktop's xdg-mime (naming a help viewer or none) and
// xdg-open (noting what it was asked to open and exiting as told), first on the PATH.
class HelpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldPath_ = qgetenv("PATH");
    log_ = dir_.filePath(QStringLiteral("opened.txt"));
    qputenv("PATH", (dir_.path() + ':' + QString::fromLocal8Bit(oldPath_)).toLocal8Bit());
  }
  void TearDown() override { qputenv("PATH", oldPath_); }
  void script(const QString& name, const QString& body) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void desktop(const QString& viewer, int chmExit, int htmlExit) {
    script(QStringLiteral("xdg-mime"), viewer.isEmpty() ? QString() : QStringLiteral("echo '%1'\n").arg(viewer));
    script(QStringLiteral("xdg-open"),
           QStringLiteral("echo \"$1\" >> '%1'\ncase \"$1\" in *.chm) exit %2;; esac\nexit %3\n")
               .arg(log_)
               .arg(chmExit)
               .arg(htmlExit));
    QFile::remove(log_);
  }
  QStringList opened() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  QByteArray oldPath_;
  QString log_;
};

TEST_F(HelpFixture, OpensTheCompiledFileOrElseThePages) {
  const QString chm = QStringLiteral("/prog/TolvexHelp.chm"), html = QStringLiteral("/prog/help/index.html");
  struct Case {
    QString viewer;
    int chmExit, htmlExit;
    QStringList opened;
    bool result;
  };
  const Case cases[] = {
      {"xchm.desktop", 0, 0, {chm}, true},
      // No viewer for the compiled file: the pages, without trying the file
      // (xdg-open would hand it to the web browser).
      {"", 0, 0, {html}, true},
      {"xchm.desktop", 3, 0, {chm, html}, true},
      {"", 0, 3, {html}, false},
      {"xchm.desktop", 3, 3, {chm, html}, false},
  };
  for (const Case& c : cases) {
    desktop(c.viewer, c.chmExit, c.htmlExit);
    EXPECT_EQ(OpenHelp(QStringLiteral("/prog/")), c.result) << c.viewer.toStdString() << c.chmExit << c.htmlExit;
    EXPECT_EQ(opened(), c.opened) << c.viewer.toStdString() << c.chmExit << c.htmlExit;
  }
}

TEST_F(HelpFixture, SaysSoWhenNothingOpens) {
  testing_support::MessageBoxAnswerer answer;
  desktop(QString(), 0, 0);
  ShowHelp(QStringLiteral("/prog/"));
  EXPECT_TRUE(answer.Texts().isEmpty());
  desktop(QString(), 0, 3);
  ShowHelp(QStringLiteral("/prog/"));
  EXPECT_EQ(answer.Texts(), QStringList{"No program to show the help file was found."});
}

}  // namespace
