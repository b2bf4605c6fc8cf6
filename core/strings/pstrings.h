// Length-prefixed strings: a length byte, then at most 255 characters. A buffer for
// one is 256 bytes; every function that lengthens a string keeps it within 255
// characters, so it never writes past such a buffer. Indices count from 1.
// Functions documented as "scratch" return a buffer of the ring (scratch_ring.h).
#pragma once

#include <cstdint>

constexpr uint32_t kPStrMaxLength = 255;

// Converts a NUL-terminated string in place (characters moved up by one, length byte
// in front), cut to 255 characters. Returns the same memory.
unsigned char* PStrC2P(char* cStr);
// Scratch length-prefixed copy of a NUL-terminated string, cut to 255 characters.
unsigned char* PS(const char* cStr);
// Scratch NUL-terminated copy of a length-prefixed string.
char* CS(const unsigned char* pStr);
// Scratch 4-character text of a four-character code, most significant byte first.
unsigned char* PStrType(uint32_t theType);

// Byte by byte as unsigned over the shorter length: -1 or 1 at the first difference,
// else len(a) - len(b).
int32_t PStrCompare(const unsigned char* a, const unsigned char* b);
// As PStrCompare, with a to z folded to A to Z first.
int32_t PStrCompareNoCase(const unsigned char* a, const unsigned char* b);
// True when a sorts before b or equals it.
bool StringsSorted(const unsigned char* a, const unsigned char* b);

// Copies src into dst (a scratch buffer when dst is null); returns the copy.
unsigned char* PStrCpy(unsigned char* dst, const unsigned char* src);
// Copies at most maxChars characters of src into dst, for fields smaller than 256
// bytes (a 32-byte name field takes 31). Returns dst.
unsigned char* PStrCpyMax(unsigned char* dst, const unsigned char* src, uint32_t maxChars);
// Appends as many characters of src as fit into 255; a null dst gives a scratch copy
// of src. Returns the result.
unsigned char* PStrAppend(unsigned char* dst, const unsigned char* src);
// Appends one character unless the string already holds 255. Returns theStr.
unsigned char* PStrAppendChar(unsigned char* theStr, unsigned char theChar);

// Index of the first ch; 0 when absent.
uint32_t PStrIn(unsigned char ch, const unsigned char* theString);
// Index of the first occurrence of subStr wholly within theString; 0 when none.
uint32_t PStrPos(const unsigned char* subStr, const unsigned char* theString);
// Scratch string of count characters from index, cut at the end of source; an index
// beyond the end gives "", index 0 counts as 1.
unsigned char* PStrSub(const unsigned char* source, uint32_t index, uint32_t count);
// Deletes count characters from index, cut at the end; an index of 0 or beyond the
// end deletes nothing.
void PStrDelete(unsigned char* dest, uint32_t index, uint32_t count);
// Inserts source before index (0 counts as 1, past the end appends). When the result
// would exceed 255, dest's own text is first cut to 255 - len(source).
void PStrInsert(const unsigned char* source, unsigned char* dest, uint32_t index);

// Removes every blank.
void PStrStrip(unsigned char* theString);
// Removes leading and trailing blanks.
void PStrTrim(unsigned char* name);
// Removes trailing "_" characters.
void StripTrailingUnderscores(unsigned char* name);

// Scratch copy without everything up to and including the last path separator
// (backslash or slash).
unsigned char* ExtractFilename(const unsigned char* fullpath);
// When the next-to-last character is ".", shortens the string to end before that dot
// (drops a one-letter member such as ".x") and returns true; else false.
bool RemoveMember(unsigned char* var);
