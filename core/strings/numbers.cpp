#include "core/strings/numbers.h"

#include <charconv>
#include <cstring>

#include "core/strings/pstrings.h"
#include "core/strings/scratch_ring.h"

namespace {

// Writes the text into out (at least 256 bytes) without the length byte; returns its length.
size_t FloatText(double theNum, char* out) {
  // Fixed notation with ten decimals needs at most 1 + 309 + 1 + 10 characters.
  char text[400];
  auto [end, ec] = std::to_chars(text, text + sizeof text, theNum, std::chars_format::fixed, 10);
  size_t n = ec == std::errc() ? size_t(end - text) : sizeof text;
  if (n > kPStrMaxLength) {
    auto shortest = std::to_chars(text, text + sizeof text, theNum);
    n = size_t(shortest.ptr - text);
  } else if (const void* dot = std::memchr(text, '.', n)) {
    const size_t dotAt = size_t(static_cast<const char*>(dot) - text);
    while (n > dotAt && (text[n - 1] == '0' || text[n - 1] == '.')) --n;
  }
  if (n == 2 && text[0] == '-' && text[1] == '0') {
    text[0] = '0';
    n = 1;
  }
  std::memcpy(out, text, n);
  return n;
}

}  // namespace

unsigned char* PStrLongStr(int32_t num) {
  unsigned char* out = PStrNext();
  char* text = reinterpret_cast<char*>(out + 1);
  const auto result = std::to_chars(text, text + kPStrMaxLength, num);
  out[0] = static_cast<unsigned char>(result.ptr - text);
  return out;
}

unsigned char* PStrFloatStrBetter(double theNum) {
  unsigned char* out = PStrNext();
  out[0] = static_cast<unsigned char>(FloatText(theNum, reinterpret_cast<char*>(out + 1)));
  return out;
}

char* CStrFloatStrBetter(double theNum) {
  char* out = reinterpret_cast<char*>(PStrNext());
  out[FloatText(theNum, out)] = '\0';
  return out;
}
