#include "base/Playback.h"

#include "controls/AudioFile.h"
#include "controls/AudioPlayer.h"
#include "platform/KeyState.h"
#include "platform/System.h"
#include "platform/skin/Skin.h"

bool StartOutput(TAudioPlayer& Player, TAudioFile& File) {
  Player.StartPlay();
  if (Player.LastPlayError() == 0) return true;
  File.CloseFile();
  return false;
}

int SeekToProgress(TAudioFile& File, const TsuiTrackBar& Progress) {
  return File.SeekSample(MulDiv(Progress.Position(), File.SampleLength(), 1000), 3);
}

void RestartAtProgress(TAudioPlayer& Player, TAudioFile& File, const TsuiTrackBar& Progress, int& PlayedBase) {
  Player.StopPlay();
  PlayedBase = SeekToProgress(File, Progress);
  Player.StartPlay();
}

void ShowProgress(TsuiTrackBar& Progress, int Position, int Length) {
  int p = MulDiv(Position, 1000, Length);
  if (p > 1000) p = 1000;
  if (!LeftButtonDownOver(&Progress)) Progress.setPosition(p);
}

void PauseOutput(TAudioPlayer& Player, int& PlayedBase) {
  PlayedBase += Player.PlayedSamples();
  Player.StopPlay();
}

void ResumeOutput(TAudioPlayer& Player, TAudioFile& File, int PlayedBase) {
  File.SeekSample(PlayedBase + 1, 3);
  StartOutput(Player, File);
}
