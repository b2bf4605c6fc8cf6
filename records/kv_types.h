// Basic value types shared by the plug-in, the host interface records, the
// expression engine and the generated code of built expression libraries.
// Self-contained on purpose: generated code includes it without the rest of the tree.
#pragma once

#include <cstddef>
#include <cstdint>

// A four-character code: first character in the most significant byte, so
// fourcc("ALOC") == 0x414C4F43.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
static_assert(fourcc("ALOC") == 0x414C4F43u);

struct DCoordinate {
  double x, y, z;
};
static_assert(sizeof(DCoordinate) == 24);

struct DCoordinate4 {
  double x, y, z, a;
};
static_assert(sizeof(DCoordinate4) == 32);

// Row vectors: a point is multiplied from the left; the translation is the last row.
struct Matrix4 {
  double m[4][4];
};
static_assert(sizeof(Matrix4) == 128);
