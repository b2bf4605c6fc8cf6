/*
 * Rewrites length-prefixed names in place, with byte 0 holding the length: removeFirst cuts
 * suffixes, isIllegal judges each character, and replaceIllegal turns the judged ones into
 * underscores.
 */
#include "engine/name_rules.h"

#include <cstring>

namespace name_rules {
namespace {

bool isIllegal(unsigned char c, bool dotsToo) {
  if (c == ' ' || c == '"') return true;
  if (c == '.') return dotsToo;
  // The zero test matters, since strchr would match the terminator for a zero byte.
  return c != 0 && std::strchr("!#$%&()*+,-/:;<=>[]^{}", c) != nullptr;
}

// Removes the first occurrence of `what`.
void removeFirst(unsigned char* s, const char* what) {
  const size_t n = std::strlen(what), len = s[0];
  if (n > len) return;
  // A match may start at i only while its last character, i + n - 1, still lies within len.
  for (size_t i = 1; i + n <= len + 1; ++i)
    if (std::memcmp(s + i, what, n) == 0) {
      std::memmove(s + i, s + i + n, len + 1 - (i + n));
      s[0] = uint8_t(len - n);
      return;
    }
}

}  // namespace

void replaceIllegal(unsigned char* name, bool dotsToo, uint32_t from) {
  for (uint32_t i = from; i <= name[0]; ++i)
    if (isIllegal(name[i], dotsToo)) name[i] = '_';
}

void correctVariableName(unsigned char* name) {
  if (name != nullptr) replaceIllegal(name, false, 1);
}

void correctObjectName(unsigned char* name) {
  if (name == nullptr) return;
  removeFirst(name, ".plm Group");
  removeFirst(name, ".plm");
  if (name[0] > 0 && name[1] >= '0' && name[1] <= '9') {
    // At length 255 the last character is dropped so the length fits one byte; "7up" (3) becomes
    // "_7up" (4).
    const size_t len = name[0] < 255 ? name[0] : 254;
    std::memmove(name + 2, name + 1, len);
    name[1] = '_';
    name[0] = uint8_t(len + 1);
  }
  replaceIllegal(name, true, 1);
}

}  // namespace name_rules
