// The size of every block of host memory the plug-in holds. The host's resize does
// not say how large the old block was, and a fallback copy must never read beyond it.
#pragma once

#include <cstdint>

void RememberHostBlock(const void* block, uint32_t size);
void ForgetHostBlock(const void* block);
// False when the block is not one the plug-in got from the host.
bool HostBlockSize(const void* block, uint32_t* size);
