/*
 * Finds the line around a text offset in CR-separated text and copies it into a 256-byte
 * length-prefixed buffer for error display. GetLineNum counts CRs up to the offset.
 * CopyLineUntilStart walks back from the offset to the previous CR and then clears leading blanks
 * with StripStartingBlanks.
 */
#include "core/strings/lines.h"

#include <algorithm>
#include <cstring>

#include "core/strings/pstrings.h"

uint32_t GetLineNum(const char* buff, uint32_t offset) {
  uint32_t line = 1;
  if (buff == nullptr) return line;
  for (uint32_t i = 0; i < offset && buff[i] != '\0'; ++i)
    if (buff[i] == '\r') ++line;
  return line;
}

void CopyLineUntilStart(unsigned char* dest, const char* src, uint32_t startofs) {
  if (dest == nullptr) return;
  dest[0] = 0;
  if (src == nullptr) return;
  // Only what lies before the NUL is ever read.
  const size_t length = strnlen(src, size_t(startofs) + 1);
  // end is one past startofs, held at the text's length. For "ab\rcd" with startofs 4, length 5
  // gives end 5, begin walks back from 4 to 3, and "cd" is copied.
  const size_t end = std::min(size_t(startofs) + 1, length);
  size_t begin = std::min(size_t(startofs), length);
  while (begin > 0 && src[begin - 1] != '\r') --begin;
  // A longer line keeps its last 255 characters, the ones nearest the offset.
  if (end - begin > kPStrMaxLength) begin = end - kPStrMaxLength;
  std::memcpy(dest + 1, src + begin, end - begin);
  dest[0] = static_cast<unsigned char>(end - begin);
  StripStartingBlanks(dest);
}

void CopyLineUntilEnd(unsigned char* dest, const char* src, uint32_t startofs) {
  if (dest == nullptr) return;
  dest[0] = 0;
  if (src == nullptr || strnlen(src, startofs) < startofs) return;
  uint32_t n = 0;
  while (n < kPStrMaxLength && src[startofs + size_t(n)] != '\r' && src[startofs + size_t(n)] != '\0') {
    dest[1 + n] = static_cast<unsigned char>(src[startofs + size_t(n)]);
    ++n;
  }
  dest[0] = static_cast<unsigned char>(n);
}

void StripStartingBlanks(unsigned char* str) {
  if (str == nullptr) return;
  uint32_t first = 1;
  while (first <= str[0] && (str[first] == ' ' || str[first] == '\t')) ++first;
  const uint32_t n = str[0] + 1 - first;
  std::memmove(str + 1, str + first, n);
  str[0] = static_cast<unsigned char>(n);
}
