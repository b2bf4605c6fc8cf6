// Lines of an expression text (CR line ends), for the error display, and the
// conversion of line ends for files.
#pragma once

#include <cstdint>

struct PluginInfoRec;

// The 1-based line of a text offset: 1 plus the CRs among the first offset characters
// (counting stops at the NUL).
uint32_t GetLineNum(const char* buff, uint32_t offset);
// dest (256 bytes) = the text from the start of the line that holds startofs up to and
// including the character at startofs, at most the last 255 of them, without leading
// blanks and tabs. An offset beyond the text takes the text's last line.
void CopyLineUntilStart(unsigned char* dest, const char* src, uint32_t startofs);
// dest (256 bytes) = the text from startofs up to the next CR or the end, at most 255
// characters; "" when startofs lies beyond the text.
void CopyLineUntilEnd(unsigned char* dest, const char* src, uint32_t startofs);
// Removes leading blanks and tabs.
void StripStartingBlanks(unsigned char* str);

// A copy of the *size bytes of source in host memory with every line end written as
// CR LF (CR, LF, CR LF and LF CR each count as one line end), NUL-terminated; *size
// becomes its length. The caller frees it with EIfree. Null, with *size unchanged,
// when there is no memory.
char* PCLineBreaks(PluginInfoRec* theInfo, const char* source, uint32_t* size);
