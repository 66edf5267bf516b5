#include "platform/skin/FileViews.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace {

QString WithSlash(QString s) {
  if (!s.trimmed().isEmpty() && !s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
  return s;
}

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
    if (item && view_->OnEdited) view_->OnEdited(item, s);
    model->setData(index, s, Qt::EditRole);
  }

 private:
  TPlayListView* view_;
};

}  // namespace

// ---- the folder tree --------------------------------------------------------------

TShellTreeView::TShellTreeView(QWidget* parent) : QTreeView(parent) {
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QStringLiteral("/"));
  setModel(model_);
  setRootIndex(model_->index(QStringLiteral("/")));
  for (int c = 1; c < model_->columnCount(); ++c) hideColumn(c);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setIndentation(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QString TShellTreeView::Path() const {
  const QModelIndex i = currentIndex();
  if (!i.isValid()) return QString();
  return WithSlash(model_->filePath(i));
}

bool TShellTreeView::setPath(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  if (p.isEmpty() || !QFileInfo(p).isDir()) return false;
  const QModelIndex i = model_->index(p);
  if (!i.isValid()) return false;
  for (QModelIndex up = i.parent(); up.isValid(); up = up.parent()) expand(up);
  setCurrentIndex(i);
  scrollTo(i);
  // The model reads folders in the background: scroll again once they are in.
  QTimer::singleShot(300, this, [this, p] {
    const QModelIndex again = model_->index(p);
    if (again.isValid() && again == currentIndex()) scrollTo(again, QAbstractItemView::PositionAtCenter);
  });
  return true;
}

void TShellTreeView::mousePressEvent(QMouseEvent* e) {
  const QModelIndex i = indexAt(e->position().toPoint());
  if (i.isValid() && i != currentIndex() && OnChanging && !OnChanging()) return;
  QTreeView::mousePressEvent(e);
}

void TShellTreeView::keyPressEvent(QKeyEvent* e) {
  static const int kMoves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
  if (std::find(std::begin(kMoves), std::end(kMoves), e->key()) != std::end(kMoves) && OnChanging && !OnChanging())
    return;
  QTreeView::keyPressEvent(e);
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
