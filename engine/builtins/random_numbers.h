// The module's random number generator. Every frame reseeds it from the frame
// number, so the random numbers an expression sees depend only on the frame and
// on the "seed" calls made while that frame is evaluated.
#pragma once

#include <cstdint>

namespace builtins {

// Generator state, shared by every instance of the module; 1 when the module loads.
extern uint32_t nextrandom;

// Next number of the sequence, 0 to 32767.
int32_t myrand();

// Sets the generator state.
void mysrand(uint32_t seed);

// The reseed done before every frame is evaluated.
void reseedRandomForFrame(int32_t frame);

// A random number between a and b (either order, both included); one draw.
double _rand(double a, double b);

// "seed": reseeds from x truncated toward zero and answers x unchanged.
double myseed(double x);

// Every draw is scaled by this divisor.
constexpr double kRandomDivisor = 32767.0;

}  // namespace builtins
