// Every window under the program's theme, and without it, walked page by page:
// each caption of a button, check box, radio button, label or list column fits
// the room the style leaves it, no widget reaches outside its parent, no date or
// number is cut, each disabled control is drawn unlike its enabled self, File >
// Pause shows its check mark, and the record list centres the headers it should.
// Every kind of message box wears the windows' frame. Pictures of the windows
// and the boxes go into the test artifacts folder.
#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "base/Confirm.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"
#include "tests/unit/windows/WindowsFixture.h"

using testing_support::ArtifactsFolder;
using testing_support::MessageBoxAnswerer;
using testing_support::Pump;
using testing_support::WaitUntil;

namespace {

// The text a button shows: a single '&' marks the accelerator, "&&" is one '&'.
QString ShownText(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QString Name(const QWidget* w) {
  return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

// The rectangle the style leaves a control's caption, and the caption as shown;
// an empty text when the control has no caption to read.
struct Caption {
  QString text;
  QRect room;
};

Caption CaptionOf(QWidget* w) {
  QStyleOptionButton opt;
  opt.initFrom(w);
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    QRect room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
    if (!opt.icon.isNull()) room.setLeft(room.left() + opt.iconSize.width() + 4);
    return {ShownText(b->text()).trimmed(), room};
  }
  if (auto* b = qobject_cast<QCheckBox*>(w)) {
    opt.text = b->text();
    return {ShownText(b->text()), w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w)};
  }
  if (auto* b = qobject_cast<QRadioButton*>(w)) {
    opt.text = b->text();
    return {ShownText(b->text()), w->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, w)};
  }
  if (auto* b = qobject_cast<QToolButton*>(w)) {
    // A tool button asks for its caption with a blank on either side, beside or
    // under its picture; the room is the button less what the style adds to that.
    if (b->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
    const QFontMetrics fm = b->fontMetrics();
    const int caption = fm.size(Qt::TextShowMnemonic, b->text()).width() + 2 * fm.horizontalAdvance(QLatin1Char(' '));
    const int picture =
        b->icon().isNull() || b->toolButtonStyle() == Qt::ToolButtonTextOnly ? 0 : b->iconSize().width();
    const int frame = b->sizeHint().width() - std::max(caption, picture);
    return {ShownText(b->text()).trimmed(), QRect(0, 0, b->width() - frame, b->height())};
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
      return {};
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // Without an indent of its own a framed label keeps half an "x" from its frame.
    const int indent = l->indent() >= 0      ? l->indent()
                       : l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                             : 0;
    if (l->alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (l->alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    return {l->buddy() ? ShownText(l->text()) : l->text(), room};
  }
  return {};
}

// Whether the widget lies inside its window (a control placed off the visible
// area only takes the keyboard input).
bool OnScreen(QWidget* w, QWidget* window) {
  return QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersects(window->rect());
}

// Captions wider or taller than their room, and column titles wider than theirs.
QStringList CaptionsThatDoNotFit(QWidget* window) {
  QStringList out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || !OnScreen(w, window)) continue;
    Caption c = CaptionOf(w);
    while (c.text.endsWith(QLatin1Char(' '))) c.text.chop(1);  // blanks at the end show nothing
    if (c.text.trimmed().isEmpty()) continue;
    const QFontMetrics fm = w->fontMetrics();
    const auto* label = qobject_cast<QLabel*>(w);
    const QSize need = label && label->wordWrap() ? fm.boundingRect(c.room, Qt::TextWordWrap, c.text).size()
                                                  : QSize(fm.horizontalAdvance(c.text), fm.ascent() + fm.descent());
    if (need.width() > c.room.width() || need.height() > c.room.height())
      out << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                 .arg(Name(w), c.text)
                 .arg(need.width())
                 .arg(need.height())
                 .arg(c.room.width())
                 .arg(c.room.height());
  }
  // The column headers of the lists.
  for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
    if (!h->isVisible() || h->orientation() != Qt::Horizontal) continue;
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i)) continue;
      QStyleOptionHeader opt;
      opt.initFrom(h);
      opt.section = i;
      opt.text = h->model()->headerData(i, Qt::Horizontal).toString();
      opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
      const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
      const int need = h->fontMetrics().horizontalAdvance(opt.text);
      if (need > room.width())
        out << QStringLiteral("%1 column \"%2\" needs %3, has %4")
                   .arg(Name(h->parentWidget()), opt.text)
                   .arg(need)
                   .arg(room.width());
    }
  }
  return out;
}

// Whether the widget is a part of a control that places its parts itself: a
// list's rows scroll past its edges, a drop-down list or an up-down holds its edit.
bool PartOfAControl(QWidget* w, QWidget* window) {
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
      return true;
  return false;
}

// Widgets that reach outside their parent's area, where the parent cuts them
// (a control placed wholly off the window only takes the keyboard input).
QStringList OutsideTheirParent(QWidget* window) {
  QStringList out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow() || !OnScreen(w, window) || PartOfAControl(w, window)) continue;
    const QWidget* parent = w->parentWidget();
    if (!parent->rect().contains(w->geometry()))
      out << QStringLiteral("%1 at %2,%3 %4x%5 reaches outside %6 (%7x%8)")
                 .arg(Name(w))
                 .arg(w->x())
                 .arg(w->y())
                 .arg(w->width())
                 .arg(w->height())
                 .arg(Name(parent))
                 .arg(parent->width())
                 .arg(parent->height());
  }
  return out;
}

// The room an edit leaves its text: its contents less its text margins and the
// two pixels the edit keeps on either side.
int TextRoom(QLineEdit* edit) {
  QStyleOptionFrame panel;
  panel.initFrom(edit);
  panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
  const QMargins margins = edit->textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * 2;
}

// A list cell that holds a number or a time: a size, a duration, a date.
bool NumberOrDate(const QString& text) {
  static const QRegularExpression number(QStringLiteral(R"(^\s*\d[\d\s:.,\-]*( (Bytes|KB|MB))?$)"));
  return number.match(text).hasMatch();
}

// Dates, numbers and the items of drop-down lists of numbers wider than the
// room their control or column gives them. A date picker must hold every date
// it can show in the coming year, an up-down both ends of its range, a list
// every item.
QStringList CutNumbersAndDates(QWidget* window) {
  QStringList out;
  const auto check = [&](QWidget* w, const QString& text, int width, int room) {
    if (width > room) out << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(Name(w), text).arg(width).arg(room);
  };
  for (QAbstractSpinBox* box : window->findChildren<QAbstractSpinBox*>()) {
    if (!box->isVisible() || !OnScreen(box, window)) continue;
    QLineEdit* edit = box->findChild<QLineEdit*>();
    const QFontMetrics fm = edit->fontMetrics();
    QStringList texts;
    if (auto* dates = qobject_cast<QDateEdit*>(box)) {
      QString widest;
      for (QDate d = QDate::currentDate(); d < QDate::currentDate().addYears(1); d = d.addDays(1)) {
        const QString t = dates->locale().toString(d, dates->displayFormat());
        if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest)) widest = t;
      }
      texts << widest;
    } else if (auto* numbers = qobject_cast<QSpinBox*>(box)) {
      for (int v : {numbers->minimum(), numbers->maximum()})
        texts << numbers->prefix() + QString::number(v) + numbers->suffix();
    }
    for (const QString& t : texts) check(box, t, fm.horizontalAdvance(t), TextRoom(edit));
  }
  static const QRegularExpression digit(QStringLiteral("\\d"));
  for (QComboBox* list : window->findChildren<QComboBox*>()) {
    if (!list->isVisible() || !OnScreen(list, window) || list->isEditable()) continue;
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = false;
    opt.subControls = QStyle::SC_All;
    const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i)
      if (list->itemText(i).contains(digit))
        check(list, list->itemText(i), list->fontMetrics().horizontalAdvance(list->itemText(i)), room.width());
  }
  for (QTreeWidget* view : window->findChildren<QTreeWidget*>()) {
    if (!view->isVisible() || !OnScreen(view, window)) continue;
    // The text keeps the focus frame's margin and a pixel from either side, and
    // a line may close the cell on the right.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
    for (int row = 0; row < view->topLevelItemCount(); ++row)
      for (int column = 0; column < view->columnCount(); ++column) {
        if (view->isColumnHidden(column)) continue;
        const QString text = view->topLevelItem(row)->text(column);
        if (!NumberOrDate(text)) continue;
        check(view, text, view->fontMetrics().horizontalAdvance(text), view->columnWidth(column) - margin);
      }
  }
  return out;
}

// Where a control draws its text (or, for a track bar, itself).
QRect TextArea(QWidget* w) {
  if (qobject_cast<QComboBox*>(w)) return w->rect().adjusted(3, 3, -20, -3);
  if (qobject_cast<QAbstractSpinBox*>(w)) return w->rect().adjusted(3, 3, -18, -3);
  if (qobject_cast<QLineEdit*>(w)) return w->rect().adjusted(3, 3, -3, -3);
  if (auto* b = qobject_cast<QToolButton*>(w); b && b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
    return w->rect().adjusted(1, b->iconSize().height() + 3, -1, -1);
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QPushButton*>(w) ||
      qobject_cast<QLabel*>(w))
    return CaptionOf(w).room.intersected(w->rect());
  return w->rect();
}

double Distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return std::sqrt(double(dr * dr + dg * dg + db * db));
}

// The colour of the ink in an area: of the pixels, the one farthest from the
// most common colour (the background).
QRgb InkOf(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb background = 0;
  int most = -1;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, background = colour;
  QRgb ink = background;
  for (const auto& [colour, n] : counts)
    if (Distance(colour, background) > Distance(ink, background)) ink = colour;
  return ink;
}

bool Checkable(QWidget* w) {
  return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSlider*>(w);
}

// Controls switched off in the window whose text is drawn in the colour they
// have when switched on: each is drawn both ways and its ink compared.
QStringList DisabledThatLookEnabled(QWidget* window, int* checked) {
  QStringList out;
  QList<QWidget*> off;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisible() && OnScreen(w, window) && w->testAttribute(Qt::WA_ForceDisabled) &&
        w->parentWidget()->isEnabled() && Checkable(w))
      off << w;
  for (QWidget* w : off) {
    bool part = false;  // the edit of a switched-off up-down is looked at with it
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) part = part || off.contains(p);
    if (part) continue;
    QList<QWidget*> pieces{w};
    for (QWidget* c : w->findChildren<QWidget*>())
      if (c->testAttribute(Qt::WA_ForceDisabled)) pieces << c;
    const QImage disabled = w->grab().toImage();
    for (QWidget* p : pieces) p->setEnabled(true);
    const QImage enabled = w->grab().toImage();
    for (QWidget* p : pieces) p->setEnabled(false);
    const QRect area = TextArea(w);
    const QRgb on = InkOf(enabled, area), offInk = InkOf(disabled, area);
    ++*checked;
    if (Distance(on, offInk) < 40)
      out << QStringLiteral("%1 is drawn in %2 switched off, %3 switched on")
                 .arg(Name(w), QColor(offInk).name(), QColor(on).name());
  }
  return out;
}

QString FileNamePart(const QString& text) {
  QString out;
  for (QChar c : ShownText(text))
    if (c.isLetterOrNumber()) out += c.toLower();
  return out;
}

class WindowLooksTest : public WindowsFixture {
 protected:
  // Checks the window as it stands and keeps its picture.
  void Look(QWidget* window, const QString& picture) {
    Pump(20);
    const QString name = picturePrefix + picture;
    for (const QString& f : CaptionsThatDoNotFit(window)) problems << name + QStringLiteral(": ") + f;
    for (const QString& f : OutsideTheirParent(window)) problems << name + QStringLiteral(": ") + f;
    for (const QString& f : CutNumbersAndDates(window)) problems << name + QStringLiteral(": ") + f;
    // How a switched-off control is drawn is the theme's: without it, the plain style's.
    if (!TsuiFileTheme::Sheet().isEmpty())
      for (const QString& f : DisabledThatLookEnabled(window, &disabledSeen))
        problems << name + QStringLiteral(": ") + f;
    if (savePictures) {
      EXPECT_TRUE(window->grab().save(ArtifactsFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
  }

  // Every visible sheet of a page control, and of the page controls on it.
  void LookAtPages(TsuiPageControl* pages, QWidget* window, const QString& prefix) {
    for (int i = 0; i < pages->count(); ++i) {
      if (!pages->isTabVisible(i)) continue;
      pages->setCurrentIndex(i);
      const QString name = prefix + QLatin1Char('-') + FileNamePart(pages->tabText(i));
      const QList<TsuiPageControl*> inner =
          pages->widget(i)->findChildren<TsuiPageControl*>(QString(), Qt::FindDirectChildrenOnly);
      if (inner.isEmpty())
        Look(window, name);
      else
        LookAtPages(inner.first(), window, name);
    }
  }

  // Every window and page, with rows in the lists and the rows the settings
  // switch off; what does not look right goes into problems.
  void LookAtEveryWindow() {
    ShowMain();
    frmMain->btnRecordClick();  // Record and Play are switched off while it records
    fakes::Last().recorder->DeliverBlock();
    frmMain->tmSizeTimer();
    Look(frmMain, QStringLiteral("main-window"));
    frmMain->btnStopClick();
    Look(frmMain, QStringLiteral("main-window-stopped"));

    frmOptions->Show();
    // One live row beside switched-off ones on the hotkey and auto-stop pages.
    frmOptions->cboxStart1->setChecked(true);
    for (TsuiCheckBox* b : {frmOptions->cboxStart2, frmOptions->cboxStop1, frmOptions->cboxStop2}) b->setChecked(false);
    frmOptions->cboxStopTime->setChecked(true);
    LookAtPages(frmOptions->pcOptions, frmOptions, QStringLiteral("options"));
    frmOptions->Close();

    frmPathSelect->Show();
    Look(frmPathSelect, QStringLiteral("folder-chooser"));
    frmPathSelect->Close();

    frmConfirm->SetMessage(QStringLiteral("Recording, play will jam the recording, do you want to go on ?"));
    frmConfirm->Show();
    Look(frmConfirm, QStringLiteral("question"));
    frmConfirm->Close();

    frmSchedule->Show();
    Look(frmSchedule, QStringLiteral("entry-editor"));
    frmSchedule->rb5->setChecked(true);
    Look(frmSchedule, QStringLiteral("entry-editor-every-year"));
    frmSchedule->Close();

    // Beside the recording, a file whose size is the widest text the list writes in bytes.
    QFile thousand(outputFolder + QStringLiteral("a thousand bytes.wav"));
    ASSERT_TRUE(thousand.open(QIODevice::WriteOnly));
    thousand.write(QByteArray(1000, '\0'));
    thousand.close();
    frmPlayer->Show();
    ASSERT_TRUE(WaitUntil([] { return !frmPlayer->Listing(); }, 5000));
    Look(frmPlayer, QStringLiteral("player-window"));
    frmPlayer->Close();
  }

  QStringList problems;
  int disabledSeen = 0;
  QString picturePrefix;
  bool savePictures = true;
};

TEST_F(WindowLooksTest, EveryCaptionFitsAndEveryDisabledControlLooksIt) {
  LookAtEveryWindow();
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  // The walk met the rows the hotkey, auto-stop and entry-editor rules switch off.
  EXPECT_GE(disabledSeen, 20);
}

// What the program folder holds in the theme's place; no contents: no file.
struct ThemeCase {
  const char* what;
  std::optional<QByteArray> contents;
};
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.what; }

class WindowsWithoutTheirTheme : public WindowLooksTest, public ::testing::WithParamInterface<ThemeCase> {
 protected:
  void SetUp() override {
    startMessages = std::make_unique<MessageBoxAnswerer>();
    WindowLooksTest::SetUp();
  }
  bool PutTheme(const QString& path) override {
    if (const auto& contents = GetParam().contents) {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(*contents);
    }
    return false;
  }
  std::unique_ptr<MessageBoxAnswerer> startMessages;
};

TEST_P(WindowsWithoutTheirTheme, KeepEveryCaptionWholeAndSayOnceWhatWasWrong) {
  const QStringList said = startMessages->Texts();
  startMessages.reset();
  EXPECT_TRUE(TsuiFileTheme::Sheet().isEmpty());
  if (GetParam().contents) {
    ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("vondr.sui"))) << said.first().toStdString();
  } else {
    EXPECT_TRUE(said.isEmpty()) << "a missing theme is no news: " << said.join(QLatin1Char('\n')).toStdString();
  }
  // Every file that is no theme leaves the same plain look: one set of pictures.
  picturePrefix = QStringLiteral("no-theme-");
  savePictures = !GetParam().contents;
  LookAtEveryWindow();
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

QByteArray APicture() {
  QFile png(QStringLiteral(":/cantora/check.png"));
  EXPECT_TRUE(png.open(QIODevice::ReadOnly));
  return png.readAll();
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowsWithoutTheirTheme,
                         ::testing::Values(ThemeCase{"theme file missing", std::nullopt},
                                           ThemeCase{"a picture in its place", APicture()},
                                           ThemeCase{"text that is no style sheet", "the vondr skin, version 2 {"},
                                           ThemeCase{"a sheet without rules", "/* nothing here yet */\n"}),
                         [](const auto& tested) { return testing_support::TestName(tested.param.what); });

// ---- message boxes ----------------------------------------------------------

// What keeps a message box from looking like the windows: their frame with the
// program's name and a close button over the box, an icon of its kind, buttons
// without pictures, and each part in its room.
QStringList FrameFaults(QMessageBox* box, QMessageBox::Icon kind) {
  QStringList out;
  if (!box->windowFlags().testFlag(Qt::FramelessWindowHint)) out << "the desktop frames it, not the skin";
  auto* frame = box->findChild<TsuiForm*>();
  if (!frame || !frame->isVisible()) return out << "it wears no skin frame";
  if (frame->geometry() != box->rect()) out << "the frame does not cover the box";
  if (frame->Caption() != QStringLiteral("Cantora Audio Recorder"))
    out << QStringLiteral("the title bar says \"%1\"").arg(frame->Caption());
  auto* title = frame->findChild<QWidget*>(QStringLiteral("suiTitleBar"));
  auto* caption = frame->findChild<QLabel*>(QStringLiteral("suiCaption"));
  auto* close = frame->findChild<QToolButton*>(QStringLiteral("suiClose"));
  if (!title || !title->isVisible() || !caption || !caption->isVisible()) return out << "no title bar with a caption";
  if (!close || !close->isVisible()) out << "no close button";
  if (box->icon() != kind) out << QStringLiteral("an icon of kind %1, not %2").arg(box->icon()).arg(kind);
  auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  if (!icon || !icon->isVisible() || icon->pixmap().isNull()) out << "no icon";
  const int below = title->mapTo(box, QPoint(0, title->height())).y();
  QList<QWidget*> parts{icon, box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))};
  for (QAbstractButton* b : box->buttons()) {
    parts << b;
    if (!b->icon().isNull()) out << QStringLiteral("the button \"%1\" carries a picture").arg(b->text());
  }
  for (QWidget* part : parts)
    if (part && part->isVisible() && part->mapTo(box, QPoint(0, 0)).y() < below)
      out << QStringLiteral("%1 lies under the title bar").arg(Name(part));
  out << CaptionsThatDoNotFit(box) << OutsideTheirParent(box);
  return out;
}

struct MessageKind {
  const char* kind;
  QMessageBox::Icon icon;
  std::function<void()> show;
};
void PrintTo(const MessageKind& k, std::ostream* os) { *os << k.kind; }

// Under the program's theme, as the program shows its boxes.
class MessageBoxLooksTest : public ::testing::TestWithParam<MessageKind> {
 protected:
  void SetUp() override {
    theme.setThemeFile(qEnvironmentVariable("CANTORA_SOURCE_DIR") + QStringLiteral("/resources/vondr.sui"));
    ASSERT_FALSE(TsuiFileTheme::Sheet().isEmpty());
  }
  void TearDown() override { theme.setThemeFile(QString()); }
  TsuiFileTheme theme;
};

TEST_P(MessageBoxLooksTest, WearsTheWindowsFrameAnIconOfItsKindAndPlainButtons) {
  MessageBoxAnswerer answerer;
  QStringList faults;
  bool seen = false;
  answerer.OnShown([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible() || seen) continue;
      seen = true;
      faults = FrameFaults(box, GetParam().icon);
      const QString name = QString::fromStdString("message-" + testing_support::TestName(GetParam().kind));
      EXPECT_TRUE(box->grab().save(ArtifactsFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
  });
  GetParam().show();
  ASSERT_TRUE(WaitUntil([&] { return !answerer.Texts().isEmpty(); }, 5000)) << "no box was shown";
  EXPECT_TRUE(seen);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Looks, MessageBoxLooksTest,
    ::testing::Values(MessageKind{"information", QMessageBox::Information,
                                  [] { ShowMessage(QStringLiteral("No program to show the help file was found.")); }},
                      MessageKind{"warning", QMessageBox::Warning,
                                  [] {
                                    ShowMessage(
                                        QStringLiteral("Cannot rename to take two.wav: Source file does not exist."),
                                        QMessageBox::Warning);
                                  }},
                      MessageKind{"error escaping a handler", QMessageBox::Critical,
                                  [] { QTimer::singleShot(0, [] { throw Exception("AudioFile Error: 5"); }); }},
                      MessageKind{
                          "question", QMessageBox::Question,
                          [] { QMessageBox::question(nullptr, QString(), QStringLiteral("Cancel the conversion?")); }},
                      MessageKind{"box made without a kind", QMessageBox::Information,
                                  [] {
                                    QMessageBox box;
                                    box.setText(QStringLiteral("Playing or Converting"));
                                    box.exec();
                                  }}),
    [](const auto& tested) { return testing_support::TestName(tested.param.kind); });

TEST_F(WindowLooksTest, PauseShowsItsCheckMarkInTheFileMenu) {
  ShowMain();
  QMenu* menu = frmMain->muFile;
  ASSERT_TRUE(frmMain->muPause->isCheckable());
  auto drawn = [&](bool checked) {
    frmMain->muPause->setChecked(checked);
    menu->popup(frmMain->mapToGlobal(QPoint(8, 48)));
    Pump(20);
    const QImage whole = menu->grab().toImage();
    whole.save(ArtifactsFolder() +
               (checked ? QStringLiteral("/file-menu-paused.png") : QStringLiteral("/file-menu.png")));
    menu->hide();
    const QImage item = whole.copy(menu->actionGeometry(frmMain->muPause));
    return item;
  };
  const QImage up = drawn(false), down = drawn(true);
  ASSERT_FALSE(up.isNull());
  int changed = 0;
  for (int y = 0; y < up.height(); ++y)
    for (int x = 0; x < up.width(); ++x) changed += Distance(up.pixel(x, y), down.pixel(x, y)) > 40;
  EXPECT_GE(changed, 20) << "File > Pause looks the same checked and unchecked";
}

// The theme draws the frames of drop-down lists, up-downs and check boxes itself;
// their arrows and the check mark must still show, or a list looks like an edit
// and a ticked box like a coloured square.
TEST_F(WindowLooksTest, DropDownsAndUpDownsShowTheirArrowsAndTickedBoxesTheirTick) {
  frmOptions->Show();
  frmOptions->pcOptions->setCurrentIndex(0);
  Pump(20);
  // Arrows are drawn dark; frames and grounds of these controls are light.
  const auto darkPixels = [](QWidget* w, const QRect& area) {
    const QImage shot = w->grab().toImage();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) dark += qGray(shot.pixel(x, y)) < 110;
    return dark;
  };
  QComboBox* list = frmOptions->cboxWavFreq;
  QStyleOptionComboBox listOption;
  listOption.initFrom(list);
  listOption.editable = false;
  listOption.subControls = QStyle::SC_All;
  const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &listOption, QStyle::SC_ComboBoxArrow, list);
  EXPECT_GE(darkPixels(list, arrow), 4) << "the drop-down list shows no arrow";

  QSpinBox* upDown = frmOptions->udStopMinute;
  for (int i = 0; i < frmOptions->pcOptions->count(); ++i)
    if (frmOptions->pcOptions->widget(i)->isAncestorOf(upDown)) frmOptions->pcOptions->setCurrentIndex(i);
  frmOptions->cboxStopTime->setChecked(true);
  upDown->setValue(upDown->minimum() + 1);  // both ways open: neither arrow drawn switched off
  Pump(20);
  QStyleOptionSpinBox spinOption;
  spinOption.initFrom(upDown);
  spinOption.subControls = QStyle::SC_All;
  spinOption.frame = true;
  for (const auto part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
    // The arrow sits in the middle of its button, away from the button's edges.
    const QRect button = upDown->style()->subControlRect(QStyle::CC_SpinBox, &spinOption, part, upDown);
    EXPECT_GE(darkPixels(upDown, button.adjusted(3, 2, -3, -2)), 2) << "an up-down button shows no arrow";
  }

  TsuiCheckBox* box = frmOptions->cboxStopTime;
  QStyleOptionButton boxOption;
  boxOption.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &boxOption, box);
  const QImage shot = box->grab().toImage();
  int white = 0;
  for (int y = indicator.top(); y <= indicator.bottom(); ++y)
    for (int x = indicator.left(); x <= indicator.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      white += qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225;
    }
  EXPECT_GE(white, 4) << "a ticked check box shows no tick";
  frmOptions->Close();
}

TEST_F(WindowLooksTest, RecordListCentresEveryHeaderButFormat) {
  const QTreeWidget* list = frmMain->lvRecordList;
  for (int c = 0; c < list->columnCount(); ++c) {
    const QVariant a = list->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
    const Qt::Alignment shown =
        a.isValid() && a.toInt() != 0 ? Qt::Alignment(a.toInt()) : list->header()->defaultAlignment();
    EXPECT_EQ(shown & Qt::AlignHorizontal_Mask, c == 0 ? Qt::AlignLeft : Qt::AlignHCenter)
        << list->headerItem()->text(c).toStdString();
  }
}

}  // namespace
