// A channel's values at single frames. A run writes a value to every frame it plays, so
// a long run leaves hundreds of thousands of them: they sit in one array in frame
// order, each in the room its type needs, rather than in a node and a buffer apiece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/channel_format.h"

namespace host {

class FrameValues {
 public:
  // The value stored at the frame, if there is one.
  std::optional<std::span<const uint8_t>> Find(int32_t frame) const;
  bool Contains(int32_t frame) const;
  // The value at the frame; throws std::out_of_range when there is none.
  Bytes At(int32_t frame) const;

  // Stores a copy of the bytes at the frame, replacing what it held.
  void Set(int32_t frame, const uint8_t* data, size_t size);
  void Set(int32_t frame, const Bytes& value) { Set(frame, value.data(), value.size()); }
  void Erase(int32_t frame);
  void Clear();

  size_t Count() const { return frames_.size(); }
  bool Empty() const { return frames_.empty(); }
  // The i-th frame holding a value, in ascending order, and its value.
  int32_t FrameAt(size_t i) const { return frames_[i]; }
  std::span<const uint8_t> ValueAt(size_t i) const;

  bool operator==(const FrameValues& other) const;

 private:
  size_t Place(int32_t frame) const;  // where the frame stands or would stand
  void Widen(size_t stride);

  std::vector<int32_t> frames_;  // ascending
  std::vector<uint8_t> bytes_;   // stride_ bytes per frame, in the order of frames_
  // Each value's length, kept only once values of different lengths were stored: a
  // channel's values all have its type's length, short of a test or a changed type.
  std::vector<uint32_t> sizes_;
  size_t stride_ = 0;
};

}  // namespace host
