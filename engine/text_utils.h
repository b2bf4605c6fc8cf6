// The few text helpers the engine needs on length-prefixed strings: the number text
// of messages and string joins. Name parts are made legal by name_rules.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine_text {

// The number as text: ten decimals, then trailing zeros and a trailing point removed,
// "-0" shown as "0". A number whose text would exceed 255 characters is written in the
// shortest exponent form that reads back as the same number. Writes the characters
// (no length byte, no NUL) into out, which has room for 255; returns how many.
size_t floatText(double d, char* out);
// floatText as a length-prefixed string.
void floatStrBetter(double d, unsigned char out[256]);

// Cuts a final one-character part (".X") off a C string; true when it did.
bool removeMember(char* name);

// Appends the length-prefixed `src` to `dst`, as much as fits into 255 characters.
void pstrAppend(unsigned char* dst, const unsigned char* src);

}  // namespace engine_text
