#pragma once
// The unit in which sound travels between the controls: 16-bit signed values,
// channels interleaved (left, right, ...), lower bound 0. A block is null (no
// block at all), empty, or holds N values. It is move-only, so a block is never
// copied on its way from one control to the next; its owner destroys it by
// letting it go out of scope.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class TSampleBlock {
 public:
  TSampleBlock() = default;  // null
  explicit TSampleBlock(std::vector<int16_t> values) : null_(false), values_(std::move(values)) {}
  TSampleBlock(const int16_t* values, std::size_t count) : null_(false), values_(values, values + count) {}

  static TSampleBlock Null() { return TSampleBlock(); }
  static TSampleBlock Empty() { return TSampleBlock(std::vector<int16_t>{}); }

  TSampleBlock(TSampleBlock&& other) noexcept : null_(other.null_), values_(std::move(other.values_)) {
    other.null_ = true;
  }
  TSampleBlock& operator=(TSampleBlock&& other) noexcept {
    null_ = other.null_;
    values_ = std::move(other.values_);
    other.null_ = true;
    return *this;
  }
  TSampleBlock(const TSampleBlock&) = delete;
  TSampleBlock& operator=(const TSampleBlock&) = delete;

  bool isNull() const { return null_; }
  bool isEmpty() const { return values_.empty(); }
  std::size_t size() const { return values_.size(); }
  // Upper bound of the array: size - 1, -1 for an empty or null block.
  int UpperBound() const { return int(values_.size()) - 1; }

  const int16_t* data() const { return values_.data(); }
  int16_t* data() { return values_.data(); }
  int16_t operator[](std::size_t i) const { return values_[i]; }
  const std::vector<int16_t>& values() const { return values_; }
  std::vector<int16_t>& values() { return values_; }
  // Hands the values over; the block is null afterwards.
  std::vector<int16_t> release() {
    null_ = true;
    return std::move(values_);
  }

 private:
  bool null_ = true;
  std::vector<int16_t> values_;
};
