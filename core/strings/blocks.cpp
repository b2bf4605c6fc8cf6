/*
 * Plain byte-by-byte loops for comparing and moving small blocks. With no library call involved,
 * the direction of each copy decides which overlapping moves keep the source bytes intact.
 */
#include "core/strings/blocks.h"

int32_t BlockCompare(const void* ucp1, const void* ucp2, uint32_t n) {
  const auto* a = static_cast<const unsigned char*>(ucp1);
  const auto* b = static_cast<const unsigned char*>(ucp2);
  for (uint32_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return int32_t(a[i]) - int32_t(b[i]);
  return 0;
}

void CopySmallBlockForwards(const void* sourcePtr, void* destPtr, uint32_t byteCount) {
  const auto* src = static_cast<const unsigned char*>(sourcePtr);
  auto* dst = static_cast<unsigned char*>(destPtr);
  for (uint32_t i = 0; i < byteCount; ++i) dst[i] = src[i];
}

void CopySmallBlockBackwards(const void* srcPtr, void* dstPtr, uint32_t byteCount) {
  const auto* src = static_cast<const unsigned char*>(srcPtr);
  auto* dst = static_cast<unsigned char*>(dstPtr);
  // Counting down from byteCount and indexing i - 1 keeps the unsigned index from wrapping below
  // 0.
  for (uint32_t i = byteCount; i > 0; --i) dst[i - 1] = src[i - 1];
}
