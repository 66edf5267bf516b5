#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "base/MainImages.h"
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

// Both windows show the same tool-bar and menu pictures: drawn for the first,
// shared with the second, not drawn again.
TEST(Skin, WindowsShareThePicturesDrawnOnce) {
  const TImageList toolbar = MakeToolbarImages(), menu = MakeMenuImages();
  ASSERT_EQ(toolbar.Count(), 12);
  ASSERT_EQ(menu.Count(), 23);
  const TImageList toolbarAgain = MakeToolbarImages(), menuAgain = MakeMenuImages();
  for (int i = 0; i < toolbar.Count(); ++i)
    EXPECT_EQ(toolbarAgain.Image(i).cacheKey(), toolbar.Image(i).cacheKey()) << i;
  for (int i = 0; i < menu.Count(); ++i) EXPECT_EQ(menuAgain.Image(i).cacheKey(), menu.Image(i).cacheKey()) << i;
  // The help picture's question mark is white on its green face.
  const QImage help = toolbar.Image(8).toImage();
  EXPECT_EQ(help.pixelColor(16, 24), QColor(Qt::white));
  EXPECT_GT(help.pixelColor(8, 16).green(), help.pixelColor(8, 16).red());
}

TEST(Skin, ThemeFileMissingIsSilentUnreadableRaises) {
  QTemporaryDir dir;
  TsuiFileTheme theme;
  EXPECT_NO_THROW(theme.setThemeFile(dir.filePath(QStringLiteral("vondr.sui"))));
  QDir().mkpath(dir.filePath(QStringLiteral("folder.sui")));
  EXPECT_THROW(theme.setThemeFile(dir.filePath(QStringLiteral("folder.sui"))), Exception);
}

// A combo box restyled before it is first shown (its page moved under a tab stack, or the theme applied
// after it was made) makes no popup list until then, and once shown matches a plain one.
TEST(Skin, ComboBoxRestyledBeforeShownWaitsForItsListAndMatchesAPlainOne) {
  const QString sheet = QStringLiteral(
      "QComboBox { border: 1px solid #7F93C0; border-radius: 3px; padding: 1px 6px; background: #E6ECF8; }"
      "QComboBox::drop-down { width: 16px; } QComboBox QAbstractItemView { background: #FFFFFF; }");
  for (const bool themeFirst : {true, false}) {
    SCOPED_TRACE(themeFirst ? "page moved under a tab stack" : "theme applied after");
    qApp->setStyleSheet(themeFirst ? sheet : QString());
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("First"));
    auto* page = new QWidget;  // made without a parent, as a designed form makes its pages
    auto* column = new QVBoxLayout(page);
    auto* plain = new QComboBox(page);
    auto* skinned = new TsuiComboBox(page);
    for (QComboBox* box : {static_cast<QComboBox*>(skinned), plain}) {
      box->addItems({QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz")});
      column->addWidget(box);
    }
    tabs.addTab(page, QStringLiteral("Second"));
    if (!themeFirst) {
      // Measured in the plain look first, as a layout does.
      EXPECT_EQ(skinned->sizeHint(), plain->sizeHint());
      qApp->setStyleSheet(sheet);
    }
    EXPECT_EQ(skinned->findChild<QAbstractItemView*>(), nullptr);
    tabs.setCurrentWidget(page);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    EXPECT_EQ(skinned->sizeHint(), plain->sizeHint());
    EXPECT_EQ(skinned->size(), plain->size());
    EXPECT_STREQ(skinned->itemDelegate()->metaObject()->className(), plain->itemDelegate()->metaObject()->className());
    EXPECT_EQ(skinned->view()->palette().color(QPalette::Base), plain->view()->palette().color(QPalette::Base));
    EXPECT_EQ(skinned->grab().toImage(), plain->grab().toImage());
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
