// Object handles are pointers in host records but 32 bits in the stored source
// records (ChannelIDRec). The host hands out handles below 2^32; a handle beyond
// that is never cut down to a different one.
#pragma once

#include <cstdint>

#include "records/host_records.h"

inline ObjectHandle HandleFromStored(uint32_t stored) {
  return reinterpret_cast<ObjectHandle>(static_cast<uintptr_t>(stored));
}

// 0 ("look the object up by name") for a handle the stored field cannot hold.
inline uint32_t StoredFromHandle(ObjectHandle handle) {
  const auto v = reinterpret_cast<uintptr_t>(handle);
  return v <= UINT32_MAX ? static_cast<uint32_t>(v) : 0;
}
