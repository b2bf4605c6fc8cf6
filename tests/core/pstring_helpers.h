// Length-prefixed strings for tests: built from and read back as std::string.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

// One length byte plus up to 255 characters; longer input is cut to 255. The array is
// zero-initialised, so bytes past the length read as 0.
struct PBuf {
  std::array<unsigned char, 256> bytes{};
  explicit PBuf(const std::string& s = "") {
    const size_t n = std::min<size_t>(s.size(), 255);
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes.data() + 1, s.data(), n);
  }
  unsigned char* p() { return bytes.data(); }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes.data() + 1), bytes[0]); }
};

// Null reads as "<null>", so a null result never equals an expected empty string.
inline std::string PText(const unsigned char* p) {
  return p != nullptr ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string("<null>");
}
