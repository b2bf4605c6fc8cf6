// NUL-terminated strings. Functions that write take the destination's size in bytes
// and never write past it; the result is always NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

// Characters before the NUL.
uint32_t CStrLength(const char* theString);
// 0-based index of the first ch before the NUL; -1 when absent.
int32_t CStrIn(unsigned char ch, const char* theString);
// Copies src with its NUL, cut to what dst (dstSize bytes) holds.
void CStrCpy(char* dst, size_t dstSize, const char* src);
// True when both hold the same characters.
bool CStrEq(const char* a, const char* b);
// Appends src, cut to what dst (dstSize bytes) holds.
void CStrAppend(char* dst, size_t dstSize, const char* src);
// 0-based position of the first occurrence of smaller in big; 0 also when none.
int32_t FindSubstring(const char* big, const char* smaller);
// When the next-to-last character is ".", cuts the string there and returns true
// (drops a one-letter member such as ".x"); else false.
bool RemoveMember(char* var);
