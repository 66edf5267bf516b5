#pragma once
// The player window. (Its list, playback and conversion come with the player work.)
#include "platform/Forms.h"
#include "platform/skin/Skin.h"

class TfrmPlayer : public TForm {
 public:
  explicit TfrmPlayer(QWidget* parent = nullptr);

  // A finished recording of the main window.
  void AddFileToPlayList(const QString& Path, bool Recorded);
  // The main window's playback volume moved.
  void SetVolumeFromMain(int Value);

  TsuiCheckBox* cboxMute = nullptr;
};

extern TfrmPlayer* frmPlayer;
