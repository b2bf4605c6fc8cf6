#include "engine/builtins/runtime_functions.h"

#include <cmath>

namespace builtins {

double rt_fabs(double x) { return std::fabs(x); }
double rt_ceil(double x) { return std::ceil(x); }
double rt_floor(double x) { return std::floor(x); }
double rt_trunc(double x) { return std::trunc(x); }

// Adding 0.5 in double precision rounds wrongly just below a half
// (0.49999999999999994 + 0.5 is 1.0) and for odd integers above 2^52; std::round
// gives the exact "add a half, then cut toward zero" result for every double.
double rt_round(double x) { return std::round(x); }

double rt_exp(double x) { return std::exp(x); }
double rt_log(double x) { return std::log(x); }
double rt_log10(double x) { return std::log10(x); }
double rt_fmod(double x, double y) { return std::fmod(x, y); }
double rt_pow(double x, double y) { return std::pow(x, y); }

}  // namespace builtins
