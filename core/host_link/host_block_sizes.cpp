#include "core/host_link/host_block_sizes.h"

#include <unordered_map>

namespace {

using SizeMap = std::unordered_map<const void*, uint32_t>;

SizeMap& Sizes() {
  // Never destroyed: the host may free blocks while the process winds down.
  static auto* const sizes = new SizeMap();
  return *sizes;
}

// Every pass takes a block for its values and gives it back: the entry of the block
// given back last is kept for the next one, so that the bookkeeping does not allocate.
SizeMap::node_type& Spare() {
  static auto* const spare = new SizeMap::node_type();
  return *spare;
}

}  // namespace

void RememberHostBlock(const void* block, uint32_t size) {
  if (block == nullptr) return;
  SizeMap::node_type& spare = Spare();
  if (spare.empty()) {
    Sizes()[block] = size;
    return;
  }
  spare.key() = block;
  spare.mapped() = size;
  auto placed = Sizes().insert(std::move(spare));
  if (!placed.inserted) {
    placed.position->second = size;
    spare = std::move(placed.node);
  }
}

void ForgetHostBlock(const void* block) {
  SizeMap::node_type node = Sizes().extract(block);
  if (!node.empty()) Spare() = std::move(node);
}

bool HostBlockSize(const void* block, uint32_t* size) {
  const auto found = Sizes().find(block);
  if (found == Sizes().end()) return false;
  *size = found->second;
  return true;
}
