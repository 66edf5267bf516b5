#include "player/Player.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <vector>

#include "base/Desktop.h"
#include "base/GlobeVar.h"
#include "base/Help.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/FileName.h"
#include "platform/FolderReader.h"
#include "platform/System.h"
#include "player/PlayList.h"

namespace {

// Folds only a..z to upper case; every other character compares by its code.
int CompareText(const QString& a, const QString& b) {
  const int n = int(std::min(a.size(), b.size()));
  for (int i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
    if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
    if (x != y) return int(x) - int(y);
  }
  return int(a.size()) - int(b.size());
}

}  // namespace

// ---- the list and the commands of the tool bar ---------------------------------

// A row that is no longer in the list designates nothing.
void TfrmPlayer::SetPlayingRow(QTreeWidgetItem* item) {
  FPlayingIndex = item ? lvPlayList->indexOfTopLevelItem(item) : -1;
  FPlayingRow = FPlayingIndex == -1 ? nullptr : item;
}

void TfrmPlayer::SetConvertingRow(QTreeWidgetItem* item) {
  FConvertingIndex = item ? lvPlayList->indexOfTopLevelItem(item) : -1;
  FConvertingRow = FConvertingIndex == -1 ? nullptr : item;
}

void TfrmPlayer::FindTrackedRows() {
  SetPlayingRow(FPlayingRow);
  SetConvertingRow(FConvertingRow);
}

QTreeWidgetItem* TfrmPlayer::SelectedRow() const {
  const QList<QTreeWidgetItem*> s = lvPlayList->selectedItems();
  return s.size() == 1 ? s.first() : nullptr;
}

void TfrmPlayer::SetRowState(QTreeWidgetItem* item, std::uint8_t state) {
  item->setText(kDuration, IndentText(item->text(kDuration), state));
}

bool TfrmPlayer::IsInRecordList(const QString& Path) const { return FRecordedFiles.contains(Path); }

bool TfrmPlayer::IsBeingRecorded(const QString& Path) const {
  return !FFileBeingRecorded.isEmpty() && FFileBeingRecorded == Path;
}

void TfrmPlayer::ReadRecordedFiles() {
  const QStringList files = RecorderLink ? RecorderLink->RecordedFiles() : QStringList();
  FRecordedFiles = QSet<QString>(files.begin(), files.end());
  FFileBeingRecorded = RecorderLink && RecorderLink->Recording() && !files.isEmpty() ? files.last() : QString();
}

QString TfrmPlayer::RowName(const QTreeWidgetItem* item) { return item->data(kCaption, kFileNameRole).toString(); }

QTreeWidgetItem* TfrmPlayer::MakeRow(const QString& Name, const QString& Path, bool Recorded, std::int64_t Size) {
  const QString format = FormatOfFile(Path);
  const int ms = FileDurationMs(Path, *AI, *AWF);
  auto* item = new QTreeWidgetItem(QStringList{ShownFileName(Name), format,
                                               Spaces(Recorded ? psRecorded : psIdle) + FormatDuration(ms),
                                               FormatFileSize(Size), QStringLiteral(" ")});
  item->setData(kCaption, kFileNameRole, Name);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setTextAlignment(kDuration, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(kStatus, Qt::AlignCenter);
  return item;
}

void TfrmPlayer::AppendRow(const QString& Name, const QString& Path, bool Recorded, std::int64_t Size) {
  lvPlayList->addTopLevelItem(MakeRow(Name, Path, Recorded, Size));
}

void TfrmPlayer::AppendRows(QList<QTreeWidgetItem*>& Rows) {
  if (Rows.isEmpty()) return;
  // One insertion and one repaint for the whole batch.
  lvPlayList->setUpdatesEnabled(false);
  lvPlayList->addTopLevelItems(Rows);
  lvPlayList->setUpdatesEnabled(true);
  Rows.clear();
}

void TfrmPlayer::ListFolder() {
  CreateAudioControls();
  FListing = true;
  FSortColumn = 0;
  const QString listed = WithSlash(FFolderPath);
  const QString tree = WithSlash(STV->Path());
  if (listed == tree && FListedToEnd) {
    FListing = false;
    return;
  }
  FFolderPath = tree;
  FListedToEnd = false;
  lvPlayList->clear();
  bool stopped = false;
  QList<QTreeWidgetItem*> rows;
  if (!FFolderPath.isEmpty()) {
    // The window's messages run about once a frame, not after every file. The
    // first row goes in at once, so that the list shows it has begun, the rows
    // read since a few times a second (each batch repaints the whole list),
    // the last ones with the sort.
    constexpr qint64 kYieldMs = 16;
    constexpr qint64 kBatchMs = 100;
    bool anyShown = false;
    QElapsedTimer sinceYield, sinceBatch;
    sinceYield.start();
    sinceBatch.start();
    ReadRecordedFiles();
    // Only sound files are looked at; links and special files stand for what
    // the attribute mask keeps out.
    TFolderReader folder(FFolderPath, [](const QString& name) { return !FormatOfFile(name).isEmpty(); });
    TFolderReader::Entry entry;
    while (folder.Next(entry)) {
      const QString path = FFolderPath + entry.name;
      if (!IsBeingRecorded(path))
        rows.append(MakeRow(entry.name, path, IsInRecordList(path), std::int64_t(std::uint32_t(entry.size))));
      const bool firstRow = !anyShown && !rows.isEmpty();
      if (!firstRow && (sinceYield.elapsed() < kYieldMs || folder.AtEnd())) continue;
      if (firstRow || sinceBatch.elapsed() >= kBatchMs) {
        anyShown = anyShown || !rows.isEmpty();
        AppendRows(rows);
        sinceBatch.restart();
      }
      QCoreApplication::processEvents();
      // A recording can end, or another begin, meanwhile.
      ReadRecordedFiles();
      sinceYield.restart();
      if (FRelistRequested) {
        stopped = true;
        break;
      }
    }
  }
  if (stopped) {
    AppendRows(rows);
  } else {
    // The rows not shown yet go straight into their sorted places.
    SortPlayList(rows);
    FListedToEnd = true;
  }
  FListing = false;
  if (FRelistRequested) {
    FRelistRequested = false;
    STVClick();
  }
  FRelistRequested = false;
}

void TfrmPlayer::STVClick() {
  if (FListing) {
    FRelistRequested = true;
    return;
  }
  if (FPlayingIndex == -1 && FConvertingIndex == -1) {
    ListFolder();
    return;
  }
  if (WithSlash(STV->Path()) != FFolderPath) ShowMessage(QStringLiteral("Playing or Converting"), QMessageBox::Warning);
}

void TfrmPlayer::STVChanging(bool& AllowChange) {
  AllowChange = FPlayingIndex == -1 && FConvertingIndex == -1;
  if (!AllowChange && PlayerCreated) ShowMessage(QStringLiteral("Playing or Converting..."), QMessageBox::Warning);
}

QString TfrmPlayer::SortKeyOf(const QTreeWidgetItem* Item) const {
  return FSortColumn == kSize ? SizeSortKey(Item->text(kSize)) : Item->text(FSortColumn);
}

int TfrmPlayer::lvPlayListCompare(QTreeWidgetItem* Item1, QTreeWidgetItem* Item2) const {
  return CompareText(SortKeyOf(Item1), SortKeyOf(Item2));
}

void TfrmPlayer::SortPlayList(const QList<QTreeWidgetItem*>& More) {
  QTreeWidgetItem* current = lvPlayList->currentItem();
  const bool selected = current && current->isSelected();
  // All rows out and back in at once: row by row, each move updates the view.
  QList<QTreeWidgetItem*> rows = lvPlayList->invisibleRootItem()->takeChildren() + More;
  // Each row's key read once, not at every comparison: a big folder is sorted
  // while it is being listed.
  std::vector<std::pair<QString, QTreeWidgetItem*>> keyed;
  keyed.reserve(std::size_t(rows.size()));
  for (QTreeWidgetItem* row : rows) keyed.emplace_back(SortKeyOf(row), row);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
  for (qsizetype i = 0; i < rows.size(); ++i) rows[i] = keyed[std::size_t(i)].second;
  lvPlayList->addTopLevelItems(rows);
  if (current) {
    lvPlayList->setCurrentItem(current);
    current->setSelected(selected);
  }
  // The playing and the converting row are found by who they are, not by the
  // state their blanks show: converting the playing row overwrites its state.
  FindTrackedRows();
}

void TfrmPlayer::lvPlayListColumnClick(int Column) {
  FSortColumn = Column;
  SortPlayList();
}

void TfrmPlayer::AddFileToPlayList(const QString& Path, bool Recorded) {
  if (FolderOf(Path) != FFolderPath) return;
  const std::int64_t size = OpenedFileSize(Path);
  if (size < 0) throw Exception(QStringLiteral("I/O error: cannot open ") + ShownFileName(Path));
  AppendRow(Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1), Path, Recorded, size);
}

void TfrmPlayer::btnFolderClick() { OpenOutputFolder(Handle()); }

void TfrmPlayer::btnReorderClick() {
  if (RecorderLink) RecorderLink->ShowRecorder();
}

void TfrmPlayer::btnOptionClick() {
  if (OptionsLink) OptionsLink->ShowOptionsOn(TOptionsPage::Current);
}

void TfrmPlayer::btnHelpClick() { ShowHelp(TGlobeVar.FProgramFolder); }

void TfrmPlayer::btnHomeClick() { OpenHomePage(Handle()); }
