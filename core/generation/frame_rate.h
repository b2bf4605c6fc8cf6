// Frames per second from the time step of one frame.
#pragma once

#include <cstdint>

// The whole part of 1 / frameDelta as a 16-bit count, never 0: a step of 0, below 0
// or not a number gives 1, and a rate beyond 65535 is held there, so that whoever
// divides by it never divides by 0.
uint16_t FpsFromFrameDelta(double frameDelta);
