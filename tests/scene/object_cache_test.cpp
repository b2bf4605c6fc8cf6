/*
 * Tests the object cache that CacheObjects fills from the host's object walk. The cache orders
 * entries by a rank of their four-character type code and keeps host order within a rank. It also
 * records namecount for repeated normalised names, cuts names to 31 characters, and finds
 * parentKV, the nearest instance-carrying ancestor. All state is module-level: cachedObjects,
 * countCachedObjects, maxCachedObjects, cachedObjectsFilled, objectCacheDirty and global_IsCamera.
 * Start must come before CacheObjects. When memory is refused or the cache is dirty, FindObject
 * asks the host through KOBJ callbacks instead of reading the cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/control_data/control_data_options.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/scene/scene_lookup.h"
#include "host/host_codes.h"
#include "tests/scene/scene_fixture.h"

namespace scene_test {
namespace {

// Turns a host handle number into the ObjectHandle form the cache stores, so entries can be
// matched to host objects.
ObjectHandle H(uint32_t handle) { return reinterpret_cast<ObjectHandle>(uintptr_t(handle)); }

std::vector<std::string> CachedNames() {
  std::vector<std::string> names;
  for (int32_t i = 0; i < countCachedObjects; ++i) names.push_back(Text(cachedObjects[i].name));
  return names;
}

// Linear search by handle. Returns nullptr when the object was not cached.
const cachedObjectRec* Entry(uint32_t handle) {
  for (int32_t i = 0; i < countCachedObjects; ++i)
    if (cachedObjects[i].object == H(handle)) return &cachedObjects[i];
  return nullptr;
}

class ObjectCacheTest : public SceneTest {};

// Ranks: world is 1, the cameras 3, the light 4, Kelvane (PLUG) and group 6, bone 7, and the
// unknown ZZZZ 1000. Kelvane comes before group because it comes first in host order.
TEST_F(ObjectCacheTest, EntriesAreOrderedByTypeRankKeepingHostOrderWithinARank) {
  AddObject("bone", fourcc("BONE"), 0, false);
  AddObject("cam1", fourcc("CAMA"));
  AddObject("light", fourcc("SLTE"));
  AddObject("odd", fourcc("ZZZZ"));
  AddObject("group", fourcc("GRUP"));
  AddObject("cam2", fourcc("CAMA"));
  AddObject("world", fourcc("WORL"));
  Start();
  CacheObjects(&Info());
  EXPECT_TRUE(cachedObjectsFilled);
  EXPECT_FALSE(objectCacheDirty);
  // The plug-in's own object (PLUG) ranks with the groups.
  EXPECT_EQ((std::vector<std::string>{"world", "cam1", "cam2", "light", "Kelvane", "group", "bone", "odd"}),
            CachedNames());
  // 8 entries fit in the initial capacity of 100.
  EXPECT_EQ(100, maxCachedObjects);
}

TEST_F(ObjectCacheTest, RankTable) {
  const struct {
    const char* code;
    int32_t rank;
  } cases[] = {{"MATR", 0}, {"WORL", 1}, {"FILE", 2}, {"CAMA", 3}, {"ALTE", 4}, {"CLTE", 4}, {"LITE", 4},
               {"PLTE", 4}, {"RLTE", 4}, {"SLTE", 4}, {"TLTE", 4}, {"ILMB", 5}, {"ILMD", 5}, {"GRUP", 6},
               {"PLUG", 6}, {"BONE", 7}, {"CRSS", 7}, {"EFFR", 7}, {"JOIN", 7}, {"SMOK", 8}, {"XXXX", 1000}};
  for (const auto& c : cases) {
    // Packs the code with its first character in the high byte. Codes not in the table rank 1000
    // and sort last.
    const uint32_t code = (uint32_t(uint8_t(c.code[0])) << 24) | (uint32_t(uint8_t(c.code[1])) << 16) |
                          (uint32_t(uint8_t(c.code[2])) << 8) | uint32_t(uint8_t(c.code[3]));
    EXPECT_EQ(c.rank, ObjectTypeRank(code)) << c.code;
  }
}

// namecount counts earlier entries with the same normalised name: 0 for the first, 1 for the
// second.
TEST_F(ObjectCacheTest, OnlyTheFirstObjectOfANameCountsAsFirst) {
  const uint32_t a = AddObject("my obj").handle;
  const uint32_t b = AddObject("my_obj").handle;  // the same name once normalised
  const uint32_t c = AddObject("other").handle;
  Start();
  CacheObjects(&Info());
  EXPECT_EQ(0, Entry(a)->namecount);
  EXPECT_EQ(1, Entry(b)->namecount);
  EXPECT_EQ(0, Entry(c)->namecount);
}

TEST_F(ObjectCacheTest, NamesAreCutToThirtyOneCharacters) {
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40
  const uint32_t h = AddObject(name).handle;
  Start();
  CacheObjects(&Info());
  ASSERT_NE(nullptr, Entry(h));
  EXPECT_EQ(name.substr(0, 31), Text(Entry(h)->name));
}

// kPluginObject's own entry points to itself. The grandchild reaches it through child.
TEST_F(ObjectCacheTest, ParentKVIsTheNearestObjectCarryingAnInstance) {
  // kPluginObject carries the instance; "early" is listed before its parent.
  const uint32_t child = AddObject("child", fourcc("GRUP"), kPluginObject).handle;
  const uint32_t grandchild = AddObject("grandchild", fourcc("CRSS"), child).handle;
  const uint32_t lone = AddObject("lone").handle;
  host::Object& early = AddObject("early", fourcc("GRUP"), 0);
  const uint32_t earlyHandle = early.handle;
  const uint32_t late = AddObject("late", fourcc("GRUP"), kPluginObject).handle;
  // late is added after early, so early's parent comes later in host order than early does.
  scene_.Find(earlyHandle)->parent = late;
  Start();
  CacheObjects(&Info());
  EXPECT_EQ(H(kPluginObject), Entry(kPluginObject)->parentKV);
  EXPECT_EQ(H(kPluginObject), Entry(child)->parentKV);
  EXPECT_EQ(H(kPluginObject), Entry(grandchild)->parentKV);
  EXPECT_EQ(H(child), Entry(grandchild)->parent);
  EXPECT_EQ(nullptr, Entry(lone)->parentKV);
  EXPECT_EQ(nullptr, Entry(earlyHandle)->parentKV);  // its parent was not cached yet
}

// Fillers (CRSS, rank 7) fill the array to capacity and stay behind bone, which has the same rank.
// newlight (rank 4) must then grow the array and land between cam (3) and Kelvane (6).
TEST_F(ObjectCacheTest, InsertingIntoAFullArrayEnlargesItAndKeepsTheOrder) {
  AddObject("bone", fourcc("BONE"), 0, false);
  AddObject("cam", fourcc("CAMA"));
  Start();
  CacheObjects(&Info());
  const int32_t capacity = maxCachedObjects;
  while (countCachedObjects < capacity) {
    cachedObjectRec e{};
    e.type = fourcc("CRSS");
    std::memcpy(e.name, P("filler").data(), 7);
    InsertCachedObject(&Info(), e);
  }
  cachedObjectRec light{};
  light.type = fourcc("RLTE");
  std::memcpy(light.name, P("newlight").data(), 9);
  light.object = H(0x7777);
  InsertCachedObject(&Info(), light);
  EXPECT_GT(maxCachedObjects, capacity);
  EXPECT_EQ(capacity + 1, countCachedObjects);
  const std::vector<std::string> names = CachedNames();
  EXPECT_EQ("cam", names[0]);
  EXPECT_EQ("newlight", names[1]);
  EXPECT_EQ("Kelvane", names[2]);
  EXPECT_EQ("bone", names[3]);
  EXPECT_EQ("filler", names.back());
}

// With the array refused, cachedObjectsFilled stays false and the out-of-memory line is logged.
// FindObject still finds Cube through KOBJ queries to the host.
TEST_F(ObjectCacheTest, WithoutMemoryForTheCacheLookupsWalkTheHost) {
  const uint32_t cube = AddObject("Cube").handle;
  Start();
  host_->faults().Refuse(fourcc("MMAL"), host::kHostNoMemory);
  CacheObjects(&Info());
  host_->faults().ClearAll();
  EXPECT_FALSE(cachedObjectsFilled);
  const auto& lines = host_->debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "KV: CacheObjects: out of memory"), lines.end());
  transcript().Clear();
  EXPECT_EQ(H(cube), FindObject(&Info(), P("Cube").data()));
  EXPECT_GT(transcript().CountCallbacks("KOBJ"), 0u);
}

// After the array is filled to capacity, refusing its growth leaves the cache dirty and unfilled.
// FindObject then uses the host, and the next CacheObjects clears both flags.
TEST_F(ObjectCacheTest, AnEntryThatCannotBeAddedMarksTheCacheStale) {
  const uint32_t cube = AddObject("Cube").handle;
  Start();
  CacheObjects(&Info());
  while (countCachedObjects < maxCachedObjects) {
    cachedObjectRec e{};
    e.type = fourcc("CRSS");
    InsertCachedObject(&Info(), e);
  }
  host_->faults().Refuse(fourcc("MMAL"), host::kHostNoMemory);
  cachedObjectRec extra{};
  extra.type = fourcc("CRSS");
  InsertCachedObject(&Info(), extra);
  host_->faults().ClearAll();
  EXPECT_TRUE(objectCacheDirty);
  EXPECT_FALSE(cachedObjectsFilled);
  // Nothing stale is looked in: lookups go to the host, and the next pass rebuilds.
  EXPECT_EQ(H(cube), FindObject(&Info(), P("Cube").data()));
  CacheObjects(&Info());
  EXPECT_TRUE(cachedObjectsFilled);
  EXPECT_FALSE(objectCacheDirty);
}

// With RenderInCamera on, the walk sets global_IsCamera while it runs and clears it again. Three
// UOBJ queries are made for the two cached objects, Kelvane and Cube.
TEST_F(ObjectCacheTest, RenderInCameraWalksAsTheRendererDoesAndRestoresTheFlag) {
  AddObject("Cube");
  Start();
  Options_SetRenderInCamera(Control(), true);
  ASSERT_FALSE(global_IsCamera);
  transcript().Clear();
  CacheObjects(&Info());
  EXPECT_FALSE(global_IsCamera);
  EXPECT_EQ(countCachedObjects, 2);
  // The walk from index 1 asks "UOBJ" first, as inside the renderer.
  std::vector<std::string> uobj;
  for (const host::Event* e : transcript().Callbacks("UOBJ")) uobj.push_back(e->Get("index"));
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), uobj);
  Options_SetRenderInCamera(Control(), false);
}

TEST_F(ObjectCacheTest, AFailingFirstQueryIsLogged) {
  AddObject("Cube");
  Start();
  host_->faults().Refuse(fourcc("KOBJ"), 9, 1, 1);  // the probe at 100 passes, index 1 fails
  // Error 9 on the first index is logged, yet the cache still counts as filled.
  CacheObjects(&Info());
  const auto& lines = host_->debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "KV: CacheObjects: GetObjectInfo on first object returns error 9"),
            lines.end());
  EXPECT_TRUE(cachedObjectsFilled);
}

}  // namespace
}  // namespace scene_test
