#include "engine/sound/Lines.h"

#include <algorithm>

namespace sound {

int VolumeToControl(pa_volume_t v) { return int(std::min<pa_volume_t>(v, 65535)); }
pa_volume_t VolumeFromControl(int v) { return pa_volume_t(std::clamp(v, 0, 65535)); }

void Lines::Refresh(PulseClient& client) {
  std::vector<DeviceInfo> devices;
  std::string sink, source;
  loaded_ = client.List(kind_, devices) && client.Defaults(sink, source);
  devices_ = loaded_ ? std::move(devices) : std::vector<DeviceInfo>{};
  default_ = kind_ == DeviceKind::Sink ? sink : source;
}

const DeviceInfo* Lines::Find(int line) const {
  if (!Exists(line)) return nullptr;
  if (line > 0) return &devices_[line - 1];
  for (const auto& d : devices_)
    if (d.name == default_) return &d;
  return nullptr;
}

QString Lines::Name(int line) const {
  if (!Exists(line)) return QString();
  if (line == 0) return QStringLiteral("Default");
  return devices_[line - 1].description;
}

bool Lines::Available(int line) const {
  const DeviceInfo* d = Find(line);
  return d && d->available;
}

bool Lines::IsDefault(int line) const {
  if (!Exists(line)) return false;
  return line == 0 || devices_[line - 1].name == default_;
}

std::string Lines::ServerName(int line) const {
  if (line > 0 && Exists(line)) return devices_[line - 1].name;
  return kind_ == DeviceKind::Sink ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@";
}

int Lines::Channels(int line) const {
  const DeviceInfo* d = Find(line);
  return d ? d->channels : 1;
}

bool Lines::Current(PulseClient& client, int line, DeviceInfo& info) const {
  return Exists(line) && client.Get(kind_, ServerName(line), info);
}

int Lines::Volume(PulseClient& client, int line) const {
  DeviceInfo info;
  return Current(client, line, info) ? VolumeToControl(info.volume) : 0;
}

void Lines::SetVolume(PulseClient& client, int line, int value) const {
  DeviceInfo info;
  if (Current(client, line, info)) client.SetVolume(kind_, info.name, info.channels, VolumeFromControl(value));
}

bool Lines::Mute(PulseClient& client, int line) const {
  DeviceInfo info;
  return Current(client, line, info) && info.mute;
}

void Lines::SetMute(PulseClient& client, int line, bool mute) const {
  if (Exists(line)) client.SetMute(kind_, ServerName(line), mute);
}

}  // namespace sound
