#include "core/strings/scratch_ring.h"

unsigned char pStrQueue[kScratchBufferCount][kScratchBufferSize];
int32_t pStrQueueIndex = 0;

unsigned char* PStrNext() {
  // Whatever the index holds, the buffer taken lies inside the ring.
  if (pStrQueueIndex < 0 || pStrQueueIndex >= kScratchBufferCount) pStrQueueIndex = 0;
  unsigned char* buffer = pStrQueue[pStrQueueIndex++];
  buffer[0] = 0;
  return buffer;
}
