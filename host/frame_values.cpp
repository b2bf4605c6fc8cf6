#include "host/frame_values.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

size_t FrameValues::Place(int32_t frame) const {
  // Runs write frames in ascending order: the common case is a frame past the last.
  if (frames_.empty() || frame > frames_.back()) return frames_.size();
  return size_t(std::lower_bound(frames_.begin(), frames_.end(), frame) - frames_.begin());
}

std::span<const uint8_t> FrameValues::ValueAt(size_t i) const {
  return {bytes_.data() + i * stride_, sizes_.empty() ? stride_ : sizes_[i]};
}

std::optional<std::span<const uint8_t>> FrameValues::Find(int32_t frame) const {
  const size_t i = Place(frame);
  if (i == frames_.size() || frames_[i] != frame) return std::nullopt;
  return ValueAt(i);
}

bool FrameValues::Contains(int32_t frame) const {
  const size_t i = Place(frame);
  return i < frames_.size() && frames_[i] == frame;
}

Bytes FrameValues::At(int32_t frame) const {
  const auto value = Find(frame);
  if (!value) throw std::out_of_range("no value at frame " + std::to_string(frame));
  return Bytes(value->begin(), value->end());
}

// Lays the values out again with more room each.
void FrameValues::Widen(size_t stride) {
  if (sizes_.empty()) sizes_.assign(frames_.size(), uint32_t(stride_));
  std::vector<uint8_t> wider(frames_.size() * stride, 0);
  for (size_t i = 0; i < frames_.size(); ++i)
    if (stride_ > 0) std::memcpy(wider.data() + i * stride, bytes_.data() + i * stride_, stride_);
  bytes_ = std::move(wider);
  stride_ = stride;
}

void FrameValues::Set(int32_t frame, const uint8_t* data, size_t size) {
  if (frames_.empty()) Clear(), stride_ = size;
  if (size > stride_) Widen(size);
  if (size != stride_ && sizes_.empty()) sizes_.assign(frames_.size(), uint32_t(stride_));
  const size_t i = Place(frame);
  if (i == frames_.size() || frames_[i] != frame) {
    frames_.insert(frames_.begin() + std::ptrdiff_t(i), frame);
    bytes_.insert(bytes_.begin() + std::ptrdiff_t(i * stride_), stride_, 0);
    if (!sizes_.empty()) sizes_.insert(sizes_.begin() + std::ptrdiff_t(i), 0);
  }
  uint8_t* at = bytes_.data() + i * stride_;
  if (size > 0) std::memcpy(at, data, size);
  std::memset(at + size, 0, stride_ - size);
  if (!sizes_.empty()) sizes_[i] = uint32_t(size);
}

void FrameValues::Erase(int32_t frame) {
  const size_t i = Place(frame);
  if (i == frames_.size() || frames_[i] != frame) return;
  frames_.erase(frames_.begin() + std::ptrdiff_t(i));
  const auto from = bytes_.begin() + std::ptrdiff_t(i * stride_);
  bytes_.erase(from, from + std::ptrdiff_t(stride_));
  if (!sizes_.empty()) sizes_.erase(sizes_.begin() + std::ptrdiff_t(i));
}

void FrameValues::Clear() {
  frames_.clear();
  bytes_.clear();
  sizes_.clear();
  stride_ = 0;
}

bool FrameValues::operator==(const FrameValues& other) const {
  if (frames_ != other.frames_) return false;
  for (size_t i = 0; i < frames_.size(); ++i) {
    const auto a = ValueAt(i), b = other.ValueAt(i);
    if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) return false;
  }
  return true;
}

}  // namespace host
