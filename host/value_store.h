// The bytes of the values a run wrote, kept in blocks that never move: a long run
// writes tens of thousands of small values, and neither a block per value nor one
// growing array (copied whenever it grows) is needed to keep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class ValueStore {
 public:
  // A copy of the bytes, valid as long as the store; null for no bytes.
  const uint8_t* Keep(const uint8_t* data, size_t size);
  // Room for `size` bytes (more than none), valid as long as the store.
  uint8_t* Take(size_t size);

 private:
  static constexpr size_t kBlockSize = 16 * 1024;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t used_ = kBlockSize;  // bytes taken of the last block
};

}  // namespace host
