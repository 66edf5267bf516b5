#include "engine/dsp/PeakLevel.h"

#include <algorithm>
#include <cstdlib>

namespace dsp {

int PeakToLevel(int peak) { return std::clamp((peak * 100 + 16383) / 32767, 0, 100); }

namespace {
std::array<int, 2> Peaks(const int16_t* values, std::size_t frames, int channels) {
  std::array<int, 2> peak{};
  if (channels < 1) return peak;
  for (std::size_t f = 0; f < frames; ++f) {
    const int16_t* frame = values + f * channels;
    peak[0] = std::max(peak[0], std::abs(int(frame[0])));
    if (channels > 1) peak[1] = std::max(peak[1], std::abs(int(frame[1])));
  }
  if (channels == 1) peak[1] = peak[0];
  return peak;
}
}  // namespace

std::array<int, 2> PeakLevels(const int16_t* values, std::size_t frames, int channels) {
  auto p = Peaks(values, frames, channels);
  return {PeakToLevel(p[0]), PeakToLevel(p[1])};
}

void PeakMeter::Add(const int16_t* values, std::size_t frames, int channels) {
  auto p = Peaks(values, frames, channels);
  peak_[0] = std::max(peak_[0], p[0]);
  peak_[1] = std::max(peak_[1], p[1]);
}

std::array<int, 2> PeakMeter::Take() {
  std::array<int, 2> levels{PeakToLevel(peak_[0]), PeakToLevel(peak_[1])};
  peak_ = {};
  return levels;
}

}  // namespace dsp
