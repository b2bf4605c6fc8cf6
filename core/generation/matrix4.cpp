/*
 * Builds the identity and maps a point as a row vector: each result coordinate is one column of
 * the upper 3x3 block plus that column's entry in the last row.
 */
#include "core/generation/matrix4.h"

Matrix4 IdentityMatrix4() {
  Matrix4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0;
  return m;
}

void TransformDCoordinate(DCoordinate* p, const Matrix4* m) {
  const double x = p->x, y = p->y, z = p->z;
  const auto& a = m->m;
  p->x = x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0];
  p->y = x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1];
  p->z = x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2];
}
