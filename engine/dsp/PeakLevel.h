#pragma once
// Per-channel peak levels of interleaved 16-bit sound, as 0..100.
#include <array>
#include <cstddef>
#include <cstdint>

namespace dsp {

// Peak of |value| over the frames, 0..100 (full scale 100), per channel; a
// single channel gives the same level on both sides.
std::array<int, 2> PeakLevels(const int16_t* values, std::size_t frames, int channels);

// Collects peaks as sound goes by and hands them out once per interval.
class PeakMeter {
 public:
  void Add(const int16_t* values, std::size_t frames, int channels);
  // The levels since the last call, 0..100; they start again from 0.
  std::array<int, 2> Take();

 private:
  std::array<int, 2> peak_{};
};

int PeakToLevel(int peak);

}  // namespace dsp
