#pragma once

#include <cstddef>

namespace memory_limit {

// The bytes the program's allocations hold now.
size_t Held();
// From now on an allocation that would hold more than `bytes` in all fails (0: none does).
void Limit(size_t bytes);

}  // namespace memory_limit
