#pragma once
// What both windows do with their playback volume and mute: the first choice
// of the output line, and the mirror that keeps the two windows' sliders and
// Mute boxes together.
#include <functional>
#include <optional>

class TAudioPlayer;
class TsuiCheckBox;
class TsuiTrackBar;

// Makes the first preferred output line of Player current (Fallback when none
// is), shows its volume on Slider and unmutes it, clearing Mute so that the box
// says so (its click takes the other window's box along); returns the line. A
// control with fewer than two lines is left alone: nothing chosen, shown or
// unmuted.
std::optional<int> InitPlaybackLine(TAudioPlayer& Player, TsuiTrackBar& Slider, TsuiCheckBox& Mute, int Fallback);

// The mirror, on one window's side. Player is that window's playback control
// once the window has been shown, null before: until then only the slider and
// the box move. FromOther is the window's echo flag: set while its slider
// follows the other window's, so that this one change is not sent back.

// The window's slider moved to Position: Player takes it and, unless the
// other window moved the slider, Send hands it on. The flag is cleared.
void PlaybackVolumeChanged(bool& FromOther, TAudioPlayer* Player, int Position, const std::function<void(int)>& Send);
// The other window's slider moved to Value: Slider follows without sending it
// back. A slider that stands there already moves nothing and sets no flag.
void FollowPlaybackVolume(bool& FromOther, TsuiTrackBar& Slider, int Value);
// The window's Mute box was clicked: Player and, through Send, the other
// window's box follow. That box's click finds this one in its state already,
// so the exchange ends there without a flag.
void PlaybackMuteClicked(TAudioPlayer* Player, bool Muted, const std::function<void(bool)>& Send);
