/*
 * Implements the length-prefixed string operations, reading lengths through Len so that a null
 * string acts as empty. Results that need new storage take a ring buffer from PStrNext. The
 * in-place edits move bytes with memmove, so the source and destination may overlap. The
 * comparisons share one template that folds each character before comparing.
 */
#include "core/strings/pstrings.h"

#include <algorithm>
#include <cstring>

#include "core/strings/scratch_ring.h"

namespace {

inline uint32_t Len(const unsigned char* s) { return s != nullptr ? s[0] : 0; }

// Folds ASCII a to z only; every other byte, including those above 127, stays as it is.
inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

template <class Fold>
int32_t Compare(const unsigned char* a, const unsigned char* b, Fold fold) {
  const uint32_t la = Len(a), lb = Len(b);
  const uint32_t common = std::min(la, lb);
  for (uint32_t i = 1; i <= common; ++i) {
    const unsigned char ca = fold(a[i]), cb = fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When the common part is equal, the shorter string sorts first, so "ab" against "abc" gives 2 -
  // 3 = -1.
  return int32_t(la) - int32_t(lb);
}

// Keeps the characters for which keep() holds, in order.
template <class Keep>
void Filter(unsigned char* s, Keep keep) {
  if (s == nullptr) return;
  uint32_t out = 0;
  for (uint32_t i = 1; i <= s[0]; ++i)
    if (keep(s[i])) s[++out] = s[i];
  s[0] = static_cast<unsigned char>(out);
}

}  // namespace

unsigned char* PStrC2P(char* cStr) {
  if (cStr == nullptr) return nullptr;
  const size_t n = strnlen(cStr, kPStrMaxLength);
  // The n characters move up one byte, and the last lands where the NUL was, so nothing is written
  // beyond the string's own bytes.
  std::memmove(cStr + 1, cStr, n);
  cStr[0] = static_cast<char>(n);
  return reinterpret_cast<unsigned char*>(cStr);
}

unsigned char* PS(const char* cStr) {
  unsigned char* out = PStrNext();
  if (cStr == nullptr) return out;
  const size_t n = strnlen(cStr, kPStrMaxLength);
  std::memcpy(out + 1, cStr, n);
  out[0] = static_cast<unsigned char>(n);
  return out;
}

char* CS(const unsigned char* pStr) {
  char* out = reinterpret_cast<char*>(PStrNext());
  const uint32_t n = Len(pStr);
  if (n > 0) std::memcpy(out, pStr + 1, n);
  out[n] = '\0';
  return out;
}

unsigned char* PStrType(uint32_t theType) {
  unsigned char* out = PStrNext();
  out[0] = 4;
  // Shifts of 24, 16, 8 and 0 put the most significant byte first.
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<unsigned char>(theType >> (24 - 8 * i));
  return out;
}

int32_t PStrCompare(const unsigned char* a, const unsigned char* b) {
  return Compare(a, b, [](unsigned char c) { return c; });
}

int32_t PStrCompareNoCase(const unsigned char* a, const unsigned char* b) {
  return Compare(a, b, Upper);
}

bool StringsSorted(const unsigned char* a, const unsigned char* b) { return PStrCompare(a, b) <= 0; }

unsigned char* PStrCpy(unsigned char* dst, const unsigned char* src) {
  return PStrCpyMax(dst, src, kPStrMaxLength);
}

unsigned char* PStrCpyMax(unsigned char* dst, const unsigned char* src, uint32_t maxChars) {
  if (dst == nullptr) dst = PStrNext();
  // The length is cut to the smallest of the source length, maxChars and 255. memmove keeps a copy
  // of a string onto itself correct.
  const uint32_t n = std::min({Len(src), maxChars, kPStrMaxLength});
  if (n > 0) std::memmove(dst + 1, src + 1, n);
  dst[0] = static_cast<unsigned char>(n);
  return dst;
}

unsigned char* PStrAppend(unsigned char* dst, const unsigned char* src) {
  if (dst == nullptr) return PStrCpy(nullptr, src);
  const uint32_t have = dst[0];
  // Only the room left below 255 is used: a dst of 250 characters takes 5 characters of src.
  const uint32_t n = std::min(Len(src), kPStrMaxLength - have);
  if (n > 0) std::memmove(dst + 1 + have, src + 1, n);
  dst[0] = static_cast<unsigned char>(have + n);
  return dst;
}

unsigned char* PStrAppendChar(unsigned char* theStr, unsigned char theChar) {
  if (theStr != nullptr && theStr[0] < kPStrMaxLength) {
    theStr[0]++;
    theStr[theStr[0]] = theChar;
  }
  return theStr;
}

uint32_t PStrIn(unsigned char ch, const unsigned char* theString) {
  for (uint32_t i = 1; i <= Len(theString); ++i)
    if (theString[i] == ch) return i;
  return 0;
}

uint32_t PStrPos(const unsigned char* subStr, const unsigned char* theString) {
  const uint32_t ls = Len(subStr), lt = Len(theString);
  if (ls > lt) return 0;
  // Tries every start at which subStr still fits, so "cd" in "abcd" tries starts 1 to 3 and is
  // found at 3. An empty subStr matches at 1.
  for (uint32_t i = 1; i + ls <= lt + 1; ++i)
    if (ls == 0 || std::memcmp(theString + i, subStr + 1, ls) == 0) return i;
  return 0;
}

unsigned char* PStrSub(const unsigned char* source, uint32_t index, uint32_t count) {
  unsigned char* out = PStrNext();
  const uint32_t len = Len(source);
  if (index == 0) index = 1;
  if (index > len) return out;
  // Computed in 64 bits so that a huge count cannot overflow. For "hello" with index 4 and count
  // 10, n = 2 and the result is "lo".
  const uint32_t n = uint32_t(std::min<uint64_t>(count, uint64_t(len) - index + 1));
  std::memcpy(out + 1, source + index, n);
  out[0] = static_cast<unsigned char>(n);
  return out;
}

void PStrDelete(unsigned char* dest, uint32_t index, uint32_t count) {
  const uint32_t len = Len(dest);
  if (index == 0 || index > len) return;
  const uint32_t n = uint32_t(std::min<uint64_t>(count, uint64_t(len) - index + 1));
  // Moves the tail after the deleted part down over it. "abcdef" with index 2 and count 3 moves
  // "ef" to index 2, giving "aef".
  std::memmove(dest + index, dest + index + n, len - index + 1 - n);
  dest[0] = static_cast<unsigned char>(len - n);
}

void PStrInsert(const unsigned char* source, unsigned char* dest, uint32_t index) {
  if (dest == nullptr) return;
  unsigned char inserted[256];  // source may be dest itself
  PStrCpy(inserted, source);
  const uint32_t ls = inserted[0];
  uint32_t ld = dest[0];
  // dest is cut first so that the inserted text always fits whole.
  if (ld + ls > kPStrMaxLength) ld = kPStrMaxLength - ls;
  if (index == 0) index = 1;
  if (index > ld + 1) index = ld + 1;
  // Opens a gap of ls bytes at index by moving the rest up, so "ac" with "b" inserted at 2 becomes
  // "abc".
  std::memmove(dest + index + ls, dest + index, ld + 1 - index);
  std::memcpy(dest + index, inserted + 1, ls);
  dest[0] = static_cast<unsigned char>(ld + ls);
}

void PStrStrip(unsigned char* theString) {
  Filter(theString, [](unsigned char c) { return c != ' '; });
}

void PStrTrim(unsigned char* name) {
  if (name == nullptr) return;
  uint32_t len = name[0];
  while (len > 0 && name[len] == ' ') --len;
  uint32_t first = 1;
  while (first <= len && name[first] == ' ') ++first;
  const uint32_t n = len + 1 - first;
  std::memmove(name + 1, name + first, n);
  name[0] = static_cast<unsigned char>(n);
}

void StripTrailingUnderscores(unsigned char* name) {
  // A string made only of underscores becomes empty.
  if (name == nullptr) return;
  while (name[0] > 0 && name[name[0]] == '_') name[0]--;
}

unsigned char* ExtractFilename(const unsigned char* fullpath) {
  const uint32_t len = Len(fullpath);
  uint32_t start = 1;
  for (uint32_t i = 1; i <= len; ++i)
    if (fullpath[i] == '\\' || fullpath[i] == '/') start = i + 1;
  return PStrSub(fullpath, start, len + 1 - start);
}

bool RemoveMember(unsigned char* var) {
  const uint32_t len = Len(var);
  // var[len - 1] is the next-to-last character: "pos.x" has its dot at 4 of 5 and becomes "pos".
  if (len < 2 || var[len - 1] != '.') return false;
  var[0] = static_cast<unsigned char>(len - 2);
  return true;
}
