// Arithmetic on the plain three- and four-component vectors.
#pragma once

#include "records/kv_types.h"

// Vector sums are component-wise. The double overloads shift every component by the scalar, so
// (1,2,3)+1 is (2,3,4).
inline DCoordinate operator+(DCoordinate a, DCoordinate b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline DCoordinate operator-(DCoordinate a, DCoordinate b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline DCoordinate operator+(DCoordinate a, double d) { return {a.x + d, a.y + d, a.z + d}; }
inline DCoordinate operator-(DCoordinate a, double d) { return {a.x - d, a.y - d, a.z - d}; }
inline DCoordinate operator*(DCoordinate a, double d) { return {a.x * d, a.y * d, a.z * d}; }
inline DCoordinate operator*(double d, DCoordinate a) { return {a.x * d, a.y * d, a.z * d}; }
// Vector times vector is the dot product, a double: (1,2,3)*(4,5,6) = 4+10+18 = 32.
inline double operator*(DCoordinate a, DCoordinate b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// No test for zero here: the evaluator tests the divisor first.
inline DCoordinate operator/(DCoordinate a, double d) { return {a.x / d, a.y / d, a.z / d}; }
// Compares exactly, with no tolerance; a NaN component makes a vector unequal even to itself.
inline bool operator==(DCoordinate a, DCoordinate b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(DCoordinate a, DCoordinate b) { return !(a == b); }

// The four-component overloads treat a as a fourth component, in the same way as x, y and z.
inline DCoordinate4 operator+(DCoordinate4 a, DCoordinate4 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.a + b.a};
}
inline DCoordinate4 operator-(DCoordinate4 a, DCoordinate4 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.a - b.a};
}
inline DCoordinate4 operator+(DCoordinate4 a, double d) { return {a.x + d, a.y + d, a.z + d, a.a + d}; }
inline DCoordinate4 operator-(DCoordinate4 a, double d) { return {a.x - d, a.y - d, a.z - d, a.a - d}; }
inline DCoordinate4 operator*(DCoordinate4 a, double d) { return {a.x * d, a.y * d, a.z * d, a.a * d}; }
inline DCoordinate4 operator*(double d, DCoordinate4 a) { return {a.x * d, a.y * d, a.z * d, a.a * d}; }
// Dot product over all four components, a included.
inline double operator*(DCoordinate4 a, DCoordinate4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.a * b.a; }
// Divides a as well as x, y and z.
inline DCoordinate4 operator/(DCoordinate4 a, double d) { return {a.x / d, a.y / d, a.z / d, a.a / d}; }
inline bool operator==(DCoordinate4 a, DCoordinate4 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.a == b.a;
}
inline bool operator!=(DCoordinate4 a, DCoordinate4 b) { return !(a == b); }
