#include "core/host_block_sizes.h"

#include <unordered_map>

namespace {

std::unordered_map<const void*, uint32_t>& Sizes() {
  // Never destroyed: the host may free blocks while the process winds down.
  static auto* const sizes = new std::unordered_map<const void*, uint32_t>();
  return *sizes;
}

}  // namespace

void RememberHostBlock(const void* block, uint32_t size) {
  if (block != nullptr) Sizes()[block] = size;
}

void ForgetHostBlock(const void* block) { Sizes().erase(block); }

bool HostBlockSize(const void* block, uint32_t* size) {
  const auto found = Sizes().find(block);
  if (found == Sizes().end()) return false;
  *size = found->second;
  return true;
}
