// Values stamped with a frame or a time. A run writes a value to every frame it plays
// (or a key at every frame's time), so a long run leaves hundreds of thousands of them:
// they sit in one array in stamp order, each in the room its type needs, rather than in
// a node and a buffer apiece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "host/channel_format.h"

namespace host {

template <class Stamp>
class StampedValues {
 public:
  // The value stored at the stamp, if there is one.
  std::optional<std::span<const uint8_t>> Find(Stamp stamp) const;
  bool Contains(Stamp stamp) const;
  // The value at the stamp; throws std::out_of_range when there is none.
  Bytes At(Stamp stamp) const;

  // Stores a copy of the bytes at the stamp, replacing what it held.
  void Set(Stamp stamp, const uint8_t* data, size_t size);
  void Set(Stamp stamp, const Bytes& value) { Set(stamp, value.data(), value.size()); }
  void Erase(Stamp stamp);
  void Clear();

  size_t Count() const { return stamps_.size(); }
  bool Empty() const { return stamps_.empty(); }
  // The i-th stamp holding a value, in ascending order, and its value.
  Stamp StampAt(size_t i) const { return stamps_[i]; }
  std::span<const uint8_t> ValueAt(size_t i) const;
  // Where the stamp stands or would stand: the first place whose stamp is not below it.
  size_t Place(Stamp stamp) const;

  bool operator==(const StampedValues& other) const;

 private:
  void Widen(size_t stride);

  std::vector<Stamp> stamps_;   // ascending
  std::vector<uint8_t> bytes_;  // stride_ bytes per stamp, in the order of stamps_
  // Each value's length, kept only once values of different lengths were stored: a
  // channel's values all have its type's length, short of a test or a changed type.
  std::vector<uint32_t> sizes_;
  size_t stride_ = 0;
};

extern template class StampedValues<int32_t>;
extern template class StampedValues<double>;

// A channel's values at single frames (from 0).
class FrameValues : public StampedValues<int32_t> {
 public:
  int32_t FrameAt(size_t i) const { return StampAt(i); }
};

// A key as it is handed out: a copy of what the store holds.
struct Key {
  double time = 0;  // seconds
  Bytes value;
  bool operator==(const Key&) const = default;
};

// A channel's keys, ordered by time, with no two closer than kSameTime.
class KeyValues {
 public:
  static constexpr double kSameTime = 1e-9;

  KeyValues() = default;
  KeyValues(std::initializer_list<Key> keys);

  size_t size() const { return values_.Count(); }
  bool empty() const { return values_.Empty(); }
  // Copies of the i-th key; at() throws std::out_of_range past the end.
  Key operator[](size_t i) const;
  Key at(size_t i) const;
  double TimeAt(size_t i) const { return values_.StampAt(i); }
  std::span<const uint8_t> ValueAt(size_t i) const { return values_.ValueAt(i); }
  // The value of the key at exactly `time`, if there is one.
  std::optional<std::span<const uint8_t>> Find(double time) const { return values_.Find(time); }
  // The first key not before `time`, and the first key later than it.
  size_t Place(double time) const { return values_.Place(time); }
  size_t After(double time) const;
  // Sets the key at a time; a key within kSameTime after it is replaced, keeping its time.
  void Set(double time, const uint8_t* data, size_t size);
  void clear() { values_.Clear(); }

  bool operator==(const KeyValues&) const = default;

 private:
  StampedValues<double> values_;
};

}  // namespace host
