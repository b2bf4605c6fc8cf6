// Vector built-ins of the fixed calling forms: pure arithmetic on doubles.
#pragma once

#include "records/kv_types.h"

namespace builtins {

DCoordinate _vec(double x, double y, double z);
DCoordinate4 _vec4(double x, double y, double z, double a);
double Length(DCoordinate v);
DCoordinate _unitvector(DCoordinate v);  // the zero vector for length 0
double Distance(DCoordinate a, DCoordinate b);
double Angle(DCoordinate a, DCoordinate b);  // degrees; NaN with a zero vector
DCoordinate Cross(DCoordinate a, DCoordinate b);
double Spat(DCoordinate a, DCoordinate b, DCoordinate c);

}  // namespace builtins
