// MD5 digest (RFC 1321): ties a built expression library to the control data it
// was built from.
#pragma once

#include <cstdint>

struct md5_context {
  uint32_t total[2];      // bytes fed so far: low word, then the carry into the high word
  uint32_t state[4];      // chaining variables A, B, C, D
  uint8_t buffer[64];     // the current, not yet complete block
};

void md5_starts(md5_context* ctx);
// Feeds length bytes; a length of 0 does nothing.
void md5_update(md5_context* ctx, const uint8_t* input, uint32_t length);
// Pads, appends the bit count and writes the 16-byte digest.
void md5_finish(md5_context* ctx, uint8_t digest[16]);
