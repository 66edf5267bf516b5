#include "player/Player.h"

TfrmPlayer* frmPlayer = nullptr;

TfrmPlayer::TfrmPlayer(QWidget* parent) : TForm(parent) {
  setWindowTitle(QStringLiteral("Cantora Player"));
  cboxMute = new TsuiCheckBox(this);
  cboxMute->setText(QStringLiteral("Mute"));
}

void TfrmPlayer::AddFileToPlayList(const QString&, bool) {}

void TfrmPlayer::SetVolumeFromMain(int) {}
