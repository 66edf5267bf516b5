#pragma once
// The lines of one kind as the controls number them: line 0 "Default" (the
// server's default device), lines 1..N the server's devices by description.
#include <QString>
#include <string>
#include <vector>

#include "engine/sound/PulseClient.h"

namespace sound {

class Lines {
 public:
  explicit Lines(DeviceKind kind) : kind_(kind) {}

  // Reads the list again from the server; empty when there is none.
  void Refresh(PulseClient& client);
  bool Loaded() const { return loaded_; }
  void EnsureLoaded(PulseClient& client) {
    if (!loaded_) Refresh(client);
  }
  // Highest line index, -1 without a server.
  int High() const { return loaded_ ? int(devices_.size()) : -1; }
  bool Exists(int line) const { return loaded_ && line >= 0 && line <= int(devices_.size()); }
  QString Name(int line) const;
  bool Available(int line) const;
  // Whether the line is the server's default device (line 0 always is).
  bool IsDefault(int line) const;
  // The name the server knows the line by; for line 0 the default device.
  std::string ServerName(int line) const;
  // The device name to connect a stream to; empty for line 0, which follows the default.
  std::string StreamDevice(int line) const { return line > 0 ? ServerName(line) : std::string(); }
  int Channels(int line) const;

  // Volume (0..65535) and mute of a line as the server has them now.
  int Volume(PulseClient& client, int line) const;
  void SetVolume(PulseClient& client, int line, int value) const;
  bool Mute(PulseClient& client, int line) const;
  void SetMute(PulseClient& client, int line, bool mute) const;

 private:
  bool Current(PulseClient& client, int line, DeviceInfo& info) const;
  const DeviceInfo* Find(int line) const;

  DeviceKind kind_;
  bool loaded_ = false;
  std::vector<DeviceInfo> devices_;
  std::string default_;
};

// Volume as the controls show it: 0..65535, linear to the device volume.
int VolumeToControl(pa_volume_t v);
pa_volume_t VolumeFromControl(int v);

}  // namespace sound
