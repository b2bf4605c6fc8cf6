// The program's allocations held to a limit on the bytes they hold at once, as an
// address-space limit holds a process, but exact and usable where a sanitizer's own
// reservations leave no room for a real one. Replaces the global operator new and
// delete of this test program only.
#include "tests/memory/memory_limit.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_limit{0};

// As the library's operator new does: an allocation that cannot be met calls the new
// handler, which may free memory and let it try again, or fail it.
void* Allocate(size_t n) {
  for (;;) {
    const size_t limit = g_limit.load(std::memory_order_relaxed);
    if (limit == 0 || g_live.load(std::memory_order_relaxed) + n <= limit) {
      if (void* p = std::malloc(n == 0 ? 1 : n)) {
        g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
        return p;
      }
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

void* AllocateOrThrow(size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(size_t n) noexcept {
  try {
    return Allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace memory_limit {

size_t Held() { return g_live.load(); }
void Limit(size_t bytes) { g_limit.store(bytes); }

}  // namespace memory_limit

void* operator new(size_t n) { return AllocateOrThrow(n); }
void* operator new[](size_t n) { return AllocateOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
