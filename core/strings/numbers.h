// Numbers as text for messages and generated code, independent of the C locale.
#pragma once

#include <cstdint>

// Scratch signed decimal text of a 32-bit integer.
unsigned char* PStrLongStr(int32_t num);
// Scratch text of a number with ten decimals, trailing zeros and a trailing dot
// removed, and "-0" written as "0": 2.5 gives "2.5", 3 gives "3". A number whose text
// would exceed 255 characters is written in the shortest exponent form that reads
// back as the same number.
unsigned char* PStrFloatStrBetter(double theNum);
// Scratch NUL-terminated form of PStrFloatStrBetter.
char* CStrFloatStrBetter(double theNum);
