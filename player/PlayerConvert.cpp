#include "player/Player.h"

#include "base/Confirm.h"
#include "base/GlobeVar.h"
#include "base/OutputNames.h"
#include "platform/FileName.h"
#include "platform/System.h"
#include "player/Convertor.h"
#include "player/PlayList.h"

// ---- conversion ------------------------------------------------------------------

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

  AF_In->OpenForRead(FSelectedFile, 0, 1);
  if (AF_In->LastFileError() != 0) {
    AF_In->CloseFile();
    SetConvertingRow(nullptr);
    return;
  }
  AF_Out->CreateForWrite(FConvertOutFile, 0);
  if (AF_Out->LastFileError() != 0) {
    AF_In->CloseFile();
    SetConvertingRow(nullptr);
    return;
  }
  const TStreamFormat f = AF_In->StreamFormat();
  AF_Out->SetSourceFormat(f.first, f.second);
  FConvertor = new TConvertor(AF_In, AF_Out, Handle());
  FConvertor->OnTerminate = [this](TThread*) { ConvertorTerminate(); };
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

void TfrmPlayer::ConvertorTerminate() {
  if (QTreeWidgetItem* row = FConvertingRow) {
    SetRowState(row, psIdle);
    row->setText(kStatus, QString());
  }
  SetConvertingRow(nullptr);
  FConvertor = nullptr;
  lvPlayList->viewport()->update();
  if (FConvertCancelled) {
    DeleteFile(FConvertOutFile);
  } else if (FolderOf(FConvertOutFile) == FFolderPath) {
    try {
      AddFileToPlayList(FConvertOutFile, false);
      SortPlayList();
    } catch (const std::exception&) {
      // A finished output that cannot be listed is not reported.
    }
  }
  FConvertCancelled = false;
  AF_In->CloseFile();
  AF_Out->CloseFile();
}

void TfrmPlayer::CancelConversion() {
  if (!FConvertor) return;
  FConvertCancelled = true;
  FConvertor->Terminate();
}

bool TfrmPlayer::ConversionAllowsClose() {
  if (FConvertingIndex == -1) return true;
  frmConfirm->SetMessage(QStringLiteral("Convertion in progress, do you want to cancel ?"));
  if (frmConfirm->ShowModal() != mrYes) return false;
  CancelConversion();
  Sleep(100);
  return true;
}

void TfrmPlayer::FormCloseQuery(bool& CanClose) { CanClose = ConversionAllowsClose(); }
