#include "engine/text_utils.h"

#include "engine/kernels/number_text.h"

#include <charconv>
#include <cstring>

namespace engine_text {
namespace {
bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

bool isReplaced(unsigned char c, bool dotToo) {
  if (isBlank(c) || c == '"') return true;
  if (c == '.') return dotToo;
  return std::strchr("!#$%&()*+,-/:;<=>[]^{}", c) != nullptr && c != 0;
}

// Removes the first occurrence of `what` from the length-prefixed `s`.
void removeFirst(unsigned char* s, const char* what) {
  size_t n = std::strlen(what), len = s[0];
  if (n > len) return;
  for (size_t i = 1; i + n <= len + 1; ++i)
    if (std::memcmp(s + i, what, n) == 0) {
      std::memmove(s + i, s + i + n, len + 1 - (i + n));
      s[0] = uint8_t(len - n);
      return;
    }
}
}  // namespace

size_t floatText(double d, char* out) { return kvk::floatText(d, out); }

void floatStrBetter(double d, unsigned char out[256]) {
  out[0] = uint8_t(floatText(d, reinterpret_cast<char*>(out + 1)));
}

void correctObjectName(unsigned char* name) {
  removeFirst(name, ".plm Group");
  removeFirst(name, ".plm");
  if (name[0] > 0 && name[1] >= '0' && name[1] <= '9') {
    size_t len = name[0] < 255 ? name[0] : 254;
    std::memmove(name + 2, name + 1, len);
    name[1] = '_';
    name[0] = uint8_t(len + 1);
  }
  for (int i = 1; i <= name[0]; ++i)
    if (isReplaced(name[i], true)) name[i] = '_';
}

void correctVariableName(unsigned char* name) {
  for (int i = 1; i <= name[0]; ++i)
    if (isReplaced(name[i], false)) name[i] = '_';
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
