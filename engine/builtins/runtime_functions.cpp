/*
 * Forwards each numeric built-in to the kvk kernel of the same name, passing arguments and result
 * through unchanged. Each wrapper gets a plain double signature that matches a fixed calling form
 * of the symbol table.
 */
#include "engine/builtins/runtime_functions.h"

#include "engine/kernels/math_kernels.h"

namespace builtins {

double rt_fabs(double x) { return kvk::rt_fabs(x); }
double rt_ceil(double x) { return kvk::rt_ceil(x); }
double rt_floor(double x) { return kvk::rt_floor(x); }
double rt_trunc(double x) { return kvk::rt_trunc(x); }
double rt_round(double x) { return kvk::rt_round(x); }
double rt_exp(double x) { return kvk::rt_exp(x); }
double rt_log(double x) { return kvk::rt_log(x); }
double rt_log10(double x) { return kvk::rt_log10(x); }
double rt_fmod(double x, double y) { return kvk::rt_fmod(x, y); }
double rt_pow(double x, double y) { return kvk::rt_pow(x, y); }

}  // namespace builtins
