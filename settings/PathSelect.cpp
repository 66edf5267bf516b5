#include "settings/PathSelect.h"

#include <QFileSystemModel>
#include <QTreeView>

#include "platform/skin/FileViews.h"
#include "platform/skin/SkinWindow.h"

TfrmPathSelect* frmPathSelect = nullptr;

TfrmPathSelect::TfrmPathSelect(QWidget* parent) : TForm(parent) {
  suiForm1 = MakeSkinFrame(this, QStringLiteral("Path Select"), 317, 363);
  setupUi(suiForm1->ClientArea());
  model_ = MakeFolderModel(this);
  ShellTreeView1->setModel(model_);
  ShellTreeView1->setRootIndex(model_->index(QStringLiteral("/")));
  for (int c = 1; c < model_->columnCount(); ++c) ShellTreeView1->hideColumn(c);
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

QString TfrmPathSelect::Path() const {
  const QModelIndex i = ShellTreeView1->currentIndex();
  return i.isValid() ? model_->filePath(i) : QStringLiteral("/");
}

void TfrmPathSelect::setPath(const QString& Folder) {
  const QModelIndex i = model_->index(Folder);
  if (!i.isValid()) return;
  ShellTreeView1->setCurrentIndex(i);
  ShellTreeView1->scrollTo(i);
}

void TfrmPathSelect::btnOkClick() {
  QString path = Path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  SetSelectedPath(path + QLatin1Char('/'));
  chosen_ = true;
  Close();
}

void TfrmPathSelect::btnCancelClick() {
  SetSelectedPath(QString());
  Close();
}

void TfrmPathSelect::FormClose() {
  // The title bar's Close is a Cancel too: no folder is taken from an earlier use.
  if (!chosen_) SetSelectedPath(QString());
}
