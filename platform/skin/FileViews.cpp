#include "platform/skin/FileViews.h"

#include <QAbstractFileIconProvider>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/FileName.h"
#include "platform/System.h"

namespace {

// The row painting hook of the list: the background by the row's state.
class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(TPlayListView* view) : QStyledItemDelegate(view), view_(view) {}
  // The theme paints no item background of its own, so the row colour is laid first.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    if (view_->OnCustomDrawItem) {
      if (QTreeWidgetItem* item = view_->topLevelItem(index.row())) view_->OnCustomDrawItem(item, o);
      if (!(option.state & QStyle::State_Selected)) painter->fillRect(option.rect, o.backgroundBrush);
    }
    QStyledItemDelegate::paint(painter, o, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return QStyledItemDelegate::setModelData(editor, model, index);
    QString s = edit->text();
    QTreeWidgetItem* item = view_->topLevelItem(index.row());
    // What refuses an edit's start refuses its end too: the row may have
    // begun to play meanwhile. The edit is then cancelled.
    if (item && view_->OnEditing && !view_->OnEditing(item)) return;
    if (item && view_->OnEdited) view_->OnEdited(item, s);
    model->setData(index, s, Qt::EditRole);
  }

 private:
  TPlayListView* view_;
};

// The tree's folder is its current index. Every change of it, by mouse, keys,
// type-ahead or code, asks the tree first; a refused change leaves both the
// current folder and the selection as they were. Expanding or collapsing a
// folder changes neither and is never asked about.
class ChangingSelectionModel : public QItemSelectionModel {
 public:
  ChangingSelectionModel(QAbstractItemModel* model, TShellTreeView* view)
      : QItemSelectionModel(model, view), view_(view) {}
  using QItemSelectionModel::select;
  void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override {
    if (index != currentIndex() && view_->OnChanging && !view_->OnChanging()) return;
    QItemSelectionModel::setCurrentIndex(index, command);
  }
  // Only the current folder is ever selected: what a refused change would have
  // selected besides it stays unselected.
  void select(const QItemSelection& selection, SelectionFlags command) override {
    if (command & (Select | Toggle)) {
      const QModelIndex current = currentIndex();
      for (const QModelIndex& i : selection.indexes())
        if (i.row() != current.row() || i.parent() != current.parent()) return;
    }
    QItemSelectionModel::select(selection, command);
  }

 private:
  TShellTreeView* view_;
};

// The trees list folders only, and every folder shows the folder picture. The
// model's own provider asks the MIME database about each entry, and the first
// question loads the whole database: milliseconds of every start, for the same
// picture.
class FolderIconProvider : public QAbstractFileIconProvider {
 public:
  using QAbstractFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    return icon(info.isRoot() ? Drive : info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    return info.isRoot() ? QStringLiteral("Drive") : info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
  }
};

}  // namespace

// ---- the folder tree --------------------------------------------------------------

QFileSystemModel* MakeFolderModel(QObject* parent) {
  auto* model = new QFileSystemModel(parent);
  static FolderIconProvider folderIcons;
  model->setIconProvider(&folderIcons);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath(QStringLiteral("/"));
  return model;
}

TShellTreeView::TShellTreeView(QWidget* parent) : QTreeView(parent) {
  model_ = MakeFolderModel(this);
  setModel(model_);
  setRootIndex(model_->index(QStringLiteral("/")));
  for (int c = 1; c < model_->columnCount(); ++c) hideColumn(c);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setIndentation(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
  QItemSelectionModel* plain = selectionModel();
  setSelectionModel(new ChangingSelectionModel(model_, this));
  delete plain;
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { held_.clear(); });
}

QString TShellTreeView::Path() const {
  if (!held_.isEmpty()) return held_;
  const QModelIndex i = currentIndex();
  if (!i.isValid()) return QString();
  return WithSlash(model_->filePath(i));
}

bool TShellTreeView::setPath(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  if (p.isEmpty()) return false;
  if (ShownFileName(p) != p) {
    // The model knows names only as text: a folder whose name is not is held
    // as the tree's path, with no node selected, until another is selected.
    if (!DirectoryExists(p)) return false;
    const QString folder = WithSlash(p);
    if (currentIndex().isValid()) {
      setCurrentIndex(QModelIndex());
      if (currentIndex().isValid()) return false;
    } else if (folder != held_ && OnChanging && !OnChanging()) {
      return false;
    }
    held_ = folder;
    return true;
  }
  if (!QFileInfo(p).isDir()) return false;
  const QModelIndex i = model_->index(p);
  if (!i.isValid()) return false;
  for (QModelIndex up = i.parent(); up.isValid(); up = up.parent()) expand(up);
  setCurrentIndex(i);
  if (currentIndex() != i) return false;
  scrollTo(i);
  // The model reads folders in the background: scroll again once they are in.
  QTimer::singleShot(300, this, [this, p] {
    const QModelIndex again = model_->index(p);
    if (again.isValid() && again == currentIndex()) scrollTo(again, QAbstractItemView::PositionAtCenter);
  });
  return true;
}

// ---- the play list view ---------------------------------------------------------

TPlayListView::TPlayListView(QWidget* parent) : QTreeWidget(parent) { setItemDelegate(new RowDelegate(this)); }

bool TPlayListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only the caption is edited, and only when the window allows it.
  if (trigger != QAbstractItemView::AllEditTriggers && trigger != QAbstractItemView::SelectedClicked &&
      trigger != QAbstractItemView::EditKeyPressed)
    return QTreeWidget::edit(index, trigger, event);
  if (index.column() != 0) return false;
  QTreeWidgetItem* item = topLevelItem(index.row());
  if (!item || (OnEditing && !OnEditing(item))) return false;
  return QTreeWidget::edit(index, trigger, event);
}

void TPlayListView::setColumnTexts(int column, const QStringList& texts) {
  columnTexts_[column] = texts;
  GrowColumns();
}

void TPlayListView::changeEvent(QEvent* e) {
  QTreeWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) GrowColumns();
}

void TPlayListView::showEvent(QShowEvent* e) {
  QTreeWidget::showEvent(e);
  GrowColumns();
}

void TPlayListView::GrowColumns() {
  // A cell keeps the focus frame's margin and a pixel on either side of its
  // text, and the theme may close it with a line on the right.
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
  const QFontMetrics fm = fontMetrics();
  for (auto it = columnTexts_.cbegin(); it != columnTexts_.cend(); ++it) {
    int need = 0;
    for (const QString& text : it.value()) need = std::max(need, fm.horizontalAdvance(text) + margin);
    if (columnWidth(it.key()) < need) setColumnWidth(it.key(), need);
  }
}
