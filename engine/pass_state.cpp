/*
 * Keeps evaluation states for up to eight instances in one static table. A PassState holds its
 * entry as in use until destroyed. When the instance's entry is busy, or every entry is, the
 * PassState gets a fresh state of its own.
 */
#include "engine/pass_state.h"

#include <cstdint>
#include <memory>

namespace {
// A few instances take turns frame by frame; the one met longest ago gives way.
constexpr size_t kKeptStates = 8;

struct Kept {
  const void* instance = nullptr;
  std::unique_ptr<calcDataRec> state;
  bool inUse = false;
  uint64_t lastUse = 0;
};

struct Keeper {
  Kept kept[kKeptStates];
  uint64_t clock = 0;
};
Keeper& keeper() {
  static Keeper k;
  return k;
}

// Returns the instance's entry, or nullptr while it is in use; otherwise replaces a free entry's
// state, preferring an empty entry, then the one used longest ago.
Kept* take(const void* instance) {
  Keeper& k = keeper();
  Kept* oldest = nullptr;
  for (Kept& e : k.kept) {
    if (e.state && e.instance == instance) return e.inUse ? nullptr : &e;
    if (e.inUse) continue;
    if (!oldest || !e.state || (oldest->state && e.lastUse < oldest->lastUse)) oldest = &e;
  }
  if (!oldest) return nullptr;
  oldest->instance = instance;
  oldest->state = std::make_unique<calcDataRec>();
  return oldest;
}
}  // namespace

PassState::PassState(const void* instance) {
  Kept* e = take(instance);
  kept_ = e != nullptr;
  if (e) {
    e->inUse = true;
    e->lastUse = ++keeper().clock;
    state_ = e->state.get();
  } else {
    state_ = new calcDataRec;
  }
}

PassState::~PassState() {
  if (!kept_) {
    delete state_;
    return;
  }
  for (Kept& e : keeper().kept)
    if (e.state.get() == state_) e.inUse = false;
}

void releasePassStates() {
  for (Kept& e : keeper().kept) {
    if (e.inUse) continue;
    e.state.reset();
    e.instance = nullptr;
  }
}
