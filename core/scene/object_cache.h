// The module-wide cache of the scene's objects, shared by all instances and kept in
// host memory: each object's type, name, handle and parent, whether its name repeats
// an earlier object's, and the nearest object at or above it that carries a plug-in
// instance. Entries are ordered by the rank of their object type; entries of equal
// rank keep the order in which they were inserted (the host's order for a rebuild).
#pragma once

#include <cstdint>

#include "records/cached_object.h"
#include "records/host_records.h"

extern cachedObjectRec* cachedObjects;  // the entries, or null
extern int32_t countCachedObjects;      // entries in use
extern int32_t maxCachedObjects;        // entries the array holds
extern bool cachedObjectsFilled;        // built: lookups may use it
extern bool objectCacheDirty;           // stale: rebuild before the next generation

// The entries in use and their count, for code that reads the cache through a
// function (the editor module); valid until the cache is next rebuilt or freed.
const cachedObjectRec* CachedObjectEntries(int32_t* count);

// No array, nothing filled, stale. Forgets an array without freeing it.
void ResetObjectCache();
// Frees the array through theInfo's host memory, then resets.
void FreeObjectCache(PluginInfoRec* theInfo);

// Rank of an object type code in the cache order: a lower rank comes first; codes
// not in the table rank 1000.
int32_t ObjectTypeRank(uint32_t type);

// Rebuilds the cache from the host's objects.
void CacheObjects(PluginInfoRec* theInfo);
// Inserts a copy of the entry at its rank position, enlarging the array through
// theInfo's host memory when it is full. When it cannot be enlarged the entry is
// dropped and the cache is marked stale.
void InsertCachedObject(PluginInfoRec* theInfo, cachedObjectRec entry);
// 1 when an entry of that name (compared as object names) exists, else 0: the
// namecount of a new entry.
int32_t CountCachedObjectName(const unsigned char* name);
// The parentKV of a new entry: the object itself when an instance is registered on
// it, else the parentKV of the parent's entry (null when the parent is not cached).
ObjectHandle FindParentKV(ObjectHandle object, ObjectHandle parent);
