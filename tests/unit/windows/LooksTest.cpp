// Every window under the program's theme, walked page by page: each caption of
// a button, check box, radio button, label or list column fits the room the
// style leaves it, each disabled control is drawn unlike its enabled self,
// File > Pause shows its check mark, and the record list centres the headers it
// should. Pictures of the windows go into the test artifacts folder.
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <cmath>
#include <map>

#include "base/Confirm.h"
#include "settings/Option.h"
#include "settings/PathSelect.h"
#include "settings/SetTime.h"
#include "tests/unit/windows/WindowsFixture.h"

using testing_support::ArtifactsFolder;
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
    if (l->indent() > 0) room.setLeft(room.left() + l->indent());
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
    for (const QString& f : CaptionsThatDoNotFit(window)) problems << picture + QStringLiteral(": ") + f;
    for (const QString& f : DisabledThatLookEnabled(window, &disabledSeen))
      problems << picture + QStringLiteral(": ") + f;
    EXPECT_TRUE(window->grab().save(ArtifactsFolder() + QLatin1Char('/') + picture + QStringLiteral(".png")));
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

  QStringList problems;
  int disabledSeen = 0;
};

TEST_F(WindowLooksTest, EveryCaptionFitsAndEveryDisabledControlLooksIt) {
  ShowMain();
  frmMain->btnRecordClick();  // Record and Play are switched off while it records
  fakes::Last().recorder->DeliverBlock();
  frmMain->tmSizeTimer();
  Look(frmMain, QStringLiteral("main-window"));
  frmMain->btnStopClick();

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

  frmPlayer->Show();
  ASSERT_TRUE(WaitUntil([] { return !frmPlayer->Listing(); }, 5000));
  Look(frmPlayer, QStringLiteral("player-window"));
  frmPlayer->Close();

  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  // The walk met the rows the hotkey, auto-stop and entry-editor rules switch off.
  EXPECT_GE(disabledSeen, 20);
}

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
