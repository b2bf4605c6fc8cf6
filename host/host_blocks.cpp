/*
 * Tracks every live host block in a map from its address to its size, owner and kind. Allocate
 * fills new bytes with kFreshFill, Move copies into a fresh block, and Free poisons a block and
 * reports it to the free observer before freeing it. Drop keeps one removed map node as a spare
 * that Enter reuses, so a pass that frees and allocates once per frame makes no new map node.
 */
#include "host/host_blocks.h"

#include <cstdlib>
#include <cstring>

#include "host/memory_reserve.h"

namespace host {

HostBlocks::~HostBlocks() {
  // Blocks still live when the host goes are poisoned and shown to the observer like any freed
  // block.
  for (auto& [p, block] : blocks_) Release(const_cast<void*>(p), block.size);
}

void HostBlocks::Release(void* p, size_t size) {
  // Poisoning comes first, so the observer sees the poisoned bytes.
  std::memset(p, kPoison, size);
  if (freeObserver_) freeObserver_(static_cast<const uint8_t*>(p), size);
  std::free(p);
}

void HostBlocks::Enter(void* p, const Block& block) {
  // With no spare node, emplace makes one, and that may throw std::bad_alloc.
  if (spare_.empty()) {
    blocks_.emplace(p, block);
    return;
  }
  spare_.key() = p;
  spare_.mapped() = block;
  blocks_.insert(std::move(spare_));
  spare_ = {};
}

void HostBlocks::Drop(Blocks::iterator it) {
  // Only one node is kept; any further removed entry is erased.
  if (spare_.empty()) {
    spare_ = blocks_.extract(it);
  } else {
    blocks_.erase(it);
  }
}

void* HostBlocks::Allocate(size_t size, const void* owner, BlockKind kind) {
  if (size > kMaxBlockSize) return nullptr;
  // Asking for at least one byte gives a distinct block for size 0; the memset below then writes
  // nothing.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) {
    NoteMemoryRanOut();
    return nullptr;
  }
  std::memset(p, kFreshFill, size);
  try {
    Enter(p, Block{size, owner, kind});
  } catch (...) {
    std::free(p);
    throw;
  }
  return p;
}

void* HostBlocks::Move(void* p, size_t newSize) {
  auto it = blocks_.find(p);
  if (it == blocks_.end() || newSize > kMaxBlockSize) return nullptr;
  const Block old = it->second;
  void* moved = std::malloc(newSize == 0 ? 1 : newSize);
  if (!moved) {
    NoteMemoryRanOut();
    return nullptr;
  }
  // Old 16 to new 8 copies 8 bytes and fills nothing; old 8 to new 16 copies 8 and fills the
  // 8-byte tail with kFreshFill.
  const size_t kept = old.size < newSize ? old.size : newSize;
  std::memcpy(moved, p, kept);
  std::memset(static_cast<uint8_t*>(moved) + kept, kFreshFill, newSize - kept);
  // The new block is entered before the old one goes: when there is no room for its
  // entry, the caller keeps its block as it was.
  try {
    Enter(moved, Block{newSize, old.owner, old.kind});
  } catch (...) {
    std::free(moved);
    throw;
  }
  // The old entry is looked up again because Enter may rehash the map and invalidate `it`.
  Drop(blocks_.find(p));
  Release(p, old.size);
  return moved;
}

bool HostBlocks::Free(void* p) {
  auto it = blocks_.find(p);
  if (it == blocks_.end()) return false;
  const size_t size = it->second.size;
  Drop(it);
  Release(p, size);
  return true;
}

bool HostBlocks::Free(void* p, BlockKind kind) {
  auto it = blocks_.find(p);
  if (it == blocks_.end() || it->second.kind != kind) return false;
  const size_t size = it->second.size;
  Drop(it);
  Release(p, size);
  return true;
}

bool HostBlocks::Contains(const void* p) const { return blocks_.count(p) != 0; }

bool HostBlocks::Contains(const void* p, BlockKind kind) const {
  auto it = blocks_.find(p);
  return it != blocks_.end() && it->second.kind == kind;
}

size_t HostBlocks::SizeOf(const void* p) const {
  auto it = blocks_.find(p);
  return it == blocks_.end() ? 0 : it->second.size;
}

size_t HostBlocks::LiveCount(const void* owner, BlockKind kind) const {
  size_t n = 0;
  // This walks every live block, so it costs time in proportion to all of them.
  for (auto& [p, block] : blocks_)
    if (block.owner == owner && block.kind == kind) ++n;
  return n;
}

}  // namespace host
