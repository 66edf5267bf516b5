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
    const std::size_t size = ring_.size();
    if (count > size) {  // only the newest fit
      end_ += int64_t(count - size);
      values += count - size;
      count = size;
    }
    const std::size_t at = std::size_t(end_ % int64_t(size));
    const std::size_t first = std::min(count, size - at);
    std::copy(values, values + first, ring_.begin() + long(at));
    std::copy(values + first, values + count, ring_.begin());
    end_ += int64_t(count);
  }

  // The count values that end at position `until`; zeros where none are kept.
  std::vector<int16_t> Copy(int64_t until, std::size_t count) const {
    std::vector<int16_t> out(count, 0);
    until = std::min(until, end_);
    const int64_t size = int64_t(ring_.size());
    const int64_t from = std::max({until - int64_t(count), end_ - size, int64_t(0)});
    for (int64_t pos = from; pos < until;) {
      const int64_t at = pos % size, run = std::min(until - pos, size - at);
      std::copy(ring_.begin() + long(at), ring_.begin() + long(at + run),
                out.begin() + long(pos - (until - int64_t(count))));
      pos += run;
    }
    return out;
  }

 private:
  std::vector<int16_t> ring_;
  int64_t end_ = 0;
};

}  // namespace sound
