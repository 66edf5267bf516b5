#pragma once
// The latest values that went by, counted from the start: for levels and
// display data of what is heard (or captured) at a given position.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

class SampleHistory {
 public:
  explicit SampleHistory(std::size_t capacity = 1) : ring_(std::max<std::size_t>(capacity, 1)) {}

  void Reset(std::size_t capacity) {
    ring_.assign(std::max<std::size_t>(capacity, 1), 0);
    end_ = 0;
  }
  // Values appended so far.
  int64_t End() const { return end_; }

  void Append(const int16_t* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) ring_[std::size_t((end_ + int64_t(i)) % int64_t(ring_.size()))] = values[i];
    end_ += int64_t(count);
  }

  // The count values that end at position `until`; zeros where none are kept.
  std::vector<int16_t> Copy(int64_t until, std::size_t count) const {
    std::vector<int16_t> out(count, 0);
    until = std::min(until, end_);
    const int64_t oldest = std::max<int64_t>(0, end_ - int64_t(ring_.size()));
    for (std::size_t i = 0; i < count; ++i) {
      const int64_t pos = until - int64_t(count) + int64_t(i);
      if (pos >= oldest && pos < until) out[i] = ring_[std::size_t(pos % int64_t(ring_.size()))];
    }
    return out;
  }

 private:
  std::vector<int16_t> ring_;
  int64_t end_ = 0;
};

}  // namespace sound
