/*
 * NUL-terminated string helpers that treat null pointers as empty or absent instead of reading
 * through them. Where a destination size is given, they never write past it.
 */
#include "core/strings/cstrings.h"

#include <cstring>

uint32_t CStrLength(const char* theString) {
  return theString != nullptr ? static_cast<uint32_t>(std::strlen(theString)) : 0;
}

int32_t CStrIn(unsigned char ch, const char* theString) {
  if (theString == nullptr) return -1;
  for (int32_t i = 0; theString[i] != '\0'; ++i)
    if (static_cast<unsigned char>(theString[i]) == ch) return i;
  return -1;
}

void CStrCpy(char* dst, size_t dstSize, const char* src) {
  if (dst == nullptr || dstSize == 0) return;
  // At most dstSize - 1 characters are copied so the terminator always fits; memmove lets src and
  // dst overlap.
  const size_t n = src != nullptr ? strnlen(src, dstSize - 1) : 0;
  if (n > 0) std::memmove(dst, src, n);
  dst[n] = '\0';
}

bool CStrEq(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

void CStrAppend(char* dst, size_t dstSize, const char* src) {
  if (dst == nullptr || dstSize == 0) return;
  // If dst has no terminator within dstSize - 1 bytes, have becomes dstSize - 1 and only a
  // terminator is written in the last byte.
  const size_t have = strnlen(dst, dstSize - 1);
  CStrCpy(dst + have, dstSize - have, src);
}

int32_t FindSubstring(const char* big, const char* smaller) {
  if (big == nullptr || smaller == nullptr) return 0;
  const char* found = std::strstr(big, smaller);
  // 0 is returned both for a match at the start and for no match.
  return found != nullptr ? static_cast<int32_t>(found - big) : 0;
}

bool RemoveMember(char* var) {
  if (var == nullptr) return false;
  const size_t len = std::strlen(var);
  // Only a tail of a dot and one character counts as a member: "pos.x" becomes "pos", while
  // "pos.xy" is left alone.
  if (len < 2 || var[len - 2] != '.') return false;
  var[len - 2] = '\0';
  return true;
}
