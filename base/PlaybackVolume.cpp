#include "base/PlaybackVolume.h"

#include "controls/AudioPlayer.h"
#include "platform/skin/Skin.h"

std::optional<int> InitPlaybackLine(TAudioPlayer& Player, TsuiTrackBar& Slider, TsuiCheckBox& Mute, int Fallback) {
  const int high = Player.srcOutputHigh();
  if (high < 1) return std::nullopt;
  int chosen = Fallback;
  for (int line = 0; line <= high; ++line) {
    Player.setSrcOutput(std::int16_t(line));
    if (Player.srcOutputPreferred()) {
      chosen = line;
      break;
    }
  }
  Player.setSrcOutput(std::int16_t(chosen));
  Slider.setPosition(Player.srcVolume());
  Player.setSrcMute(false);
  Mute.setCheckedState(false);
  return chosen;
}

void PlaybackVolumeChanged(bool& FromOther, TAudioPlayer* Player, int Position, const std::function<void(int)>& Send) {
  if (Player) {
    Player->setSrcVolume(Position);
    if (!FromOther) Send(Position);
  }
  FromOther = false;
}

void FollowPlaybackVolume(bool& FromOther, TsuiTrackBar& Slider, int Value) {
  if (Slider.Position() == Value) return;
  FromOther = true;
  Slider.setPosition(Value);
}

void PlaybackMuteClicked(TAudioPlayer* Player, bool Muted, const std::function<void(bool)>& Send) {
  if (!Player) return;
  Player->setSrcMute(Muted);
  Send(Muted);
}
