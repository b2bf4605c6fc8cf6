// Placing generated geometry: the model's group matrices map points (row vectors,
// translation in the last row) into the host's space.
#pragma once

#include "records/kv_types.h"

// The identity: a model group that is neither moved nor turned.
Matrix4 IdentityMatrix4();

// Transforms the point in place by the matrix's upper 3x3 block and its last row;
// the fourth column is ignored (no division by the fourth coordinate).
void TransformDCoordinate(DCoordinate* p, const Matrix4* m);
