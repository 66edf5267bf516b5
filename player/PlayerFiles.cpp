#include "player/Player.h"

#include <cerrno>

#include "base/Desktop.h"
#include "base/GlobeVar.h"
#include "platform/Application.h"
#include "platform/FileName.h"
#include "player/PlayList.h"

// ---- file operations -------------------------------------------------------------

void TfrmPlayer::GetRowInfo(QTreeWidgetItem* Item, QString& Format, int& State) const {
  Format = Item->text(kFormat);
  State = BlankCount(Item->text(kDuration));
}

void TfrmPlayer::popMenuConvertPopup() {
  QTreeWidgetItem* item = SelectedRow();
  const QList<QAction*> all{muConverttoWAV, muConverttoOGG, muConverttoWMA, muCancelConvertion,
                            muMail,         muRename,       muDelete};
  if (!item) {
    for (QAction* a : all) a->setEnabled(false);
    return;
  }
  FSelectedFile = RowPath(item);
  QString format;
  int state = 0;
  GetRowInfo(item, format, state);
  const bool convertFree = FConvertingIndex == -1;
  for (QAction* a : {muConverttoWAV, muConverttoOGG, muConverttoWMA}) a->setEnabled(convertFree);
  muCancelConvertion->setEnabled(state == psConverting);
  // The row that plays or converts keeps its file whatever state its blanks show.
  const bool editable = state == psIdle && !IsBusyRow(item);
  muRename->setEnabled(editable);
  muDelete->setEnabled(editable);
  muMail->setEnabled(true);
  if (format == QLatin1String("WAV")) muConverttoWAV->setEnabled(false);
  if (format == QLatin1String("OGG")) muConverttoOGG->setEnabled(false);
  if (format == QLatin1String("WMA")) muConverttoWMA->setEnabled(false);
}

void TfrmPlayer::BeginRename() {
  if (QTreeWidgetItem* item = SelectedRow()) lvPlayList->editItem(item, 0);
}

bool TfrmPlayer::lvPlayListEditing(QTreeWidgetItem* Item) {
  if (IsBusyRow(Item)) return false;
  QTreeWidgetItem* selected = SelectedRow();
  if (!selected) return true;
  const int state = BlankCount(selected->text(kDuration));
  return state != psPlaying && state != psConverting && !IsBusyRow(selected);
}

void TfrmPlayer::lvPlayListEdited(QTreeWidgetItem* Item, QString& S) {
  const QString name = RowName(Item);
  const QString shown = Item->text(kCaption);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot >= 0 ? name.mid(dot) : QString();
  const int typedDot = S.lastIndexOf(QLatin1Char('.'));
  const QString base = typedDot >= 0 ? S.left(typedDot) : S;
  S = base + ext;
  if (S == shown) return;
  // A refused rename leaves the row naming the file it still lists.
  QString why;
  if (base.isEmpty()) {
    // Nothing but the extension: a name file browsers hide.
    why = QStringLiteral("a file name cannot be empty");
  } else if (S.contains(QLatin1Char('/'))) {
    why = QStringLiteral("a file name cannot hold \"/\"");
  } else if (const int error = RenameFile(FFolderPath + name, FFolderPath + S)) {
    why = error == EEXIST ? QStringLiteral("a file of that name exists") : SystemErrorText(error);
  }
  if (why.isEmpty()) {
    Item->setData(kCaption, kFileNameRole, S);
    return;
  }
  const QString typed = S;
  S = shown;
  ShowMessage(QStringLiteral("Cannot rename to %1: %2.").arg(typed, why), QMessageBox::Warning);
}

void TfrmPlayer::RemoveRow(QTreeWidgetItem* item) {
  delete item;
  FindTrackedRows();
}

void TfrmPlayer::DeleteSelectedFile() {
  QTreeWidgetItem* item = SelectedRow();
  if (!item) return;
  DeleteFile(RowPath(item));
  RemoveRow(item);
}

void TfrmPlayer::MailSelectedFile() {
  QTreeWidgetItem* item = SelectedRow();
  if (!item) return;
  MailFile(Application() ? Application()->Handle() : Handle(), RowPath(item));
}
