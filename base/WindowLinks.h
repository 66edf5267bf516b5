#pragma once
// What one window asks of another. The windows know each other only through
// these; the start-up sets the links to the windows it creates and clears each
// one when its window goes.
#include <QStringList>

// What the player asks of the main window.
class IRecorderLink {
 public:
  virtual ~IRecorderLink() = default;
  virtual bool Recording() const = 0;
  // The files recorded since start, oldest first; while recording, the last
  // one is the file being written.
  virtual QStringList RecordedFiles() const = 0;
  virtual void ShowRecorder() = 0;
  // The player's volume and mute moved: the main window follows.
  virtual void SetVolumeFromPlayer(int Value) = 0;
  virtual void SetMuteFromPlayer(bool Muted) = 0;
};

// What the main window asks of the player.
class IPlayerLink {
 public:
  virtual ~IPlayerLink() = default;
  // A finished recording goes into the list.
  virtual void AddFileToPlayList(const QString& Path, bool Recorded) = 0;
  virtual void ShowPlayer() = 0;
  // The main window's volume and mute moved: the player follows.
  virtual void SetVolumeFromMain(int Value) = 0;
  virtual void SetMuteFromMain(bool Muted) = 0;
  // No conversion runs, or the user agreed to cancel the running one, which
  // is then cancelled; false when the user wants it to go on.
  virtual bool ConversionAllowsClose() = 0;
};

// The pages of the options dialog a command can open it on.
enum class TOptionsPage { Current, WavFormat, OggFormat, WmaFormat, Hotkey, Schedule, AutoStop, SaveName, Mail };

// What the main window and the player ask of the options dialog.
class IOptionsLink {
 public:
  virtual ~IOptionsLink() = default;
  // Shows the dialog modally, on the page unless Current; returns the modal result.
  virtual int ShowOptionsOn(TOptionsPage Page) = 0;
};

extern IRecorderLink* RecorderLink;
extern IPlayerLink* PlayerLink;
extern IOptionsLink* OptionsLink;
