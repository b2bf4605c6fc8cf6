// The standard library's numeric functions as the language offers them, taking
// and returning double so they fit the calling forms of the symbol table.
#pragma once

namespace builtins {

double rt_fabs(double x);
double rt_ceil(double x);
double rt_floor(double x);
double rt_trunc(double x);
double rt_round(double x);  // halves away from zero
double rt_exp(double x);
double rt_log(double x);
double rt_log10(double x);
double rt_fmod(double x, double y);
double rt_pow(double x, double y);

}  // namespace builtins
