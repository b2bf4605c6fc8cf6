// Main: the size rule of every command, unknown selectors, and the module set-up at
// the first command and again after the last instance's teardown.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/editor_link/editor_boundary.h"
#include "core/commands/editor_module.h"
#include "core/host_link/host_memory.h"
#include "records/host_records.h"
#include "core/scene/instance_registry.h"
#include "core/commands/module_setup.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "engine/symbol_tables.h"
#include "platform/module_handle.h"
#include "tests/core/block_host.h"

extern "C" int32_t Main(uint32_t theCommand, int32_t theCommandRecSize, void* theCommandRec);

namespace {

constexpr unsigned char kFill = 0xA5;

// A record of exactly n bytes on the heap, so that reading past it is caught; it begins
// with the host's PluginInfoRec when it has room for one.
struct Record {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size;
  Record(size_t n, const PluginInfoRec* info) : bytes(new unsigned char[n ? n : 1]), size(n) {
    std::memset(bytes.get(), kFill, size);
    if (info != nullptr && n >= sizeof(PluginInfoRec)) std::memcpy(bytes.get(), info, sizeof *info);
  }
  std::vector<unsigned char> Snapshot() const { return {bytes.get(), bytes.get() + size}; }
};

// Each instance's blocks, as a host holds them: both must come through untouched.
struct InstanceBlocks {
  std::vector<unsigned char> control = std::vector<unsigned char>(200, 0x11);
  std::vector<unsigned char> plugin = std::vector<unsigned char>(300, 0x22);
  void Attach(PluginInfoRec& info) {
    info.theControlData = control.data();
    info.theControlDataSize = int32_t(control.size());
    info.thePluginData = plugin.data();
    info.thePluginDataSize = int32_t(plugin.size());
  }
};

struct SizeRule {
  const char* selector;
  size_t needed;  // the smallest record the command takes
};

// "LCHN" reads only the leading PluginInfoRec of its record.
const SizeRule kSizeRules[] = {
    {"INIT", sizeof(PluginInitializeRec)},   {"FINI", sizeof(PluginFinishRec)},
    {"INFO", sizeof(PluginInformationRec)},  {"CHEK", sizeof(PluginCheckRec)},
    {"SETM", sizeof(PluginModelSetupRec)},   {"GENM", sizeof(PluginModelGenerateRec)},
    {"ICHN", sizeof(PluginInitializeChannelRec)}, {"LCHN", sizeof(PluginInfoRec)},
    {"FCHN", sizeof(PluginFinishChannelRec)}, {"INTF", sizeof(PluginInterfaceRec)},
};

uint32_t Code(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

bool ModuleIsSetUp() { return globalValidation1 == kGlobalValidation1 && globalValidation2 == kGlobalValidation2; }

// Leaves the module as the last "FINI" leaves it, whatever earlier tests did.
void TearDownIfSetUp() {
  if (!ModuleIsSetUp()) return;
  BlockHost host;
  TeardownModule(&host.info);
}

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override { TearDownIfSetUp(); }
  void TearDown() override {
    TearDownIfSetUp();
    // The attached blocks are the test's own, not the host's to free.
    host.info.theControlData = host.info.thePluginData = nullptr;
  }
  BlockHost host;
  InstanceBlocks blocks;
};

TEST_F(MainTest, ShortRecordsAreRefusedWithoutTouchingAnything) {
  blocks.Attach(host.info);
  const auto control = blocks.control, plugin = blocks.plugin;
  for (const SizeRule& rule : kSizeRules) {
    for (const int64_t claimed : {int64_t(rule.needed) - 1, int64_t(0), int64_t(-1), int64_t(INT32_MIN)}) {
      SCOPED_TRACE(std::string(rule.selector) + " with a record of " + std::to_string(claimed) + " bytes");
      Record rec(claimed > 0 ? size_t(claimed) : 0, &host.info);
      const auto before = rec.Snapshot();
      EXPECT_EQ(Main(Code(rule.selector), int32_t(claimed), rec.bytes.get()), kResultBadRecord);
      EXPECT_EQ(rec.Snapshot(), before);
      EXPECT_EQ(blocks.control, control);
      EXPECT_EQ(blocks.plugin, plugin);
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

TEST_F(MainTest, NullRecordIsRefusedForEveryCommand) {
  for (const SizeRule& rule : kSizeRules) {
    SCOPED_TRACE(rule.selector);
    EXPECT_EQ(Main(Code(rule.selector), int32_t(rule.needed), nullptr), kResultBadRecord);
  }
  // "DESC" answers a missing record as it answers an empty one.
  Record empty(0, nullptr);
  EXPECT_EQ(Main(Code("DESC"), int32_t(sizeof(PluginDescribeRec)), nullptr), Main(Code("DESC"), 0, empty.bytes.get()));
}

// "INIT" and "FINI" cannot work without the host: a full record without its callback
// is refused like a short one.
TEST_F(MainTest, InitAndFinishNeedTheHostCallback) {
  blocks.Attach(host.info);
  const auto control = blocks.control, plugin = blocks.plugin;
  PluginInfoRec noCallback = host.info;
  noCallback.theHostProc = nullptr;
  for (const char* selector : {"INIT", "FINI"}) {
    SCOPED_TRACE(selector);
    Record rec(sizeof(PluginInitializeRec), &noCallback);
    const auto before = rec.Snapshot();
    EXPECT_EQ(Main(Code(selector), int32_t(rec.size), rec.bytes.get()), kResultBadRecord);
    EXPECT_EQ(rec.Snapshot(), before);
    EXPECT_EQ(blocks.control, control);
    EXPECT_EQ(blocks.plugin, plugin);
  }
}

// "DESC" answers a short record in its own way; it must still stay inside the record.
TEST_F(MainTest, ShortDescribeRecordStaysWithinItsBytes) {
  blocks.Attach(host.info);
  for (size_t n : {size_t(0), sizeof(PluginInfoRec) - 1, sizeof(PluginInfoRec), sizeof(PluginDescribeRec) - 1}) {
    SCOPED_TRACE(n);
    Record rec(n, &host.info);
    Main(Code("DESC"), int32_t(n), rec.bytes.get());
    EXPECT_TRUE(host.calls.empty());
  }
}

TEST_F(MainTest, UnknownSelectorsAnswerTwoAndChangeNothing) {
  blocks.Attach(host.info);
  const auto control = blocks.control, plugin = blocks.plugin;
  for (const uint32_t selector : {Code("XXXX"), Code("init"), Code("INTf"), 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(selector);
    Record rec(sizeof(PluginModelSetupRec), &host.info);
    const auto before = rec.Snapshot();
    EXPECT_EQ(Main(selector, int32_t(rec.size), rec.bytes.get()), kResultUnsupportedCommand);
    EXPECT_EQ(Main(selector, 0, nullptr), kResultUnsupportedCommand);
    EXPECT_EQ(rec.Snapshot(), before);
    EXPECT_EQ(blocks.control, control);
    EXPECT_EQ(blocks.plugin, plugin);
    EXPECT_TRUE(host.calls.empty());
  }
}

TEST_F(MainTest, FirstCommandOfAnyKindSetsTheModuleUp) {
  for (const char* selector : {"INFO", "CHEK", "GENM", "XXXX"}) {
    SCOPED_TRACE(selector);
    TearDownIfSetUp();
    ASSERT_FALSE(ModuleIsSetUp());
    // What a module left behind must not survive the set-up.
    kvmaincount = 4;
    global_LazyObjectCache = false;
    cachedObjectsFilled = true;
    objectCacheDirty = false;
    global_KVlist = new registered_KV{nullptr, reinterpret_cast<ObjectHandle>(0x1234), {}, nullptr};
    global_KVlist_count = 1;

    Main(Code(selector), 0, nullptr);

    EXPECT_TRUE(ModuleIsSetUp());
    EXPECT_EQ(kvmaincount, 0);
    EXPECT_TRUE(global_LazyObjectCache);
    EXPECT_EQ(cachedObjects, nullptr);
    EXPECT_FALSE(cachedObjectsFilled);
    EXPECT_TRUE(objectCacheDirty);
    EXPECT_EQ(global_KVlist, nullptr);
    EXPECT_EQ(global_KVlist_count, 0);
    EXPECT_NE(findSystemSymbol("while"), nullptr);
  }
}

TEST_F(MainTest, LaterCommandsKeepTheModuleState) {
  Main(Code("XXXX"), 0, nullptr);
  ASSERT_TRUE(ModuleIsSetUp());
  kvmaincount = 3;
  objectCacheDirty = false;
  Main(Code("INFO"), 0, nullptr);
  EXPECT_EQ(kvmaincount, 3);
  EXPECT_FALSE(objectCacheDirty);
  // "INIT" asks again with the flag: only the markers are written.
  EXPECT_FALSE(InitGlobals(true));
  EXPECT_EQ(kvmaincount, 3);
  EXPECT_TRUE(ModuleIsSetUp());
}

TEST_F(MainTest, TeardownFreesTheCacheAndTheNextCommandSetsUpAgain) {
  Main(Code("INFO"), 0, nullptr);
  ASSERT_TRUE(ModuleIsSetUp());
  cachedObjects = static_cast<cachedObjectRec*>(EImalloc(&host.info, 10 * sizeof(cachedObjectRec)));
  ASSERT_NE(cachedObjects, nullptr);
  maxCachedObjects = 10;
  countCachedObjects = 2;
  cachedObjectsFilled = true;
  objectCacheDirty = false;

  TeardownModule(&host.info);

  EXPECT_EQ(host.CountOf(Code("MFRE")), 1);
  EXPECT_TRUE(host.blocks.empty());
  EXPECT_EQ(cachedObjects, nullptr);
  EXPECT_EQ(countCachedObjects, 0);
  EXPECT_FALSE(cachedObjectsFilled);
  EXPECT_TRUE(objectCacheDirty);
  EXPECT_FALSE(ModuleIsSetUp());
  EXPECT_EQ(findSystemSymbol("while"), nullptr);

  kvmaincount = 9;
  Main(Code("CHEK"), 0, nullptr);
  EXPECT_TRUE(ModuleIsSetUp());
  EXPECT_EQ(kvmaincount, 0);
  EXPECT_NE(findSystemSymbol("while"), nullptr);
}

TEST(ModuleLoad, KeepsTheModuleHandle) {
  EXPECT_NE(EIUinstance, nullptr);
  EXPECT_EQ(EIUinstance, platform::ModuleOf(reinterpret_cast<const void*>(&Main)));
}

}  // namespace

namespace {

int32_t ThrowingHost(uint32_t, int32_t, void*) { throw std::bad_alloc(); }
int32_t HostThrowingOther(uint32_t, int32_t, void*) { throw 42; }

}  // namespace

// Whatever is thrown inside a command (here by the host's own callback, as an
// allocation that fails would) stops at Main: the command answers the out-of-memory
// code and nothing unwinds into the host.
TEST_F(MainTest, AnExceptionInACommandAnswersOutOfMemoryAndStaysInside) {
  for (HostProcPtr proc : {&ThrowingHost, &HostThrowingOther}) {
    blocks.Attach(host.info);
    host.info.theHostProc = proc;
    Record rec(sizeof(PluginInitializeRec), &host.info);
    int32_t answer = -1;
    EXPECT_NO_THROW(answer = Main(Code("INIT"), int32_t(rec.size), rec.bytes.get()));
    EXPECT_EQ(answer, kResultNoMemory);
  }
}

// The functions the plug-in hands its editor module stop an exception in the same way:
// a host call answers the out-of-memory code, an allocation nothing.
TEST_F(MainTest, TheEditorsTableLetsNoExceptionThrough) {
  const KvPluginTable& table = PluginTableForEditor();
  host.info.theHostProc = &ThrowingHost;
  HostObjectInfoRec object{};
  int32_t answer = -1;
  EXPECT_NO_THROW(answer = table.callHost(&host.info, fourcc("UOBJ"), int32_t(sizeof object), &object));
  EXPECT_EQ(answer, kResultNoMemory);
  void* block = &answer;
  EXPECT_NO_THROW(block = table.hostMalloc(&host.info, 64));
  EXPECT_EQ(block, nullptr);
}
