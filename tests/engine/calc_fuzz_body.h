// One run of calc over arbitrary bytes: the body shared by the libFuzzer target
// (fuzz/calc_fuzzer.cpp) and the seeded random test of engine_tests.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte chooses the options (strict syntax, linking that moves the text,
// the set-up phase); the rest is the expression text, cut at its first NUL.
void FuzzCalcOnce(const uint8_t* data, size_t size);
