// The skin kit: its controls, the JPEG background, the theme file and
// shortened paths.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "platform/skin/Skin.h"
#include "tests/support/TestSupport.h"

using testing_support::SliderPart;
using testing_support::SliderPositionUnder;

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

TEST(Skin, TrackBarJumpsToAClickInItsGrooveAsADragReleasedThere) {
  QWidget window;
  TsuiTrackBar bar(&window);
  bar.setRange(0, 1000);
  bar.setGeometry(10, 10, 300, 20);
  window.resize(320, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // What a seek reads: the position at the release.
  QList<int> releasedAt;
  QObject::connect(&bar, &TsuiTrackBar::MouseUp, [&] { releasedAt << bar.Position(); });
  QSignalSpy changes(&bar, &TsuiTrackBar::Change);

  struct Case {
    const char* name;
    double at;  // of the bar's width
  };
  const Case cases[] = {
      {"three quarters, right of the handle", 0.75},
      {"the middle, back to the left", 0.5},
      {"a tenth", 0.1},
      {"the very end", 0.999},
      {"the very start", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at(int(bar.width() * c.at), bar.height() / 2);
    const int expected = SliderPositionUnder(bar, at.x());
    const int before = bar.Position();
    changes.clear();
    releasedAt.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
    // Within a hundredth of the bar of the point.
    EXPECT_NEAR(bar.Position(), expected, 10) << "from " << before;
    EXPECT_EQ(releasedAt, QList<int>{bar.Position()});
    EXPECT_EQ(changes.count(), bar.Position() == before ? 0 : 1);
  }

  // A press on the handle takes it without a jump; a press in the groove
  // takes it there, and the drag goes on from where it jumped.
  bar.setPosition(200);
  const QPoint handle = SliderPart(bar, QStyle::SC_SliderHandle).center();
  QTest::mousePress(&bar, Qt::LeftButton, {}, handle + QPoint(2, 0));
  EXPECT_EQ(bar.Position(), 200);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, handle + QPoint(2, 0));
  releasedAt.clear();
  const int threeQuarters = bar.width() / 4 * 3;
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(threeQuarters, 10));
  EXPECT_NEAR(bar.Position(), SliderPositionUnder(bar, threeQuarters), 10);
  QTest::mouseMove(&bar, QPoint(threeQuarters + 30, 10));
  EXPECT_NEAR(bar.Position(), SliderPositionUnder(bar, threeQuarters + 30), 10);
  EXPECT_TRUE(releasedAt.isEmpty());
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(threeQuarters + 30, 10));
  EXPECT_EQ(releasedAt, QList<int>{bar.Position()});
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

namespace {

QString WriteTheme(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  QFile sheet(dir.filePath(name));
  EXPECT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write(text);
  return sheet.fileName();
}

bool StyledBySheet(const QWidget* w) { return qstrcmp(w->style()->metaObject()->className(), "QStyleSheetStyle") == 0; }

QColor TextColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

}  // namespace

// A missing theme file leaves the plain look and says nothing; one that cannot
// be read, or that holds no theme, leaves the plain look and raises.
TEST(Skin, ThemeFileMissingIsSilentAndUnreadableOrNoThemeRaises) {
  QTemporaryDir dir;
  TsuiFileTheme theme;
  const QString red = QStringLiteral("QLabel { color: red; }");
  theme.setThemeFile(WriteTheme(dir, QStringLiteral("good.sui"), red.toUtf8()));
  EXPECT_EQ(TsuiFileTheme::Sheet(), red);
  EXPECT_NO_THROW(theme.setThemeFile(dir.path() + QStringLiteral("/vondr.sui")));
  EXPECT_TRUE(TsuiFileTheme::Sheet().isEmpty());
  QDir().mkpath(dir.path() + QStringLiteral("/folder.sui"));
  const struct {
    const char* what;
    QString path;
  } refused[] = {
      {"a folder", dir.path() + QStringLiteral("/folder.sui")},
      {"an empty file", WriteTheme(dir, QStringLiteral("empty.sui"), "")},
      {"comments only", WriteTheme(dir, QStringLiteral("comments.sui"), "/* QLabel { color: red; } */")},
      {"text Qt does not take", WriteTheme(dir, QStringLiteral("text.sui"), "the vondr skin, version 2 {")},
      {"bytes that are no text", WriteTheme(dir, QStringLiteral("bytes.sui"), QByteArray("\xff\xd8\xff\xe0{}", 6))},
  };
  for (const auto& c : refused) {
    theme.setThemeFile(WriteTheme(dir, QStringLiteral("good.sui"), red.toUtf8()));
    EXPECT_THROW(theme.setThemeFile(c.path), Exception) << c.what;
    EXPECT_TRUE(TsuiFileTheme::Sheet().isEmpty()) << c.what;
  }
}

// Every window follows the theme once it opens: one open already when the theme
// loads takes it at once, one made later takes it when it opens and costs no
// style sheet work while it stays hidden, and what belongs to a window (its
// dialogs, its drop-down lists) follows that window's sheet.
TEST(Skin, EveryWindowTakesTheThemeWhenItOpensAndNotBefore) {
  QTemporaryDir dir;
  const QColor red(255, 0, 0);
  QWidget early;
  auto* earlyLabel = new QLabel(QStringLiteral("early"), &early);
  early.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&early));
  ASSERT_NE(TextColour(earlyLabel), red);

  TsuiFileTheme theme;
  theme.setThemeFile(WriteTheme(dir, QStringLiteral("red.sui"), "QLabel { color: red; }"));
  EXPECT_EQ(TextColour(earlyLabel), red) << "a window open already takes the theme at once";

  QWidget later;
  auto* laterLabel = new QLabel(QStringLiteral("later"), &later);
  auto* box = new QComboBox(&later);
  box->addItem(QStringLiteral("44100 Hz"));
  laterLabel->ensurePolished();  // a layout measuring a hidden page polishes it
  EXPECT_FALSE(StyledBySheet(laterLabel)) << "a hidden window pays no style sheet work";
  EXPECT_TRUE(later.styleSheet().isEmpty());
  later.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
  EXPECT_TRUE(StyledBySheet(laterLabel));
  EXPECT_EQ(TextColour(laterLabel), red);

  // A dialog of the window, and a message with no window of its own.
  QDialog child(&later);
  auto* childLabel = new QLabel(QStringLiteral("child"), &child);
  child.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&child));
  EXPECT_EQ(TextColour(childLabel), red);
  EXPECT_TRUE(child.styleSheet().isEmpty()) << "follows its window's sheet";
  QDialog alone;
  auto* aloneLabel = new QLabel(QStringLiteral("alone"), &alone);
  alone.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
  EXPECT_EQ(TextColour(aloneLabel), red);
  // The drop-down list is a window of its own, made while the window is hidden:
  // it follows the box's window, it has no sheet of its own.
  EXPECT_TRUE(StyledBySheet(box->view()));
  EXPECT_TRUE(box->view()->window()->styleSheet().isEmpty());

  // Loading another theme restyles the windows that took the first one.
  theme.setThemeFile(WriteTheme(dir, QStringLiteral("blue.sui"), "QLabel { color: blue; }"));
  EXPECT_NE(TextColour(laterLabel), red);
  EXPECT_NE(TextColour(earlyLabel), red);
  theme.setThemeFile(dir.path() + QStringLiteral("/none.sui"));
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
