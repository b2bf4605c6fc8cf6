/*
 * Keeps a host-allocated array of the scene's objects (type, name, handle, parent, nearest
 * registered instance) ordered by ObjectTypeRank, with the host's order kept within a rank.
 * CacheObjects rebuilds it whole from GetObjectInfo, while InsertCachedObject adds one entry at
 * the end of its rank. Both grow the array in whole steps of kCacheGrowth. cachedObjectsFilled and
 * objectCacheDirty tell whether the array holds a completed rebuild. ResetObjectCache clears them
 * along with the pointer without freeing it, so FreeObjectCache is the call that releases the
 * memory.
 */
#include "core/scene/object_cache.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/scene/host_sync.h"
#include "core/scene/instance_registry.h"
#include "core/base/module_state.h"
#include "core/control_data/plugin_data.h"
#include "core/scene/scene_lookup.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"

cachedObjectRec* cachedObjects = nullptr;
int32_t countCachedObjects = 0;
int32_t maxCachedObjects = 0;
bool cachedObjectsFilled = false;
bool objectCacheDirty = true;

namespace {

// Entries added when a full array must take one more.
constexpr int32_t kCacheGrowth = 100;

// Without usable plugin data the answer is false.
bool EditorOpen(const PluginInfoRec* theInfo) {
  const PluginDataRec* data = UsablePluginData(theInfo);
  return data != nullptr && data->DoInterface != 0;
}

// The name as object names are compared: normalised once, as the key of a set.
std::string ObjectNameKey(const unsigned char* name) {
  unsigned char normalised[256];
  PStrCpy(normalised, name);
  CorrectPStringObject(normalised);
  return std::string(reinterpret_cast<const char*>(normalised + 1), normalised[0]);
}

// What a rebuild knows of the entries made so far, so that each new entry's name
// count and parentKV take one look-up instead of a pass over every entry before it.
struct RebuildIndex {
  std::unordered_set<std::string> names;
  std::unordered_map<ObjectHandle, ObjectHandle> parentKV;  // object -> its entry's parentKV

  // insert reports whether the key was new. The first entry of a name counts 0, and every later
  // entry with the same normalised name counts 1, however many came before.
  int32_t NameCount(const unsigned char* name) { return names.insert(ObjectNameKey(name)).second ? 0 : 1; }
  // An object that is itself a registered instance is its own parentKV. Otherwise it takes its
  // parent's, which is known only if the parent was listed earlier, else null.
  ObjectHandle ParentKV(ObjectHandle object, ObjectHandle parent) const {
    if (GetKVInfoByHandle(object) != nullptr) return object;
    if (parent == nullptr) return nullptr;
    auto it = parentKV.find(parent);
    return it == parentKV.end() ? nullptr : it->second;
  }
};

// Places the entries, in the host's order, into the array by rank, keeping the host's
// order within a rank; enlarges the array as InsertCachedObject does. False when it
// cannot be enlarged: the cache is then reset.
bool PlaceByRank(PluginInfoRec* theInfo, std::vector<cachedObjectRec>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const cachedObjectRec& a, const cachedObjectRec& b) {
    return ObjectTypeRank(a.type) < ObjectTypeRank(b.type);
  });
  const int32_t count = int32_t(entries.size());
  if (count > maxCachedObjects) {
    // Rounds the shortfall up to whole steps: with 100 slots and 250 entries, steps is
    // (150+99)/100 = 2, so the array grows to 300.
    const int32_t steps = (count - maxCachedObjects + kCacheGrowth - 1) / kCacheGrowth;
    const int32_t wanted = maxCachedObjects + steps * kCacheGrowth;
    auto* grown = static_cast<cachedObjectRec*>(
        EIrealloc(theInfo, cachedObjects, uint32_t(sizeof(cachedObjectRec)) * uint32_t(wanted)));
    if (grown == nullptr) {
      // This leaves cachedObjects null, so the check at the end of CacheObjects leaves the cache
      // unfilled and dirty.
      ResetObjectCache();
      return false;
    }
    cachedObjects = grown;
    maxCachedObjects = wanted;
  }
  // The entries were sorted above, so a plain byte copy lays them out by rank. A count of 0 copies
  // nothing and only empties the array.
  if (count > 0) std::memcpy(cachedObjects, entries.data(), sizeof(cachedObjectRec) * size_t(count));
  countCachedObjects = count;
  return true;
}

}  // namespace

const cachedObjectRec* CachedObjectEntries(int32_t* count) {
  *count = countCachedObjects;
  return cachedObjects;
}

// Drops the pointer without freeing it; FreeObjectCache is the call that also releases the array.
void ResetObjectCache() {
  cachedObjects = nullptr;
  countCachedObjects = 0;
  maxCachedObjects = 0;
  cachedObjectsFilled = false;
  objectCacheDirty = true;
}

void FreeObjectCache(PluginInfoRec* theInfo) {
  if (cachedObjects != nullptr) EIfree(theInfo, cachedObjects);
  ResetObjectCache();
}

// Lower ranks come first in the array. Any type not listed ranks 1000 and sorts after all of them.
int32_t ObjectTypeRank(uint32_t type) {
  switch (type) {
    case fourcc("MATR"): return 0;
    case fourcc("WORL"): return 1;
    case fourcc("FILE"): return 2;
    case fourcc("CAMA"): return 3;
    case fourcc("ALTE"):
    case fourcc("CLTE"):
    case fourcc("LITE"):
    case fourcc("PLTE"):
    case fourcc("RLTE"):
    case fourcc("SLTE"):
    case fourcc("TLTE"): return 4;
    case fourcc("ILMB"):
    case fourcc("ILMD"): return 5;
    case fourcc("GRUP"):
    case fourcc("PLUG"): return 6;
    case fourcc("BONE"):
    case fourcc("CRSS"):
    case fourcc("EFFR"):
    case fourcc("JOIN"): return 7;
    case fourcc("SMOK"): return 8;
    default: return 1000;
  }
}

// A linear search with object-name comparison. It answers 1 at the first match and 0 otherwise,
// the same values RebuildIndex::NameCount gives.
int32_t CountCachedObjectName(const unsigned char* name) {
  for (int32_t i = 0; i < countCachedObjects; ++i)
    if (PStrCompareObject(cachedObjects[i].name, name) == 0) return 1;
  return 0;
}

ObjectHandle FindParentKV(ObjectHandle object, ObjectHandle parent) {
  if (GetKVInfoByHandle(object) != nullptr) return object;
  if (parent == nullptr) return nullptr;
  for (int32_t i = countCachedObjects - 1; i >= 0; --i)
    if (cachedObjects[i].object == parent) return cachedObjects[i].parentKV;
  return nullptr;
}

void InsertCachedObject(PluginInfoRec* theInfo, cachedObjectRec entry) {
  if (countCachedObjects >= maxCachedObjects) {
    const int32_t wanted = maxCachedObjects + kCacheGrowth;
    auto* grown = static_cast<cachedObjectRec*>(
        EIrealloc(theInfo, cachedObjects, uint32_t(sizeof(cachedObjectRec)) * uint32_t(wanted)));
    if (grown == nullptr) {
      // The host memory service gives up the old array when it cannot move it, so
      // nothing is left to look in: the cache is empty, and stale until rebuilt.
      ResetObjectCache();
      return;
    }
    cachedObjects = grown;
    maxCachedObjects = wanted;
  }
  const int32_t rank = ObjectTypeRank(entry.type);
  int32_t at = 0;
  while (at < countCachedObjects && ObjectTypeRank(cachedObjects[at].type) <= rank) ++at;
  // Shifting the tail by one slot stays in bounds because the growth step above leaves room for
  // one more entry; memmove handles the overlap.
  std::memmove(&cachedObjects[at + 1], &cachedObjects[at],
               sizeof(cachedObjectRec) * size_t(countCachedObjects - at));
  cachedObjects[at] = entry;
  ++countCachedObjects;
}

void CacheObjects(PluginInfoRec* theInfo) {
  countCachedObjects = 0;
  if (cachedObjects != nullptr) {
    EIfree(theInfo, cachedObjects);
    cachedObjects = nullptr;
    cachedObjectsFilled = false;
    objectCacheDirty = true;
  }
  // The first size is the host's object count, so a scene whose objects all fit needs no growth in
  // PlaceByRank.
  maxCachedObjects = CountObjects(theInfo);
  cachedObjects = static_cast<cachedObjectRec*>(
      EImalloc(theInfo, uint32_t(sizeof(cachedObjectRec)) * uint32_t(maxCachedObjects)));
  if (cachedObjects == nullptr) {
    maxCachedObjects = 0;
    DebugMessage_always(PS("KV: CacheObjects: out of memory"));
    return;
  }

  // Rendering in camera turns global_IsCamera on for the rebuild only; the saved value is restored
  // at the end.
  const bool savedIsCamera = global_IsCamera;
  auto* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  if (control != nullptr && theInfo->theControlDataSize >= int32_t(sizeof(ControlDataRec)) &&
      Options_GetRenderInCamera(control))
    global_IsCamera = true;

  const bool editorOpen = EditorOpen(theInfo);
  std::vector<cachedObjectRec> entries;
  entries.reserve(size_t(maxCachedObjects));
  RebuildIndex known;
  HostObjectInfoRec rec;
  // Indices start at 1. The host marks the end with an empty name, so the loop has no bound of its
  // own.
  for (int32_t index = 1;; ++index) {
    const int32_t answer = GetObjectInfo(theInfo, index, &rec);
    if (index == 1 && answer != 0)
      DebugMessageFormat("KV: CacheObjects: GetObjectInfo on first object returns error %d", int(answer));
    if (rec.theObjectName[0] == 0) break;
    // Every hundredth object advances the busy cursor, which shows progress on a large scene
    // without changing the cursor for each object.
    if (editorOpen && index % 100 == 0) NextClockCursor(UsablePluginData(theInfo));

    cachedObjectRec entry;
    std::memset(&entry, 0, sizeof entry);
    entry.type = uint32_t(rec.theObjectType);
    // Limits the copy to one less than the size of entry.name, leaving room for the length byte.
    PStrCpyMax(entry.name, rec.theObjectName, sizeof entry.name - 1);
    entry.namecount = known.NameCount(entry.name);
    entry.object = rec.theObject;
    entry.parent = rec.theObjectParent;
    entry.parentKV = known.ParentKV(entry.object, entry.parent);
    // Recording this entry's parentKV lets its children, which are listed after it, resolve theirs
    // with one look-up.
    known.parentKV[entry.object] = entry.parentKV;
    entries.push_back(entry);
  }
  PlaceByRank(theInfo, entries);  // when it cannot grow the array, the cache stays unfilled

  if (editorOpen) EI_SetCursor(nullptr);
  // The array is null here only when PlaceByRank failed and reset the cache; otherwise the rebuild
  // is complete.
  if (cachedObjects != nullptr) {
    cachedObjectsFilled = true;
    objectCacheDirty = false;
  }
  global_IsCamera = savedIsCamera;
}
