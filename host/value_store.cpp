#include "host/value_store.h"

#include <cstring>

namespace host {

const uint8_t* ValueStore::Keep(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  uint8_t* at = Take(size);
  std::memcpy(at, data, size);
  return at;
}

uint8_t* ValueStore::Take(size_t size) {
  uint8_t* at;
  if (size > kBlockSize) {
    // A block of its own, and the next value starts a new one.
    blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(size));
    at = blocks_.back().get();
    used_ = kBlockSize;
  } else {
    if (used_ + size > kBlockSize) {
      blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize));
      used_ = 0;
    }
    at = blocks_.back().get() + used_;
    used_ += size;
  }
  return at;
}

}  // namespace host
