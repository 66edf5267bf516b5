#include "player/Player.h"

#include "base/Confirm.h"
#include "base/GlobeVar.h"
#include "base/OutputNames.h"
#include "platform/Application.h"
#include "platform/FileName.h"
#include "platform/System.h"
#include "player/Convertor.h"
#include "player/PlayList.h"

// ---- conversion ------------------------------------------------------------------

namespace {

// Why the file control refused Path or stopped writing it, by its code.
QString FileErrorReason(TOleEnum Code, const QString& Path) {
  switch (Code) {
    case 1: return QStringLiteral("the file does not exist");
    case 2: return QStringLiteral("permission denied");
    case 3: return QStringLiteral("it is not a sound file");
    case 4: return QStringLiteral("it holds no sound");
    case 5: {
      if (DirectoryExists(Path)) return QStringLiteral("a folder has that name");
      if (FileExists(Path)) return QStringLiteral("something that is not a file has that name");
      if (!DirectoryExists(FolderOf(Path))) return QStringLiteral("its folder does not exist");
      return QStringLiteral("it cannot be created");
    }
    case 6: return QStringLiteral("the output format in the options is not valid");
    case 7: return QStringLiteral("its sound cannot be decoded");
    case 8: return QStringLiteral("the disk is full or the file is too large");
    case 9: return QStringLiteral("it was deleted while it was written");
    default: return QStringLiteral("error %1").arg(Code);
  }
}

}  // namespace

void TfrmPlayer::muConvertClick(const QString& Target) {
  QTreeWidgetItem* item = SelectedRow();
  if (!item || FConvertingIndex != -1) return;
  SetConvertingRow(item);
  try {
    StartConversion(Target);
  } catch (...) {
    // A refused format or opening abandons the start; the application shows the error.
    SetConvertingRow(nullptr);
    throw;
  }
}

void TfrmPlayer::StartConversion(const QString& Target) {
  for (TAudioFile* f : {AF_In, AF_Out}) {
    f->setWmaFormatEnabled(true);
    f->CloseFile();
  }
  FConvertOutFile = ConvertedFileName(TGlobeVar, FSelectedFile, Target);

  if (Target == QLatin1String("WAV"))
    AF_Out->SetWavFormat(TGlobeVar.FWavFreq, TGlobeVar.FWavChannels, TGlobeVar.FWavBits);
  else if (Target == QLatin1String("OGG"))
    AF_Out->SetOggFormat(TGlobeVar.FOggFreq, TGlobeVar.FOggChannels, TGlobeVar.FOggBitRate, 0, 0, 0);
  else
    AF_Out->SetWmaFormat(TGlobeVar.FWmaFormat);

  // A refused start is told once the window is idle again, so that nothing
  // asks about it while the message is open.
  AF_In->OpenForRead(FSelectedFile, 0, 1);
  if (const TOleEnum error = AF_In->LastFileError()) {
    AF_In->CloseFile();
    SetConvertingRow(nullptr);
    ShowMessage(QStringLiteral("Cannot convert %1: %2.")
                    .arg(ShownFileName(FSelectedFile), FileErrorReason(error, FSelectedFile)),
                QMessageBox::Critical);
    return;
  }
  AF_Out->CreateForWrite(FConvertOutFile, 0);
  if (const TOleEnum error = AF_Out->LastFileError()) {
    AF_In->CloseFile();
    SetConvertingRow(nullptr);
    ShowMessage(QStringLiteral("Cannot convert to %1: %2.")
                    .arg(ShownFileName(FConvertOutFile), FileErrorReason(error, FConvertOutFile)),
                QMessageBox::Critical);
    return;
  }
  const TStreamFormat f = AF_In->StreamFormat();
  AF_Out->SetSourceFormat(f.first, f.second);
  FConvertor = new TConvertor(AF_In, AF_Out, Handle());
  ++FConversionsStarted;
  FConvertor->OnTerminate = [this](TThread* Sender) { ConvertorTerminate(Sender); };
  FConvertor->Start();
}

void TfrmPlayer::WndMessage(TMessageEvent& Message) {
  if (Message.Msg == WM_CONVERTPROGRESS) WMConvertProgress(Message);
}

void TfrmPlayer::WMConvertProgress(TMessageEvent& Message) {
  QTreeWidgetItem* row = FConvertingRow;
  if (!row) return;
  SetRowState(row, psConverting);
  row->setText(kStatus, QStringLiteral("Converting ") + QString::number(Message.LParam) + QStringLiteral("% done"));
}

void TfrmPlayer::ConvertorTerminate(TThread* Sender) {
  const auto* convertor = static_cast<const TConvertor*>(Sender);
  const QString failure =
      convertor->Error() != 0 ? FileErrorReason(convertor->Error(), FConvertOutFile) : convertor->ErrorText();
  // A cancel that came once the copy was whole finds nothing to cancel.
  const bool cancelled = FConvertCancelled && convertor->CutShort();
  if (QTreeWidgetItem* row = FConvertingRow) {
    SetRowState(row, psIdle);
    row->setText(kStatus, QString());
  }
  SetConvertingRow(nullptr);
  FConvertor = nullptr;
  lvPlayList->viewport()->update();
  // A cut file is no conversion: it goes as a cancelled one does.
  if (cancelled || !failure.isEmpty()) {
    DeleteFile(FConvertOutFile);
  } else if (FolderOf(FConvertOutFile) == FFolderPath) {
    try {
      AddFileToPlayList(FConvertOutFile, false);
      SortPlayList();
    } catch (const std::exception&) {
      // A finished output that cannot be listed is not reported.
    }
  }
  // Who asked to cancel wants no file and no word about it.
  const bool tell = !failure.isEmpty() && !FConvertCancelled;
  FConvertCancelled = false;
  AF_In->CloseFile();
  AF_Out->CloseFile();
  if (tell)
    ShowMessage(QStringLiteral("Cannot convert to %1: %2.").arg(ShownFileName(FConvertOutFile), failure),
                QMessageBox::Critical);
}

void TfrmPlayer::CancelConversion() {
  if (!FConvertor) return;
  FConvertCancelled = true;
  FConvertor->Terminate();
}

bool TfrmPlayer::ConversionInProgress() const {
  return FConvertingIndex != -1 && FConvertor && !FConvertor->Finished();
}

bool TfrmPlayer::ConversionAllowsClose() {
  // The answer is about the conversion it was asked about, as things stand
  // when it comes: one that has ended meanwhile leaves nothing to cancel, and
  // one started meanwhile is asked about in its turn.
  while (ConversionInProgress()) {
    const std::uint64_t asked = FConversionsStarted;
    frmConfirm->SetMessage(QStringLiteral("Convertion in progress, do you want to cancel ?"));
    const bool yes = frmConfirm->ShowModal() == mrYes;
    if (!ConversionInProgress() || FConversionsStarted != asked) continue;
    if (!yes) return false;
    CancelConversion();
    Sleep(100);
    return true;
  }
  return true;
}

void TfrmPlayer::FormCloseQuery(bool& CanClose) { CanClose = ConversionAllowsClose(); }
