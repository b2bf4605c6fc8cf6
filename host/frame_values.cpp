/*
 * Keeps stamped values in parallel arrays: ascending stamps, flat bytes with stride_ per stamp,
 * and per-value lengths once lengths differ. Place is the search behind every lookup, insertion
 * and erase, and Set widens the stride for a longer value. KeyValues wraps the double-stamped
 * store and snaps new times onto nearby keys.
 */
#include "host/frame_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

template <class Stamp>
size_t StampedValues<Stamp>::Place(Stamp frame) const {
  // Runs write frames in ascending order: the common case is a frame past the last,
  // and a pass reads back the frame it wrote last.
  if (stamps_.empty() || frame > stamps_.back()) return stamps_.size();
  if (frame == stamps_.back()) return stamps_.size() - 1;
  return size_t(std::lower_bound(stamps_.begin(), stamps_.end(), frame) - stamps_.begin());
}

template <class Stamp>
std::span<const uint8_t> StampedValues<Stamp>::ValueAt(size_t i) const {
  // With no lengths kept, every value fills the stride; otherwise the span stops at the stored
  // length, leaving the padding out.
  return {bytes_.data() + i * stride_, sizes_.empty() ? stride_ : sizes_[i]};
}

template <class Stamp>
std::optional<std::span<const uint8_t>> StampedValues<Stamp>::Find(Stamp frame) const {
  const size_t i = Place(frame);
  if (i == stamps_.size() || stamps_[i] != frame) return std::nullopt;
  return ValueAt(i);
}

template <class Stamp>
bool StampedValues<Stamp>::Contains(Stamp frame) const {
  const size_t i = Place(frame);
  return i < stamps_.size() && stamps_[i] == frame;
}

template <class Stamp>
Bytes StampedValues<Stamp>::At(Stamp frame) const {
  const auto value = Find(frame);
  if (!value) throw std::out_of_range("no value at " + std::to_string(frame));
  return Bytes(value->begin(), value->end());
}

// Lays the values out again with more room each.
template <class Stamp>
void StampedValues<Stamp>::Widen(size_t stride) {
  // The old lengths are recorded before the stride grows, or the values would read back padded to
  // the new width.
  if (sizes_.empty()) sizes_.assign(stamps_.size(), uint32_t(stride_));
  // Each value moves to the start of its zeroed, wider slot: going from stride 4 to 8, value i
  // moves from byte 4i to 8i.
  std::vector<uint8_t> wider(stamps_.size() * stride, 0);
  for (size_t i = 0; i < stamps_.size(); ++i)
    if (stride_ > 0) std::memcpy(wider.data() + i * stride, bytes_.data() + i * stride_, stride_);
  bytes_ = std::move(wider);
  stride_ = stride;
}

template <class Stamp>
void StampedValues<Stamp>::Set(Stamp frame, const uint8_t* data, size_t size) {
  // An empty store takes its stride from the first value, dropping any stride or lengths left from
  // earlier values.
  if (stamps_.empty()) Clear(), stride_ = size;
  if (size > stride_) Widen(size);
  // A shorter value starts length tracking too: with stride 8, a 4-byte value records every
  // earlier value as 8 long.
  if (size != stride_ && sizes_.empty()) sizes_.assign(stamps_.size(), uint32_t(stride_));
  const size_t i = Place(frame);
  if (i == stamps_.size()) {
    // A run's frames come in order: the new value goes at the end.
    stamps_.push_back(frame);
    bytes_.resize(bytes_.size() + stride_);
    if (!sizes_.empty()) sizes_.push_back(0);
  } else if (stamps_[i] != frame) {
    stamps_.insert(stamps_.begin() + std::ptrdiff_t(i), frame);
    bytes_.insert(bytes_.begin() + std::ptrdiff_t(i * stride_), stride_, 0);
    if (!sizes_.empty()) sizes_.insert(sizes_.begin() + std::ptrdiff_t(i), 0);
  }
  uint8_t* at = bytes_.data() + i * stride_;
  if (size > 0) std::memcpy(at, data, size);
  // The slot's tail is zeroed, so a shorter value keeps nothing of the one it replaces.
  if (size < stride_) std::memset(at + size, 0, stride_ - size);
  if (!sizes_.empty()) sizes_[i] = uint32_t(size);
}

template <class Stamp>
void StampedValues<Stamp>::Erase(Stamp frame) {
  const size_t i = Place(frame);
  if (i == stamps_.size() || stamps_[i] != frame) return;
  stamps_.erase(stamps_.begin() + std::ptrdiff_t(i));
  const auto from = bytes_.begin() + std::ptrdiff_t(i * stride_);
  bytes_.erase(from, from + std::ptrdiff_t(stride_));
  if (!sizes_.empty()) sizes_.erase(sizes_.begin() + std::ptrdiff_t(i));
}

template <class Stamp>
void StampedValues<Stamp>::Clear() {
  stamps_.clear();
  bytes_.clear();
  sizes_.clear();
  stride_ = 0;
}

template <class Stamp>
bool StampedValues<Stamp>::operator==(const StampedValues& other) const {
  // Values are compared as trimmed spans, so padding and a different stride never count.
  if (stamps_ != other.stamps_) return false;
  for (size_t i = 0; i < stamps_.size(); ++i) {
    const auto a = ValueAt(i), b = other.ValueAt(i);
    if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) return false;
  }
  return true;
}

template class StampedValues<int32_t>;
template class StampedValues<double>;

KeyValues::KeyValues(std::initializer_list<Key> keys) {
  for (const Key& k : keys) Set(k.time, k.value.data(), k.value.size());
}

Key KeyValues::operator[](size_t i) const {
  const auto value = ValueAt(i);
  return Key{TimeAt(i), Bytes(value.begin(), value.end())};
}

Key KeyValues::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("no key " + std::to_string(i));
  return (*this)[i];
}

// Place gives the first key not before time; stepping past keys equal to it leaves the first one
// later.
size_t KeyValues::After(double time) const {
  size_t i = values_.Place(time);
  while (i < size() && !(time < TimeAt(i))) ++i;
  return i;
}

void KeyValues::Set(double time, const uint8_t* data, size_t size) {
  const size_t i = values_.Place(time);
  // Only the key at Place is checked: with a key at 1.0, time 1.0 - 5e-10 writes onto 1.0, while
  // 1.0 + 5e-10 becomes a new key.
  const bool same = i < this->size() && std::fabs(TimeAt(i) - time) < kSameTime;
  values_.Set(same ? TimeAt(i) : time, data, size);
}

}  // namespace host
