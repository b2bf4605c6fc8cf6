// One round of the control data fuzz target: the input's first byte picks what the
// host holds besides the block (no plugin data, plugin data of the right size or of
// another, a forced reset), the rest is the control data block, byte for byte. The
// block goes through the non-repairing check, then the repairing one; whatever the
// input, neither may read or write past the block, and a validated block must be
// well-formed: its counts fit its size, its header is current, and the text
// functions that run on validated blocks run on it too. A violated promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

void FuzzCheckDataOnce(const uint8_t* data, size_t size);
