// Byte blocks: comparison, and the two moves used when sections of the control data
// shift inside one block.
#pragma once

#include <cstdint>

// Compares n bytes; at the first difference the byte of ucp1 minus the byte of ucp2
// (as unsigned bytes), else 0.
int32_t BlockCompare(const void* ucp1, const void* ucp2, uint32_t n);
// Copies from the first byte to the last: safe when the destination lies below an
// overlapping source.
void CopySmallBlockForwards(const void* sourcePtr, void* destPtr, uint32_t byteCount);
// Copies from the last byte down to the first, keeping the byte order: safe when the
// destination lies above an overlapping source.
void CopySmallBlockBackwards(const void* srcPtr, void* dstPtr, uint32_t byteCount);
