// Programs of the language made from a stream of choices (a fuzzer's bytes, or a seeded
// generator's): numbers, strings, vectors, sources, members, calls, kinds that change
// from frame to frame, names that some frames lack, if/else, for and while loops (their
// steps now and then naming a statement or calling a function), and now and then a
// spoilt token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace language {

// Reads choices from bytes; past their end every choice is the first.
class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t pick(uint32_t n) {
    if (n <= 1) return 0;
    uint32_t x = 0;
    for (uint32_t span = 1; span < n && span < (1u << 24); span <<= 8)
      x = (x << 8) | (used_ < size_ ? data_[used_++] : 0);
    return x % n;
  }
  bool exhausted() const { return used_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t used_ = 0;
};

// A whole text of a few statements.
std::string randomProgram(Choices& choices);

}  // namespace language
