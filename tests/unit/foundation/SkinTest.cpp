#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Exception.h"
#include "platform/skin/Skin.h"

namespace {

TEST(Skin, TrackBarRaisesChangeOnlyOnARealChange) {
  TsuiTrackBar bar;
  bar.setRange(0, 65535);
  bar.setPosition(9999);
  QSignalSpy spy(&bar, &TsuiTrackBar::Change);
  bar.setPosition(9999);
  EXPECT_EQ(spy.count(), 0);
  bar.setPosition(100);
  EXPECT_EQ(spy.count(), 1);
}

TEST(Skin, CheckBoxClickFollowsRealChangesFromCodeAndUser) {
  TsuiCheckBox box;
  QSignalSpy spy(&box, &TsuiCheckBox::Click);
  box.setChecked(false);
  EXPECT_EQ(spy.count(), 0);
  box.setChecked(true);
  EXPECT_EQ(spy.count(), 1);
  box.setChecked(true);
  EXPECT_EQ(spy.count(), 1);
  box.show();
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(spy.count(), 2);
}

TEST(Skin, RadioButtonsExcludeOnlyTheirOwnGroupUnderOneParent) {
  QWidget parent;
  TsuiRadioButton a(&parent), b(&parent), c(&parent), d(&parent);
  c.setGroupIndex(1);
  d.setGroupIndex(1);
  QSignalSpy spyA(&a, &TsuiRadioButton::Click), spyB(&b, &TsuiRadioButton::Click);
  a.setChecked(true);
  c.setChecked(true);
  EXPECT_TRUE(a.Checked());
  b.setChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(c.Checked());  // other group untouched
  EXPECT_EQ(spyA.count(), 1);
  EXPECT_EQ(spyB.count(), 1);
  // Unchecked from code: nothing else changes, no click.
  b.setChecked(false);
  EXPECT_FALSE(a.Checked());
  EXPECT_EQ(spyB.count(), 1);
  // A click on a checked radio changes nothing.
  parent.show();
  c.resize(80, 20);
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_TRUE(c.Checked());
  QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, d.height() / 2));
  EXPECT_TRUE(d.Checked());
  EXPECT_FALSE(c.Checked());
}

TEST(Skin, ThemeFileMissingIsSilentUnreadableRaises) {
  QTemporaryDir dir;
  TsuiFileTheme theme;
  EXPECT_NO_THROW(theme.setThemeFile(dir.filePath(QStringLiteral("vondr.sui"))));
  QDir().mkpath(dir.filePath(QStringLiteral("folder.sui")));
  EXPECT_THROW(theme.setThemeFile(dir.filePath(QStringLiteral("folder.sui"))), Exception);
}

}  // namespace
