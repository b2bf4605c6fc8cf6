// The ring of scratch buffers that converted and computed strings are returned in.
// A result stays valid until 20 further scratch results have been taken; a caller
// that keeps one longer copies it.
#pragma once

#include <cstdint>

constexpr int32_t kScratchBufferCount = 20;
constexpr int32_t kScratchBufferSize = 256;

extern unsigned char pStrQueue[kScratchBufferCount][kScratchBufferSize];
extern int32_t pStrQueueIndex;  // the buffer the next scratch result takes

// The next scratch buffer (256 bytes), holding an empty length-prefixed string.
unsigned char* PStrNext();
