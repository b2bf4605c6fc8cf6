// Numeric built-ins the engine computes itself. Angles are degrees throughout
// the language. Some results look odd (clamped inverse trigonometry, hyperbolics
// scaled to degrees, the square root of the absolute value) but scenes rely on them.
#pragma once

namespace builtins {

// The double nearest to pi, used for every conversion between degrees and radians.
constexpr double kPi = 3.141592653589793;

double _factorial(double x);  // "fact": product 2..n in wrapping 32-bit arithmetic
double sign(double x);
double _sqrtl(double x);  // square root of |x|
double _sqrl(double x);

double _sinl(double degrees);
double _cosl(double degrees);
double _tanl(double degrees);
double _asinl(double x);  // x limited to [-1, 1]; result in degrees
double _acosl(double x);
double _atanl(double x);
double _sinhl(double x);  // hyperbolic value times 180 / pi
double _coshl(double x);
double _tanhl(double x);

double clamp(double min, double max, double x);
double rad(double degrees);
double deg(double radians);

}  // namespace builtins
