/*
 * vec and vec4 build vectors from their numbers; the other vector built-ins pass unchanged to the
 * kvk kernels. Each has a fixed signature over DCoordinate values, so callFunction can invoke it
 * through a function pointer.
 */
#include "engine/builtins/vector_functions.h"

#include "engine/kernels/vector_kernels.h"

namespace builtins {

DCoordinate _vec(double x, double y, double z) { return {x, y, z}; }
DCoordinate4 _vec4(double x, double y, double z, double a) { return {x, y, z, a}; }
double Length(DCoordinate v) { return kvk::Length(v); }
DCoordinate _unitvector(DCoordinate v) { return kvk::_unitvector(v); }
double Distance(DCoordinate a, DCoordinate b) { return kvk::Distance(a, b); }
double Angle(DCoordinate a, DCoordinate b) { return kvk::Angle(a, b); }
DCoordinate Cross(DCoordinate a, DCoordinate b) { return kvk::Cross(a, b); }
double Spat(DCoordinate a, DCoordinate b, DCoordinate c) { return kvk::Spat(a, b, c); }

}  // namespace builtins
