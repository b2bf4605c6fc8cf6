#include "engine/text_utils.h"

#include <charconv>
#include <cstring>

namespace engine_text {

size_t floatText(double d, char* out) {
  // Fixed notation of the largest doubles needs a little over 300 digits.
  char text[400];
  auto [end, ec] = std::to_chars(text, text + sizeof(text), d, std::chars_format::fixed, 10);
  size_t n = ec == std::errc() ? size_t(end - text) : sizeof(text);
  if (ec == std::errc())
    if (const char* dot = static_cast<const char*>(std::memchr(text, '.', n))) {
      size_t first = size_t(dot - text);
      while (n > first && (text[n - 1] == '0' || text[n - 1] == '.')) --n;
    }
  // Cutting the digits would change the number; the exponent form keeps it exact.
  if (n > 255) n = size_t(std::to_chars(text, text + sizeof(text), d).ptr - text);
  if (n == 2 && text[0] == '-' && text[1] == '0') {
    text[0] = '0';
    n = 1;
  }
  std::memcpy(out, text, n);
  return n;
}

void floatStrBetter(double d, unsigned char out[256]) {
  out[0] = uint8_t(floatText(d, reinterpret_cast<char*>(out + 1)));
}

bool removeMember(char* name) {
  size_t n = std::strlen(name);
  if (n >= 2 && name[n - 2] == '.') {
    name[n - 2] = 0;
    return true;
  }
  return false;
}

void pstrAppend(unsigned char* dst, const unsigned char* src) {
  size_t len = dst[0], add = src[0];
  if (len + add > 255) add = 255 - len;
  std::memmove(dst + 1 + len, src + 1, add);
  dst[0] = uint8_t(len + add);
}

}  // namespace engine_text
