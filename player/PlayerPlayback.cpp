#include "player/Player.h"

#include "base/Confirm.h"
#include "base/GlobeVar.h"
#include "base/Playback.h"
#include "base/PlaybackVolume.h"
#include "platform/Application.h"
#include "player/PlayList.h"

// ---- playback ------------------------------------------------------------------

const std::array<std::array<float, 12>, 5>& TfrmPlayer::EqPresets() {
  static const std::array<std::array<float, 12>, 5> presets = [] {
    static const int kElevenths[5][12] = {
        {3, 45, 51, 39, 21, 0, 0, 21, 21, 45, 39, 33},         {-147, -3, 105, 87, 45, 0, 33, 57, 57, 51, 27, 0},
        {-147, -69, -15, 0, 0, 39, 27, 9, 9, 51, 69, 87},      {0, 39, 69, 39, 21, 39, 21, 9, 9, -21, -51, -27},
        {0, -33, -75, -39, 21, 69, 57, 39, 39, -21, -45, -75},
    };
    std::array<std::array<float, 12>, 5> p{};
    for (int i = 0; i < 5; ++i)
      for (int b = 0; b < 12; ++b) p[i][b] = float(kElevenths[i][b] / 11.0);
    return p;
  }();
  return presets;
}

void TfrmPlayer::btnPlayClick() {
  if (FPlayingIndex == -1 && RecorderLink && RecorderLink->Recording()) {
    frmConfirm->SetMessage(QStringLiteral("Recording, play will jam the recording, do you want to go on ?"));
    if (frmConfirm->ShowModal() != mrYes) return;
  }
  QTreeWidgetItem* item = SelectedRow();
  if (!item) return;
  if (FPlayingRow) {
    SetRowState(FPlayingRow, psIdle);
    FPlayingRow->setText(kStatus, QString());
  }
  SetPlayingRow(item);
  SetRowState(item, psPlaying);
  lvPlayList->viewport()->repaint();
  // A new start: a Pause left down would make the next click resume from the start.
  btnPause->setChecked(false);
  PlayFile(RowPath(item));
}

void TfrmPlayer::PlayFile(const QString& Path) {
  tbPlaybackProgress->setPosition(0);
  tbPlaybackProgress->setEnabled(true);
  AP->StopPlay();
  AF->CloseFile();
  AWF->CloseFile();
  AF->setWmaFormatEnabled(true);
  AF->OpenForRead(Path, 0, 1);
  if (AF->LastFileError() != 0) ShowMessage(QStringLiteral("error"), QMessageBox::Critical);
  const QString format = FormatOfFile(Path);
  if (format == QLatin1String("WMA")) {
    FTotalSamples = AF->SampleLength();
  } else {
    AI->AnalyzeFile(Path);
    FTotalSamples = AI->SampleLength();
  }
  FPlayedBase = 0;
  if (AF->SampleLength() == 0) {
    AP->StopPlay();
    AF->CloseFile();
    return;
  }
  const TStreamFormat f = AF->StreamFormat();
  AP->SetPlayFormat(f.first, f.second);
  FBlockSize = AP->GetBufferSizeFor(200);
  FBlockFactor = format == QLatin1String("OGG") ? 5 : 1;
  FPlayedBase = SeekToProgress(*AF, *tbPlaybackProgress);
  StartOutput(*AP, *AF);
}

void TfrmPlayer::FeedPlayer(int Count) {
  TSampleBlock block = AF->ReadBlock(Count);
  AP->QueueBlock(block);
}

void TfrmPlayer::APTimer(int CurrentSamples) {
  {
    TSampleBlock block = AP->GetDisplayData(AD->FFTWindowsSize());
    AD->SendArray(block);
  }
  const std::int64_t played = std::int64_t(FPlayedBase) + CurrentSamples;
  ShowProgress(*tbPlaybackProgress, int(played), int(FTotalSamples));
  if (FPlayingRow)
    FPlayingRow->setText(kStatus, QStringLiteral("Playing ") + FormatDuration(AP->SamplesToMs(int(played))));
}

void TfrmPlayer::tbPlaybackProgressMouseUp() {
  if (FPlayingIndex == -1) return;
  // The output runs again from the new place, paused or not: Pause comes up,
  // so that the next click pauses.
  btnPause->setChecked(false);
  RestartAtProgress(*AP, *AF, *tbPlaybackProgress, FPlayedBase);
  FeedPlayer(FBlockFactor * FBlockSize);
}

void TfrmPlayer::btnPauseClick() {
  if (FPlayingIndex == -1) return;
  if (btnPause->isChecked())
    PausePlayback();
  else
    ResumePlayback();
}

void TfrmPlayer::PausePlayback() { PauseOutput(*AP, FPlayedBase); }

void TfrmPlayer::ResumePlayback() { ResumeOutput(*AP, *AF, FPlayedBase); }

void TfrmPlayer::StopPlayback() {
  if (!AP) return;
  AP->StopPlay();
  AF->CloseFile();
  AD->SendArray(TSampleBlock::Null());
  tbPlaybackProgress->setEnabled(false);
  tbPlaybackProgress->setPosition(0);
  btnPause->setChecked(false);
  if (FPlayingRow) {
    SetRowState(FPlayingRow, psIdle);
    FPlayingRow->setText(kStatus, QString());
    lvPlayList->viewport()->update();
  }
  SetPlayingRow(nullptr);
}

void TfrmPlayer::AEValueChange() {
  std::array<float, 12> bands{};
  for (int i = 0; i < 12; ++i) bands[i] = AE->Band(i + 1);
  AP->SetEqualizerBands(bands);
}

void TfrmPlayer::sbtnFlatClick() {
  for (int b = 1; b <= 12; ++b) AE->setBand(b, 0);
  AEValueChange();
}

void TfrmPlayer::sbtnMode1Click(QObject* Sender) {
  const QString name = Sender->objectName();
  ApplyEqPreset(std::uint8_t(name.size() > 8 ? name.at(8).digitValue() : 0));
}

void TfrmPlayer::ApplyEqPreset(std::uint8_t N) {
  if (N >= 1 && N <= 5)
    for (int b = 0; b < 12; ++b) AE->setBand(b + 1, EqPresets()[N - 1][b]);
  AEValueChange();
}

void TfrmPlayer::cboxEQClick() { AP->setEqualizerEnabled(cboxEQ->Checked()); }

void TfrmPlayer::rbDisplayModeClick(int K) { AD->setTypeDisplay(TOleEnum(K - 1)); }

void TfrmPlayer::InitPlaybackVolume() {
  if (!AP) return;
  // Every show looks again; without a preferred line, line 0.
  if (InitPlaybackLine(*AP, *tbPlaybackVolume, *cboxMute, 0)) AP->setEqualizerEnabled(cboxEQ->Checked());
}

void TfrmPlayer::tbPlaybackVolumeChange() {
  PlaybackVolumeChanged(FVolumeFromMain, FShown ? AP : nullptr, tbPlaybackVolume->Position(), [](int Value) {
    if (RecorderLink) RecorderLink->SetVolumeFromPlayer(Value);
  });
}

void TfrmPlayer::SetVolumeFromMain(int Value) { FollowPlaybackVolume(FVolumeFromMain, *tbPlaybackVolume, Value); }

void TfrmPlayer::cboxMuteClick() {
  PlaybackMuteClicked(FShown ? AP : nullptr, cboxMute->Checked(), [](bool Muted) {
    if (RecorderLink) RecorderLink->SetMuteFromPlayer(Muted);
  });
}

void TfrmPlayer::FormClose() { StopPlayback(); }
