/*
 * Gives the builtins namespace its numeric functions by forwarding each one to the kvk kernel of
 * the same name in engine/kernels/math_kernels.h. The degree handling, the clamping and the 32-bit
 * factorial all happen in those kernels.
 */
#include "engine/builtins/math_functions.h"

#include "engine/kernels/math_kernels.h"

namespace builtins {

double _factorial(double x) { return kvk::_factorial(x); }
double sign(double x) { return kvk::sign(x); }
double _sqrtl(double x) { return kvk::_sqrtl(x); }
double _sqrl(double x) { return kvk::_sqrl(x); }

double _sinl(double degrees) { return kvk::_sinl(degrees); }
double _cosl(double degrees) { return kvk::_cosl(degrees); }
double _tanl(double degrees) { return kvk::_tanl(degrees); }
double _asinl(double x) { return kvk::_asinl(x); }
double _acosl(double x) { return kvk::_acosl(x); }
double _atanl(double x) { return kvk::_atanl(x); }
double _sinhl(double x) { return kvk::_sinhl(x); }
double _coshl(double x) { return kvk::_coshl(x); }
double _tanhl(double x) { return kvk::_tanhl(x); }

// The order min, max, x is passed through as it is, with x last.
double clamp(double min, double max, double x) { return kvk::clamp(min, max, x); }
double rad(double degrees) { return kvk::rad(degrees); }
double deg(double radians) { return kvk::deg(radians); }

}  // namespace builtins
