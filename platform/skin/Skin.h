#pragma once
// The skin kit: Qt widgets with the behaviour the windows rely on.
//  - TsuiTrackBar raises Change only when its position really changes; a
//    left click in its groove moves the handle there, as a drag would.
//  - TsuiCheckBox raises Click when Checked changes, by the user or from code,
//    and only on a real change.
//  - TsuiRadioButton: becoming checked unchecks the others of its GroupIndex
//    under the same parent and raises Click; being unchecked raises nothing;
//    a click on a checked one changes nothing.
//  - TsuiFileTheme loads the theme file (a Qt style sheet).
//  - Every message box wears the frame the windows wear (FrameMessageBoxes).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

class QLabel;
class QToolButton;
class QFontMetrics;

class TsuiTrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TsuiTrackBar(QWidget* parent = nullptr);
  int Position() const { return value(); }
  void setPosition(int p) { setValue(p); }
 signals:
  void Change();   // position changed
  void Enter();    // the bar got the focus
  void MouseUp();  // a mouse button was released over the bar
 protected:
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

class TsuiCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TsuiCheckBox(QWidget* parent = nullptr);
  bool Checked() const { return isChecked(); }
  void setCheckedState(bool c) { setChecked(c); }
 signals:
  void Click();
};

class TsuiRadioButton : public QRadioButton {
  Q_OBJECT
  Q_PROPERTY(int GroupIndex READ GroupIndex WRITE setGroupIndex)
 public:
  explicit TsuiRadioButton(QWidget* parent = nullptr);
  bool Checked() const { return isChecked(); }
  int GroupIndex() const { return groupIndex_; }
  void setGroupIndex(int g) { groupIndex_ = g; }
 signals:
  void Click();

 protected:
  void nextCheckState() override;

 private:
  void onToggled(bool on);
  int groupIndex_ = 0;
};

// A drop-down list: ItemIndex set from code raises nothing; Change is the user's pick.
class TsuiComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TsuiComboBox(QWidget* parent = nullptr);
  int ItemIndex() const { return currentIndex(); }
  void setItemIndex(int i) { setCurrentIndex(i); }
 signals:
  void Change();

 protected:
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool restyled_ = false;
  bool refonted_ = false;
};

class TsuiButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TsuiButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

class TsuiEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TsuiEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TsuiMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TsuiMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

// The date picker: where its design width cannot hold the widest date of the
// coming year in its format and font, it grows as far as that date needs,
// keeping its right edge.
class TDateTimePicker : public QDateEdit {
 public:
  explicit TDateTimePicker(QWidget* parent = nullptr) : QDateEdit(parent) {}
  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void Grow();
};

// Radio buttons in columns; ItemIndex -1 = none.
class TsuiRadioGroup : public QGroupBox {
  Q_OBJECT
  // For layouts: the items, their column count and the chosen item, in any order.
  Q_PROPERTY(QStringList Items READ Items WRITE setItemList)
  Q_PROPERTY(int Columns READ Columns WRITE setColumns)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
 public:
  explicit TsuiRadioGroup(QWidget* parent = nullptr);
  void setItems(const QStringList& items, int columns);
  int ItemIndex() const;
  void setItemIndex(int i);
  QStringList Items() const { return items_; }
  void setItemList(const QStringList& items);
  int Columns() const { return columns_; }
  void setColumns(int columns);
 signals:
  void Click();

 private:
  QStringList items_;
  QList<QRadioButton*> buttons_;
  int columns_ = 1;
  int wantedIndex_ = -1;
};

// Pages: ActivePage is a sheet widget; a sheet's tab can be hidden.
class TsuiPageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TsuiPageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}
  QWidget* ActivePage() const { return currentWidget(); }
  void setActivePage(QWidget* sheet) { setCurrentWidget(sheet); }
  void setTabVisibleFor(QWidget* sheet, bool visible) { setTabVisible(indexOf(sheet), visible); }
};

// A picture stretched over the panel.
class TsuiImagePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TsuiImagePanel(QWidget* parent = nullptr) : QWidget(parent) {}
  void setPicture(const QPixmap& p) {
    picture_ = p;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap picture_;
};

// The skinned frame: it makes its window frameless and draws the title bar with
// the caption, a close button (and, where asked, a maximise button), rounded
// corners and a 1-pixel border; dragging the title bar moves the window.
// Content goes into ClientArea().
class TsuiForm : public QWidget {
  Q_OBJECT
 public:
  explicit TsuiForm(QWidget* parent = nullptr);
  void setCaption(const QString& caption);
  QString Caption() const;
  void setColor(const QColor& c) {
    color_ = c;
    update();
  }
  void setBorderColor(const QColor& c) {
    borderColor_ = c;
    update();
  }
  void setRoundCorner(int r) {
    round_ = r;
    applyMask();
  }
  void setMaximizeButton(bool on);
  void setMenuBar(QWidget* menuBar);
  QWidget* ClientArea() const { return client_; }
  static constexpr int TitleHeight = 26;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void applyMask();
  QWidget* title_ = nullptr;
  QLabel* caption_ = nullptr;
  QToolButton* close_ = nullptr;
  QToolButton* maximize_ = nullptr;
  QWidget* menuHolder_ = nullptr;
  QWidget* client_ = nullptr;
  QColor color_{0xD3, 0xDC, 0xF0};
  QColor borderColor_{Qt::gray};
  int round_ = 13;
  QPoint dragOffset_;
  bool dragging_ = false;
};

// The theme every skinned component follows: a style sheet file. A file that is
// missing loads nothing, silently; one that cannot be read, or that holds no
// theme (no style sheet Qt takes, or not one rule), raises. In each of these
// cases the windows go on in their plain look.
//
// Every window takes the theme as its own style sheet when it is first polished
// (shown, or polished as a whole), and a window shown already takes it at once.
// Qt's style sheet style costs per widget: a window kept hidden, as most are
// at start, costs none of it until it opens. A window with a parent (a menu, a
// drop-down list, a dialog of a window) follows its parent's sheet.
class TsuiFileTheme {
 public:
  void setThemeFile(const QString& path);
  QString ThemeFile() const { return file_; }
  // The style sheet loaded last; empty before one is loaded.
  static QString Sheet();

 private:
  QString file_;
};

// From the call on, every message box the program shows (QMessageBox, however
// it is made) wears the skin's frame: frameless, the title bar with its caption
// (the application title when it has none of its own) and a close button, an
// icon of its kind (information when it was given none, a question when it asks
// Yes or No) and buttons without pictures, like the windows' buttons.
void FrameMessageBoxes();

// ---- What the main window needs beside the components above -----------------

// Decodes a JPEG picture (libjpeg); a null image when the data is no JPEG.
QImage DecodeJpeg(const QByteArray& data);

// The skinned main menu: a menu bar of the frame's height whose items are
// drawn with the images of an image list, each item 21 pixels high.
class TsuiMainMenu : public QMenuBar {
  Q_OBJECT
 public:
  explicit TsuiMainMenu(QWidget* parent = nullptr);
  static constexpr int BarHeight = 22;
  static constexpr int ItemHeight = 21;
};

// Pictures by index, as the tool bar, the menus and the list rows use them.
class TImageList {
 public:
  void Add(const QPixmap& p) { images_ << p; }
  int Count() const { return int(images_.size()); }
  QPixmap Image(int index) const { return index >= 0 && index < Count() ? images_[index] : QPixmap(); }
  QIcon Icon(int index) const;

 private:
  QList<QPixmap> images_;
};

// A status bar of fixed-width panels, the last one taking what is left.
class TStatusBar : public QFrame {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent = nullptr);
  void setPanels(const QList<int>& widths, const QList<Qt::Alignment>& alignments = {});
  int PanelCount() const { return int(panels_.size()); }
  QString PanelText(int i) const;
  void setPanelText(int i, const QString& text);
  // A path shortened in the middle to the room the panel leaves its text; the
  // whole path where it fits.
  void setPanelPath(int i, const QString& path);
  int PanelWidth(int i) const;

 private:
  QList<QLabel*> panels_;
};

// The path shortened in the middle ("/home/.../file.wav") so that it fits
// into width pixels of the font; unchanged when it fits.
QString MinimizeName(const QString& path, const QFontMetrics& metrics, int width);
