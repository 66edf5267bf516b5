// The parts of the skin kit the main window adds: the JPEG background, the
// theme file, shortened paths and radio groups made from a layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>

#include "platform/Exception.h"
#include "platform/skin/Skin.h"

TEST(Skin, BackgroundPictureDecodesThroughLibjpeg) {
  QFile f(qEnvironmentVariable("CANTORA_SOURCE_DIR") + QStringLiteral("/resources/background.jpg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray data = f.readAll();
  const QImage image = DecodeJpeg(data);
  EXPECT_EQ(image.size(), QSize(640, 137));
  EXPECT_TRUE(DecodeJpeg(QByteArray("not a picture")).isNull());
  // A cut-off file gives a picture or none, and never takes the program down.
  const QImage cut = DecodeJpeg(data.left(data.size() / 3));
  EXPECT_TRUE(cut.isNull() || cut.width() == 640);
  EXPECT_TRUE(DecodeJpeg(QByteArray()).isNull());
}

TEST(Skin, ThemeFileMissingIsSilentAndUnreadableRaises) {
  QTemporaryDir dir;
  const QString saved = qApp->styleSheet();
  TsuiFileTheme theme;
  EXPECT_NO_THROW(theme.setThemeFile(dir.path() + QStringLiteral("/vondr.sui")));
  EXPECT_EQ(qApp->styleSheet(), saved);
  QDir().mkpath(dir.path() + QStringLiteral("/folder.sui"));
  EXPECT_THROW(theme.setThemeFile(dir.path() + QStringLiteral("/folder.sui")), Exception);
  QFile sheet(dir.path() + QStringLiteral("/good.sui"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write("QLabel { color: red; }");
  sheet.close();
  theme.setThemeFile(sheet.fileName());
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
  qApp->setStyleSheet(saved);
}

TEST(Skin, MinimizeNameKeepsTheFileAndFitsTheWidth) {
  const QFontMetrics fm(QApplication::font());
  const QString path = QStringLiteral("/home/someone/recordings/of/this/week/Record sound 2004-10-04 09-05-03.wav");
  EXPECT_EQ(MinimizeName(QStringLiteral("/a/b.wav"), fm, 1000), QStringLiteral("/a/b.wav"));
  const int width = fm.horizontalAdvance(QStringLiteral("/home/.../Record sound 2004-10-04 09-05-03.wav")) + 2;
  const QString shown = MinimizeName(path, fm, width);
  EXPECT_LE(fm.horizontalAdvance(shown), width);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("09-05-03.wav"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
  EXPECT_LE(fm.horizontalAdvance(MinimizeName(path, fm, 60)), 60);
}

TEST(Skin, RadioGroupTakesItsChoiceBeforeOrAfterItsItems) {
  TsuiRadioGroup group;
  group.setProperty("Columns", 3);
  group.setProperty("ItemIndex", 2);
  group.setProperty("Items", QStringList{"WAV", "OGG", "WMA"});
  EXPECT_EQ(group.ItemIndex(), 2);
  int clicks = 0;
  QObject::connect(&group, &TsuiRadioGroup::Click, [&] { ++clicks; });
  group.setItemIndex(0);
  EXPECT_EQ(group.ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
}
