// One entry of the plug-in's cache of the scene's objects, as the editor reads it
// through its table. Native LP64 layout; offsets that code relies on are asserted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/host_records.h"

struct cachedObjectRec {
  uint32_t type;           // the host's object type code
  unsigned char name[32];  // length byte and at most 31 characters
  int32_t namecount;       // 0 for the first cached object of its name, else 1
  ObjectHandle object;
  ObjectHandle parent;    // as the host reports it; null for none
  ObjectHandle parentKV;  // nearest of object and ancestors carrying an instance
};
static_assert(offsetof(cachedObjectRec, name) == 4);
static_assert(offsetof(cachedObjectRec, namecount) == 36);
static_assert(offsetof(cachedObjectRec, object) == 40);
static_assert(sizeof(cachedObjectRec) == 64);
