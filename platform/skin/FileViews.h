#pragma once
// The file views of the skin kit: the folder tree and the play list whose
// captions can be edited in place.
#include <QHash>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

class QFileSystemModel;

// A model of the folders under "/", the drives included, as the folder trees show them.
QFileSystemModel* MakeFolderModel(QObject* parent);

// The folder tree: folders only, rooted at "/". A selection change can be refused.
class TShellTreeView : public QTreeView {
 public:
  explicit TShellTreeView(QWidget* parent = nullptr);
  // The selected folder, ending with "/"; empty when none.
  QString Path() const;
  // Selects the folder; false when it does not exist or the change is refused.
  // A folder whose name is not all text (FileNameText) is no node of the tree:
  // the tree then selects nothing and its path is that folder until a node is selected.
  bool setPath(const QString& path);
  QFileSystemModel* Model() const { return model_; }
  // Asked before the selected folder changes, however it comes; false refuses the change.
  std::function<bool()> OnChanging;

 private:
  QFileSystemModel* model_ = nullptr;
  QString held_;  // the path of a folder the tree cannot show
};

// The play list: a report list whose captions can be edited in place.
class TPlayListView : public QTreeWidget {
 public:
  explicit TPlayListView(QWidget* parent = nullptr);
  std::function<bool(QTreeWidgetItem*)> OnEditing;           // false refuses the edit, asked at its start and end
  std::function<void(QTreeWidgetItem*, QString&)> OnEdited;  // S may be changed
  std::function<void(QTreeWidgetItem*, QStyleOptionViewItem&)> OnCustomDrawItem;
  // The widest texts the column shows: where its width cannot hold them in the
  // list's font, the column grows as far as they need.
  void setColumnTexts(int column, const QStringList& texts);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void GrowColumns();
  QHash<int, QStringList> columnTexts_;
};
