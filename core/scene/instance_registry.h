// The module-wide registry of plug-in instances by the object handle they sit on,
// newest first, at most one node per handle. Ordinary heap memory.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct registered_KV {
  registered_KV* next;
  ObjectHandle handle;            // the instance's own object
  unsigned char name[256];        // that object's name, length-prefixed
  PluginInfoRec* permanentInfo;   // the instance's permanent record copy
};

extern registered_KV* global_KVlist;
extern int32_t global_KVlist_count;

// Empties the registry (module set-up); nodes still held are released.
void Init_RegisterKV();

// Registers the instance under its own object ("UOBJ"), or refreshes the node's name
// and permanent record copy when that handle has one. A null handle is not
// registered.
void RegisterKV(PluginInfoRec* theInfo);
// Removes the node of the object handle that the instance's plugin data keeps (not
// the host's current answer, which may already be gone at the end of an instance).
void DeregisterKV(PluginInfoRec* theInfo);
// Removes the first node of that handle and frees it; none, nothing.
void DeregisterKVByHandle(ObjectHandle handle);
int32_t GetKVCount();
registered_KV* GetKVbyHandle(ObjectHandle handle);
// The permanent record copy of the instance on that object, or null.
PluginInfoRec* GetKVInfoByHandle(ObjectHandle handle);
