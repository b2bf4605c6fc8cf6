/*
 * Helpers for length-prefixed strings, in which byte 0 holds the length (0–255); the number text
 * comes from kvk::floatText.
 */
#include "engine/text_utils.h"

#include "engine/kernels/number_text.h"

#include <charconv>
#include <cstring>

namespace engine_text {

size_t floatText(double d, char* out) { return kvk::floatText(d, out); }

void floatStrBetter(double d, unsigned char out[256]) {
  // The length fits in the prefix byte because floatText writes at most 255 characters.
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
  // Clamps the result to 255 characters, so 250 plus 10 appends only 5.
  if (len + add > 255) add = 255 - len;
  std::memmove(dst + 1 + len, src + 1, add);
  dst[0] = uint8_t(len + add);
}

}  // namespace engine_text
