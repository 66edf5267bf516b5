#include "Skin.h"

#include <QApplication>
#include <QBitmap>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/Exception.h"

#include <QFontMetrics>
#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

TsuiTrackBar::TsuiTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  connect(this, &QSlider::valueChanged, this, &TsuiTrackBar::Change);
}

void TsuiTrackBar::focusInEvent(QFocusEvent* e) {
  QSlider::focusInEvent(e);
  emit Enter();
}

void TsuiTrackBar::mousePressEvent(QMouseEvent* e) {
  // A left click beside the handle puts it under the mouse, as a drag there
  // would; the press then takes the handle, so a drag goes on from there.
  if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton && maximum() > minimum()) {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QPoint at = e->position().toPoint();
    if (style()->hitTestComplexControl(QStyle::CC_Slider, &opt, at, this) != QStyle::SC_SliderHandle) {
      const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
      const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
      const bool horizontal = orientation() == Qt::Horizontal;
      const int length = horizontal ? handle.width() : handle.height();
      const int start = horizontal ? groove.left() : groove.top();
      const int span = (horizontal ? groove.width() : groove.height()) - length;
      const int offset = (horizontal ? at.x() : at.y()) - length / 2 - start;
      setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span, opt.upsideDown));
    }
  }
  QSlider::mousePressEvent(e);
}

void TsuiTrackBar::mouseReleaseEvent(QMouseEvent* e) {
  QSlider::mouseReleaseEvent(e);
  emit MouseUp();
}

TsuiCheckBox::TsuiCheckBox(QWidget* parent) : QCheckBox(parent) {
  connect(this, &QCheckBox::toggled, this, &TsuiCheckBox::Click);
}

TsuiRadioButton::TsuiRadioButton(QWidget* parent) : QRadioButton(parent) {
  setAutoExclusive(false);
  connect(this, &QRadioButton::toggled, this, &TsuiRadioButton::onToggled);
}

void TsuiRadioButton::nextCheckState() {
  if (!isChecked()) setChecked(true);
}

void TsuiRadioButton::onToggled(bool on) {
  if (!on) return;
  if (QWidget* p = parentWidget()) {
    for (TsuiRadioButton* other : p->findChildren<TsuiRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
      if (other != this && other->GroupIndex() == groupIndex_ && other->isChecked()) other->setChecked(false);
  }
  emit Click();
}

TsuiComboBox::TsuiComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, [this](int) { emit Change(); });
}

// Qt makes a combo box's popup list on every restyle or font change, and a window's widgets are restyled
// each time a page of it moves under a tab stack. While the window is hidden only the last change of each
// counts: it is handled when the box is polished or shown with its window.
void TsuiComboBox::changeEvent(QEvent* e) {
  if ((e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) && !window()->isVisible()) {
    (e->type() == QEvent::StyleChange ? restyled_ : refonted_) = true;
    return;
  }
  QComboBox::changeEvent(e);
}

bool TsuiComboBox::event(QEvent* e) {
  const bool handled = QComboBox::event(e);
  if ((e->type() == QEvent::Polish || e->type() == QEvent::Show) && window()->isVisible()) {
    for (auto [pending, type] :
         {std::pair{&restyled_, QEvent::StyleChange}, std::pair{&refonted_, QEvent::FontChange}}) {
      if (!*pending) continue;
      *pending = false;
      QEvent change(type);
      QComboBox::changeEvent(&change);
    }
  }
  return handled;
}

QSize TDateTimePicker::sizeHint() const {
  // As the date edit measures its texts, with the widest date in place of its range's ends.
  const QFontMetrics fm = fontMetrics();
  const QDate today = QDate::currentDate();
  int widest = 0;
  for (QDate d = today; d < today.addYears(1); d = d.addDays(1))
    widest = std::max(widest, fm.horizontalAdvance(locale().toString(d, displayFormat()) + QLatin1Char(' ')));
  const QSize text(widest + 2, QDateEdit::sizeHint().height());  // and the cursor's room
  QSize hint;
  if (calendarPopup()) {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    hint = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
  } else {
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    hint = style()->sizeFromContents(QStyle::CT_SpinBox, &opt, text, this);
  }
  return hint.expandedTo(QDateEdit::sizeHint());
}

void TDateTimePicker::changeEvent(QEvent* e) {
  QDateEdit::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) Grow();
}

void TDateTimePicker::showEvent(QShowEvent* e) {
  QDateEdit::showEvent(e);
  Grow();
}

void TDateTimePicker::Grow() {
  const int need = sizeHint().width();
  if (width() < need) setGeometry(geometry().right() + 1 - need, y(), need, height());
}

TsuiRadioGroup::TsuiRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TsuiRadioGroup::setItemList(const QStringList& items) {
  const int wanted = wantedIndex_;
  setItems(items, columns_);
  if (wanted >= 0) setItemIndex(wanted);
}

void TsuiRadioGroup::setColumns(int columns) {
  columns_ = columns < 1 ? 1 : columns;
  if (!items_.isEmpty()) setItemList(items_);
}

void TsuiRadioGroup::setItems(const QStringList& items, int columns) {
  columns_ = columns < 1 ? 1 : columns;
  qDeleteAll(buttons_);
  buttons_.clear();
  items_ = items;
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (!grid) {
    grid = new QGridLayout(this);
    // The items stand in the middle of what the frame and its title leave them,
    // which without the theme is little.
    grid->setContentsMargins(8, 0, 8, 0);
  }
  if (columns < 1) columns = 1;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    buttons_ << b;
    grid->addWidget(b, i / columns, i % columns);
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) emit Click();
    });
  }
}

int TsuiRadioGroup::ItemIndex() const {
  for (int i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->isChecked()) return i;
  return -1;
}

void TsuiRadioGroup::setItemIndex(int i) {
  wantedIndex_ = i;
  if (i >= 0 && i < buttons_.size()) {
    buttons_[i]->setChecked(true);
  } else {
    for (QRadioButton* b : buttons_) {
      b->setAutoExclusive(false);
      b->setChecked(false);
      b->setAutoExclusive(true);
    }
  }
}

void TsuiImagePanel::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(rect(), picture_);
}

TsuiForm::TsuiForm(QWidget* parent) : QWidget(parent) {
  if (QWidget* w = window()) w->setWindowFlag(Qt::FramelessWindowHint, true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(1, 1, 1, 1);
  v->setSpacing(0);

  title_ = new QWidget(this);
  title_->setObjectName(QStringLiteral("suiTitleBar"));
  title_->setFixedHeight(TitleHeight);
  auto* h = new QHBoxLayout(title_);
  h->setContentsMargins(10, 0, 4, 0);
  caption_ = new QLabel(title_);
  caption_->setObjectName(QStringLiteral("suiCaption"));
  QFont f = caption_->font();
  f.setBold(true);
  caption_->setFont(f);
  h->addWidget(caption_, 1);
  maximize_ = new QToolButton(title_);
  maximize_->setObjectName(QStringLiteral("suiMaximize"));
  maximize_->setText(QStringLiteral("\u25A1"));
  maximize_->setAutoRaise(true);
  maximize_->hide();
  connect(maximize_, &QToolButton::clicked, this, [this] {
    QWidget* w = window();
    w->isMaximized() ? w->showNormal() : w->showMaximized();
  });
  h->addWidget(maximize_);
  close_ = new QToolButton(title_);
  close_->setObjectName(QStringLiteral("suiClose"));
  close_->setText(QStringLiteral("\u2715"));
  close_->setAutoRaise(true);
  close_->setToolTip(tr("Close"));
  connect(close_, &QToolButton::clicked, this, [this] { window()->close(); });
  h->addWidget(close_);
  v->addWidget(title_);

  menuHolder_ = new QWidget(this);
  auto* mh = new QVBoxLayout(menuHolder_);
  mh->setContentsMargins(0, 0, 0, 0);
  menuHolder_->hide();
  v->addWidget(menuHolder_);

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("suiClient"));
  v->addWidget(client_, 1);

  title_->installEventFilter(this);
  caption_->installEventFilter(this);
}

void TsuiForm::setCaption(const QString& caption) {
  caption_->setText(caption);
  if (QWidget* w = window()) w->setWindowTitle(caption);
}

QString TsuiForm::Caption() const { return caption_->text(); }

void TsuiForm::setMaximizeButton(bool on) { maximize_->setVisible(on); }

void TsuiForm::setMenuBar(QWidget* menuBar) {
  menuBar->setParent(menuHolder_);
  menuHolder_->layout()->addWidget(menuBar);
  menuHolder_->show();
}

void TsuiForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), round_, round_);
  p.fillPath(path, color_);
  QLinearGradient g(0, 0, 0, TitleHeight);
  g.setColorAt(0, color_.lighter(112));
  g.setColorAt(1, color_.darker(108));
  QPainterPath titlePath;
  titlePath.addRect(QRectF(0, 0, width(), TitleHeight));
  p.fillPath(path.intersected(titlePath), g);
  p.setPen(QPen(borderColor_, 1));
  p.drawPath(path);
}

void TsuiForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyMask();
}

void TsuiForm::applyMask() {
  QWidget* w = window();
  if (!w || w != parentWidget() || round_ <= 0) return;
  QBitmap mask(w->size());
  mask.fill(Qt::color0);
  QPainter p(&mask);
  p.setBrush(Qt::color1);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRect(QPoint(0, 0), w->size()), round_, round_);
  w->setMask(mask);
}

bool TsuiForm::eventFilter(QObject* o, QEvent* e) {
  if (o == title_ || o == caption_) {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = m->globalPosition().toPoint() - window()->frameGeometry().topLeft();
        return true;
      }
    } else if (e->type() == QEvent::MouseMove && dragging_) {
      auto* m = static_cast<QMouseEvent*>(e);
      window()->move(m->globalPosition().toPoint() - dragOffset_);
      return true;
    } else if (e->type() == QEvent::MouseButtonRelease) {
      dragging_ = false;
    }
  }
  return QWidget::eventFilter(o, e);
}

namespace {

TsuiForm* FrameOf(const QWidget* box) {
  return box->findChild<TsuiForm*>(QStringLiteral("suiMessageFrame"), Qt::FindDirectChildrenOnly);
}

QString CaptionFor(const QMessageBox* box) {
  return box->windowTitle().isEmpty() ? QApplication::applicationDisplayName() : box->windowTitle();
}

bool AsksYesOrNo(const QMessageBox* box) {
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QMessageBox::YesRole || box->buttonRole(b) == QMessageBox::NoRole) return true;
  return false;
}

// Gives each message box the frame as the box is first polished (before it is
// shown; its window is made already, so the frame hint goes to it directly),
// and its buttons as it is shown, when the box has added the ones it adds itself.
class MessageBoxFramer : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::Resize && type != QEvent::WindowTitleChange)
      return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box) return false;
    if (type == QEvent::Polish) {
      Frame(box);
    } else if (TsuiForm* frame = FrameOf(box)) {
      if (type == QEvent::Show) Finish(box, frame);
      if (type == QEvent::Resize) frame->setGeometry(box->rect());
      if (type == QEvent::WindowTitleChange) frame->setCaption(CaptionFor(box));
    }
    return false;
  }

 private:
  static void Frame(QMessageBox* box) {
    if (FrameOf(box)) return;
    box->overrideWindowFlags(box->windowFlags() | Qt::FramelessWindowHint);
    if (QWindow* handle = box->windowHandle()) handle->setFlags(box->windowFlags());
    auto* frame = new TsuiForm(box);
    frame->setObjectName(QStringLiteral("suiMessageFrame"));
    frame->setCaption(CaptionFor(box));
    frame->setGeometry(box->rect());
    frame->lower();
    // The box lays its icon, text and buttons out below the title bar, inside the border.
    box->setContentsMargins(1, TsuiForm::TitleHeight + 1, 1, 1);
    if (box->icon() == QMessageBox::NoIcon && box->iconPixmap().isNull())
      box->setIcon(AsksYesOrNo(box) ? QMessageBox::Question : QMessageBox::Information);
  }

  static void Finish(QMessageBox* box, TsuiForm* frame) {
    if (box->buttons().isEmpty()) box->addButton(QMessageBox::Ok);  // as the box would at its show
    for (QAbstractButton* b : box->buttons()) {
      b->setIcon(QIcon());
      b->setMinimumSize(80, 23);  // the size of the windows' own buttons
    }
    // The box takes its width from what it lays out: the button row asks for
    // the room the title bar's caption and close button need.
    if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
      frame->ensurePolished();
      const QMargins grid = box->layout() ? box->layout()->contentsMargins() : QMargins();
      buttons->setMinimumWidth(frame->minimumSizeHint().width() - 2 - grid.left() - grid.right());
    }
  }
};

}  // namespace

void FrameMessageBoxes() {
  static QPointer<MessageBoxFramer> framer;
  if (framer) return;
  framer = new MessageBoxFramer(qApp);
  qApp->installEventFilter(framer);
}

namespace {

// The loaded theme, and the filter that hands it to each window as the window
// is first polished. Only windows of their own take it: a window with a parent
// (a dialog of a window) follows its parent's sheet, and takes it with the
// parent even when polished before it; so do menus, drop-down lists and tool
// tips, which are polished before they are given their parent.
class ThemeKeeper : public QObject {
 public:
  using QObject::QObject;
  QString sheet;

  void Give(QWidget* window) const {
    const Qt::WindowType type = window->windowType();
    if (window->parentWidget() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
        window->styleSheet() == sheet)
      return;
    window->setStyleSheet(sheet);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && !sheet.isEmpty()) Give(w);
    }
    return false;
  }
};

QPointer<ThemeKeeper> keeper;

// Puts the sheet in force: windows polished already take it now (those with a
// sheet have the last theme: no other sheet is set on a window), the others
// when they are polished. An empty sheet is the plain look.
void UseSheet(const QString& sheet) {
  if (!keeper) {
    if (sheet.isEmpty()) return;
    keeper = new ThemeKeeper(qApp);
    qApp->installEventFilter(keeper);
  }
  keeper->sheet = sheet;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->testAttribute(Qt::WA_WState_Polished) || !w->styleSheet().isEmpty()) keeper->Give(w);
}

// Qt's style sheet parser says no only in a warning, as the sheet is first used.
bool sheetRefused = false;
QtMessageHandler otherHandler = nullptr;
void WatchSheetWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not parse"))) {
    sheetRefused = true;
    return;
  }
  if (otherHandler) otherHandler(type, context, message);
}

bool QtTakesSheet(const QString& sheet) {
  QWidget holder;  // not a window: the theme keeper leaves the probe its own sheet
  auto* probe = new QWidget(&holder);
  sheetRefused = false;
  otherHandler = qInstallMessageHandler(WatchSheetWarnings);
  probe->setStyleSheet(sheet);
  probe->ensurePolished();
  qInstallMessageHandler(otherHandler);
  return !sheetRefused;
}

// The theme a file holds: UTF-8 text that Qt takes as a style sheet, with at
// least one rule; an empty text when it holds none.
QString ThemeIn(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString sheet = utf8(bytes);
  if (utf8.hasError() || sheet.contains(QChar(0))) return {};
  static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                           QRegularExpression::DotMatchesEverythingOption);
  if (!QString(sheet).remove(comments).contains(QLatin1Char('{'))) return {};
  return QtTakesSheet(sheet) ? sheet : QString();
}

}  // namespace

void TsuiFileTheme::setThemeFile(const QString& path) {
  file_ = path;
  QFileInfo info(path);
  if (!info.exists()) return UseSheet({});  // no theme: the plain look, silently
  QFile f(path);
  if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
    UseSheet({});
    throw Exception(QStringLiteral("Cannot load the theme file %1").arg(path));
  }
  const QString sheet = ThemeIn(f.readAll());
  UseSheet(sheet);
  if (sheet.isEmpty()) throw Exception(QStringLiteral("The file %1 holds no theme").arg(path));
}

QString TsuiFileTheme::Sheet() { return keeper ? keeper->sheet : QString(); }

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}
}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
  if (data.isEmpty()) return {};
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  QImage image;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return {};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return image;
}

TsuiMainMenu::TsuiMainMenu(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("suiMainMenu"));
  setNativeMenuBar(false);
  setFixedHeight(BarHeight);
}

QIcon TImageList::Icon(int index) const {
  QPixmap p = Image(index);
  if (p.isNull()) return {};
  QIcon icon(p);
  // Disabled commands show their picture faded rather than the style's grey.
  QImage faded = p.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < faded.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
    for (int x = 0; x < faded.width(); ++x) {
      const int g = qGray(line[x]);
      line[x] = qRgba((g + 255) / 2, (g + 255) / 2, (g + 255) / 2, qAlpha(line[x]) / 2);
    }
  }
  icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
  return icon;
}

TStatusBar::TStatusBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("StatusBar"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(2, 1, 2, 1);
  h->setSpacing(2);
}

void TStatusBar::setPanels(const QList<int>& widths, const QList<Qt::Alignment>& alignments) {
  qDeleteAll(panels_);
  panels_.clear();
  auto* h = static_cast<QHBoxLayout*>(layout());
  for (int i = 0; i < widths.size(); ++i) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment((i < alignments.size() ? alignments[i] : Qt::AlignLeft) | Qt::AlignVCenter);
    if (i + 1 < widths.size())
      l->setFixedWidth(widths[i]);
    else
      l->setMinimumWidth(0);
    h->addWidget(l, i + 1 < widths.size() ? 0 : 1);
    panels_ << l;
  }
}

QString TStatusBar::PanelText(int i) const { return i >= 0 && i < PanelCount() ? panels_[i]->text() : QString(); }

void TStatusBar::setPanelText(int i, const QString& text) {
  if (i >= 0 && i < PanelCount()) panels_[i]->setText(text);
}

void TStatusBar::setPanelPath(int i, const QString& path) {
  if (i < 0 || i >= PanelCount()) return;
  QLabel* panel = panels_[i];
  panel->ensurePolished();  // the theme's frame and padding take their share of the width
  // A framed panel keeps half an "x" between its frame and its text.
  const QFontMetrics fm = panel->fontMetrics();
  const int indent = panel->indent() >= 0      ? panel->indent()
                     : panel->frameWidth() > 0 ? fm.horizontalAdvance('x') / 2
                                               : 0;
  panel->setText(MinimizeName(path, fm, panel->contentsRect().width() - 2 * panel->margin() - indent));
}

int TStatusBar::PanelWidth(int i) const {
  if (i < 0 || i >= PanelCount()) return 0;
  return panels_[i]->maximumWidth() < QWIDGETSIZE_MAX ? panels_[i]->maximumWidth() : panels_[i]->width();
}

QString MinimizeName(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  // Drop folders after the first, leaving "..." in their place, then cut the rest.
  QStringList parts = path.split(QLatin1Char('/'));
  const bool rooted = path.startsWith(QLatin1Char('/'));
  const int first = rooted ? 1 : 0;
  while (parts.size() - first > 2) {
    parts.removeAt(first + 1);
    QStringList shown = parts;
    shown.insert(first + 1, QStringLiteral("..."));
    const QString s = shown.join(QLatin1Char('/'));
    if (metrics.horizontalAdvance(s) <= width) return s;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}
