/*
 * Keeps the single generator state nextrandom that every random built-in advances, and wraps the
 * kvk kernels that read and update it.
 */
#include "engine/builtins/random_numbers.h"

#include "engine/kernels/random_kernels.h"

namespace builtins {

// Starts at 1 and keeps that value until mysrand or reseedRandomForFrame replaces it.
uint32_t nextrandom = 1;

int32_t myrand() { return kvk::myrand(nextrandom); }
void mysrand(uint32_t seed) { nextrandom = seed; }
void reseedRandomForFrame(int32_t frame) { kvk::reseedForFrame(nextrandom, frame); }
double _rand(double a, double b) { return kvk::_rand(nextrandom, a, b); }
double myseed(double x) { return kvk::myseed(nextrandom, x); }

}  // namespace builtins
