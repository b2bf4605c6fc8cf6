// Host memory: the blocks handed to the plug-in through "MMAL" and "ALOC". A resize
// always moves the block, and the old copy is poisoned before it is freed, so that a
// pointer kept across a resize reads garbage (or trips the address sanitizer) at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace host {

enum class BlockKind { Memory, ControlData, PluginData };

class HostBlocks {
 public:
  static constexpr uint8_t kFreshFill = 0xCD;  // bytes of a new block, or of a grown tail
  static constexpr uint8_t kPoison = 0xDB;     // an old copy just before it is freed
  static constexpr size_t kMaxBlockSize = size_t(256) << 20;

  HostBlocks() = default;
  HostBlocks(const HostBlocks&) = delete;
  HostBlocks& operator=(const HostBlocks&) = delete;
  ~HostBlocks();

  // A new block of the size (null when the size is above kMaxBlockSize or memory runs
  // out); a zero size gives a valid, distinct block too. Memory that ran out is noted
  // for kvhost (memory_reserve.h); std::bad_alloc when the block's entry finds no room.
  void* Allocate(size_t size, const void* owner, BlockKind kind);
  // A new block holding the old content up to the smaller size; the old block is
  // poisoned and freed. Null (and the old block untouched) when p is not a live block
  // or the new one cannot be had; std::bad_alloc, the old block untouched, when the new
  // one's entry finds no room.
  void* Move(void* p, size_t newSize);
  // False when p is not a live block.
  bool Free(void* p);
  // False, and p untouched, when p is not a live block of that kind.
  bool Free(void* p, BlockKind kind);

  bool Contains(const void* p) const;
  bool Contains(const void* p, BlockKind kind) const;
  size_t SizeOf(const void* p) const;
  // Live blocks of an owner and kind, and of every owner.
  size_t LiveCount(const void* owner, BlockKind kind) const;
  size_t LiveCount() const { return blocks_.size(); }

  // Sees every block just before it is freed, already poisoned.
  void SetFreeObserver(std::function<void(const uint8_t* block, size_t size)> observer) {
    freeObserver_ = std::move(observer);
  }

 private:
  struct Block {
    size_t size;
    const void* owner;
    BlockKind kind;
  };
  using Blocks = std::unordered_map<const void*, Block>;
  void Release(void* p, size_t size);
  void Enter(void* p, const Block& block);
  void Drop(Blocks::iterator it);

  Blocks blocks_;
  // The entry of the block freed last, kept for the next one: a pass takes and gives
  // back a block each frame, and its entry need not be made anew each time.
  Blocks::node_type spare_;
  std::function<void(const uint8_t*, size_t)> freeObserver_;
};

}  // namespace host
