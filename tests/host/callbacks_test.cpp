// The host's answers to every callback selector, driven directly with records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "host/callbacks.h"
#include "host/fourcc_text.h"
#include "host/host_codes.h"
#include "host/memory_reserve.h"
#include "host_test_support.h"

using namespace host;
using host_test::Handle;
using host_test::HostFixture;
using host_test::Ref;

namespace {

// --- the size rule and unknown senders

struct RecordSize {
  // The selector as four characters of text, parsed by ParseFourcc.
  const char* selector;
  // The least record size the host accepts for that selector, taken as sizeof the record type it
  // reads.
  size_t size;
};

// One row per selector the host answers; UOBJ and KOBJ read the same record type.
const RecordSize kRecordSizes[] = {
    {"MMAL", sizeof(HostMemMallocRec)},        {"MFRE", sizeof(HostMemFreeRec)},
    {"ALOC", sizeof(HostAllocateRec)},         {"CREA", sizeof(HostCreatorRec)},
    {"UOBJ", sizeof(HostObjectInfoRec)},       {"KOBJ", sizeof(HostObjectInfoRec)},
    {"GCHI", sizeof(HostGetChannelInfoRec)},   {"NCHI", sizeof(HostGetChannelNameRec)},
    {"GCHF", sizeof(HostGetChannelFrameRec)},  {"ACHF", sizeof(HostAddChannelFrameRec)},
    {"ACHK", sizeof(HostAddChannelKeyRec)},    {"SCHK", sizeof(HostSetChannelKeyRec)},
    {"DCHF", sizeof(HostDelChannelFrameRec)},  {"ACHN", sizeof(HostAddChannelRec)},
    {"DCHN", sizeof(HostDeleteChannelRec)},    {"AOBJ", sizeof(HostObjectCreateRec)},
    {"TINF", sizeof(HostGetTimingInfoRec)},    {"SYNC", sizeof(HostSynchronizeRec)},
    {"TOBJ", sizeof(HostObjectTransformRec)},  {"GETG", sizeof(HostModelGetGroupRec)},
    {"ADDV", sizeof(HostModelAddVertexRec)},   {"ADDF", sizeof(HostModelAddFacetRec)},
    {"RSET", sizeof(HostModelResetRec)},
};

using CallbackSizes = HostFixture;

// The count is pinned, so a selector added to the host fails here until it gets a row. For each
// row, FindCallbackEntry must know the selector and require exactly sizeof its record as minSize.
TEST_F(CallbackSizes, EverySelectorIsAnswered) {
  EXPECT_EQ(std::size(kRecordSizes), 23u);
  for (const RecordSize& r : kRecordSizes) {
    const CallbackEntry* entry = FindCallbackEntry(*ParseFourcc(r.selector));
    ASSERT_NE(entry, nullptr) << r.selector;
    EXPECT_EQ(entry->minSize, r.size) << r.selector;
  }
}

// A record one byte short is refused with 3, and neither the record nor the scene nor
// the instance's blocks change. The record is allocated at exactly its short size so
// that a read past it is caught.
TEST_F(CallbackSizes, ShortRecordIsRefusedUntouched) {
  // Each record starts with the instance pointer copied into its leading bytes, as far as the
  // short size allows, so it is a size check and not a bad reference that makes the host refuse
  // it.
  for (const RecordSize& r : kRecordSizes) {
    SCOPED_TRACE(r.selector);
    const size_t size = r.size - 1;
    std::unique_ptr<uint8_t[]> record(new uint8_t[size]);
    std::memset(record.get(), 0, size);
    std::memcpy(record.get(), &instance_, std::min(size, sizeof instance_));
    const std::vector<uint8_t> before(record.get(), record.get() + size);
    // Copies of the scene and the control data pointer, to show that nothing was applied before
    // the refusal.
    const Scene scene = host_.scene();
    void* control = instance_->controlData;
    EXPECT_EQ(host_.HandleCallback(*ParseFourcc(r.selector), int32_t(size), record.get()), kHostBadRecord);
    EXPECT_EQ(std::vector<uint8_t>(record.get(), record.get() + size), before);
    EXPECT_EQ(host_.scene(), scene);
    EXPECT_EQ(instance_->controlData, control);
    // No host memory block was taken for the instance on the way to the refusal.
    EXPECT_EQ(host_.blocks().LiveCount(instance_, BlockKind::Memory), 0u);
  }
}

// A null record is refused even when the size is right. A negative size is refused too and is
// logged as a short record, just as a record too small would be.
TEST_F(CallbackSizes, NullRecordAndNegativeSizeAreRefused) {
  EXPECT_EQ(host_.HandleCallback(fourcc("TINF"), int32_t(sizeof(HostGetTimingInfoRec)), nullptr), kHostBadRecord);
  HostGetTimingInfoRec r{};
  r.theReference = instance_;
  EXPECT_EQ(host_.HandleCallback(fourcc("TINF"), -1, &r), kHostBadRecord);
  EXPECT_EQ(LastCallback().Get("error"), "short record");
}

// An unknown selector answers 2, kHostUnknownSelector, and the transcript still records that
// result.
TEST_F(CallbackSizes, UnknownSelectorAnswersTwo) {
  HostModelResetRec r{};
  EXPECT_EQ(Call(fourcc("XXXX"), r), kHostUnknownSelector);
  EXPECT_EQ(LastCallback().result, 2);
}

// The reference points at the record itself, which is no instance the host knows, so the reset
// must not reach any instance's model.
TEST_F(CallbackSizes, UnknownReferenceIsRefused) {
  HostModelResetRec r{};
  r.theReference = &r;
  EXPECT_EQ(host_.HandleCallback(fourcc("RSET"), sizeof r, &r), kHostBadRecord);
  EXPECT_EQ(instance_->model.resets, 0);
}

// HostCallback is the free C function the plug-in is given; in this fixture host_ is the current
// host, so the reset arrives there and counts one reset.
TEST_F(CallbackSizes, WithoutAHostTheCallbackRefuses) {
  // The callback the plug-in holds reaches whichever host is current.
  HostModelResetRec r{};
  r.theReference = instance_;
  EXPECT_EQ(HostCallback(fourcc("RSET"), sizeof r, &r), kHostOK);
  EXPECT_EQ(instance_->model.resets, 1);
}

// --- memory

using MemoryCallbacks = HostFixture;

// The host's own work for a callback may run out of memory; the failure is answered,
// never thrown into the plug-in, and while kvhost holds its reserve the command the
// callback came from then ends as running out of memory, whatever the plug-in answers.
TEST_F(MemoryCallbacks, MemoryThatRunsOutInTheCallbackIsAnsweredAndEndsTheCommand) {
  // The observer throws on every callback event, standing in for host work that runs out of memory
  // in the middle of answering.
  host_.SetCallbackObserver([](const Event&) { throw std::bad_alloc(); });
  HostModelResetRec r{};
  r.theReference = instance_;
  {
    // While the reserve lives, running out is remembered: MemoryRanOut turns true and the next
    // Send throws bad_alloc, whatever the plug-in answers. Leaving the scope gives the reserve up.
    MemoryReserve room(1024);
    EXPECT_EQ(HostCallback(fourcc("RSET"), sizeof r, &r), kHostNoMemory);
    EXPECT_TRUE(MemoryRanOut());
    EXPECT_THROW(host_.Send(*instance_, fourcc("GENM")), std::bad_alloc);
  }
  // Without a reserve nothing is remembered: a host in a test goes on.
  EXPECT_EQ(HostCallback(fourcc("RSET"), sizeof r, &r), kHostNoMemory);
  EXPECT_FALSE(MemoryRanOut());
  EXPECT_NO_THROW(host_.Send(*instance_, fourcc("GENM")));
}

// Copies of the blocks the host frees, taken just before the free, while it lives.
class FreedBlocks {
 public:
  // The observer is handed the block's address and size just before it is freed, and keeps a copy
  // of its bytes in the order the frees happen. The destructor takes the observer away, so the
  // host never calls a lambda holding a dead this.
  explicit FreedBlocks(HostBlocks& blocks) : blocks_(blocks) {
    blocks_.SetFreeObserver([this](const uint8_t* p, size_t n) { copies.emplace_back(p, p + n); });
  }
  ~FreedBlocks() { blocks_.SetFreeObserver(nullptr); }
  std::vector<std::vector<uint8_t>> copies;

 private:
  HostBlocks& blocks_;
};

// An MMAL record whose thePtr holds a live block is a resize. The block moves; the old 16 bytes
// are seen poisoned just before their free, the first 16 bytes are carried over and the new 16
// hold kFreshFill. The instance still counts one live block.
TEST_F(MemoryCallbacks, ResizeMovesTheBlockKeepsItsContentAndPoisonsTheOldCopy) {
  FreedBlocks freedBlocks(host_.blocks());
  auto& freed = freedBlocks.copies;
  HostMemMallocRec r{};
  r.theSize = 16;
  ASSERT_EQ(Call(fourcc("MMAL"), r), kHostOK);
  void* first = r.thePtr;
  ASSERT_NE(first, nullptr);
  std::memset(first, 0x5A, 16);
  EXPECT_EQ(host_.LiveBlocks(*instance_), 1u);

  // r.thePtr still holds first from the call before, which is what makes this MMAL a resize and
  // not a second allocation.
  r.theSize = 32;
  ASSERT_EQ(Call(fourcc("MMAL"), r), kHostOK);
  EXPECT_NE(r.thePtr, first);
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0], std::vector<uint8_t>(16, HostBlocks::kPoison));
  const auto* moved = static_cast<const uint8_t*>(r.thePtr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(moved[i], 0x5A);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(moved[i], HostBlocks::kFreshFill);
  EXPECT_EQ(host_.LiveBlocks(*instance_), 1u);

  const auto& e = LastCallback();
  EXPECT_EQ(e.Get("size"), "32");
  EXPECT_EQ(e.Get("old"), PointerText(first));
  EXPECT_EQ(e.Get("ptr"), PointerText(r.thePtr));

  // Freeing the moved block leaves no live block and makes it the second block freed.
  HostMemFreeRec f{};
  f.thePtr = r.thePtr;
  EXPECT_EQ(Call(fourcc("MFRE"), f), kHostOK);
  EXPECT_EQ(host_.LiveBlocks(*instance_), 0u);
  EXPECT_EQ(freed.size(), 2u);
}

// Only blocks the host handed out may be freed or resized. A stack address is refused by both
// selectors, and a refused resize leaves thePtr as it was. The instance's control data is refused,
// and so is a second free of the same block. A null pointer frees nothing and answers OK.
TEST_F(MemoryCallbacks, FreeingOrResizingAForeignPointerIsRefused) {
  int local = 0;
  HostMemFreeRec f{};
  f.thePtr = &local;
  EXPECT_EQ(Call(fourcc("MFRE"), f), kHostBadRecord);
  HostMemMallocRec m{};
  m.theSize = 8;
  m.thePtr = &local;
  EXPECT_EQ(Call(fourcc("MMAL"), m), kHostBadRecord);
  EXPECT_EQ(m.thePtr, &local);
  // The control data is the instance's, not host memory to free.
  f.thePtr = instance_->controlData;
  EXPECT_EQ(Call(fourcc("MFRE"), f), kHostBadRecord);
  // A block freed twice.
  m = HostMemMallocRec{};
  m.theSize = 4;
  ASSERT_EQ(Call(fourcc("MMAL"), m), kHostOK);
  f.thePtr = m.thePtr;
  EXPECT_EQ(Call(fourcc("MFRE"), f), kHostOK);
  EXPECT_EQ(Call(fourcc("MFRE"), f), kHostBadRecord);
  f.thePtr = nullptr;
  EXPECT_EQ(Call(fourcc("MFRE"), f), kHostOK);
}

// One byte over kMaxBlockSize is answered as running out of memory, with thePtr left null, and is
// not treated as a bad record.
TEST_F(MemoryCallbacks, OversizedRequestRunsOutOfMemory) {
  HostMemMallocRec r{};
  r.theSize = uint32_t(HostBlocks::kMaxBlockSize + 1);
  EXPECT_EQ(Call(fourcc("MMAL"), r), kHostNoMemory);
  EXPECT_EQ(r.thePtr, nullptr);
}

// Instance a takes one block and b takes two, and LiveBlocks counts each instance's blocks apart.
TEST_F(MemoryCallbacks, LiveBlocksAreCountedPerInstance) {
  Scene scene = host_test::SmallScene();
  scene.instances.push_back(InstanceSetup{1, {}});
  host_.SetScene(scene);
  Instance* a = host_.instances()[0].get();
  Instance* b = host_.instances()[1].get();
  for (Instance* inst : {a, b, b}) {
    HostMemMallocRec r{};
    r.theReference = inst;
    r.theSize = 8;
    ASSERT_EQ(host_.HandleCallback(fourcc("MMAL"), sizeof r, &r), kHostOK);
  }
  EXPECT_EQ(host_.LiveBlocks(*a), 1u);
  EXPECT_EQ(host_.LiveBlocks(*b), 2u);
}

// A run takes and gives back a block every frame: each new block must count for the
// instance that asked for it, and one given back must stay given back, however the
// host keeps its books.
TEST_F(MemoryCallbacks, BlocksTakenAndGivenBackInTurnCountForTheirOwnInstance) {
  // Trace of frame 0: a holds kept and takes first, 2 live; giving first back leaves 1; b takes
  // second, 1 live. When b gives second back it has 0, and giving either block back a second time
  // is refused. The same counts must hold on every frame.
  Scene scene = host_test::SmallScene();
  scene.instances.push_back(InstanceSetup{1, {}});
  host_.SetScene(scene);
  Instance* a = host_.instances()[0].get();
  Instance* b = host_.instances()[1].get();
  auto take = [&](Instance* inst, uint32_t size) {
    HostMemMallocRec r{};
    r.theReference = inst;
    r.theSize = size;
    EXPECT_EQ(host_.HandleCallback(fourcc("MMAL"), sizeof r, &r), kHostOK);
    return r.thePtr;
  };
  auto giveBack = [&](Instance* inst, void* p) {
    HostMemFreeRec f{};
    f.theReference = inst;
    f.thePtr = p;
    return host_.HandleCallback(fourcc("MFRE"), sizeof f, &f);
  };
  void* kept = take(a, 8);
  for (int frame = 0; frame < 3; ++frame) {
    void* first = take(a, 16);
    EXPECT_EQ(giveBack(a, first), kHostOK);
    void* second = take(b, 32);
    EXPECT_EQ(host_.LiveBlocks(*a), 1u) << frame;
    EXPECT_EQ(host_.LiveBlocks(*b), 1u) << frame;
    EXPECT_EQ(giveBack(b, second), kHostOK);
    EXPECT_EQ(giveBack(a, first), kHostBadRecord) << frame;
    EXPECT_EQ(giveBack(b, second), kHostBadRecord) << frame;
    EXPECT_EQ(host_.LiveBlocks(*b), 0u) << frame;
  }
  EXPECT_EQ(giveBack(a, kept), kHostOK);
  EXPECT_EQ(host_.LiveBlocks(*a), 0u);
}

// ALOC with the current control data and a null plug-in data moves the control block to 6 bytes,
// keeping its first 6 bytes 1 to 6, and makes a plug-in block of 100. Only the old control block,
// 10 bytes long, is freed, and it is poisoned first.
TEST_F(MemoryCallbacks, AllocateMovesBothBlocksAndKeepsTheirContent) {
  FreedBlocks freedBlocks(host_.blocks());
  auto& freed = freedBlocks.copies;
  void* oldControl = instance_->controlData;
  HostAllocateRec r{};
  r.theControlData = instance_->controlData;
  r.theControlDataSize = 6;
  r.thePluginData = nullptr;
  r.thePluginDataSize = 100;
  ASSERT_EQ(Call(fourcc("ALOC"), r), kHostOK);
  EXPECT_NE(r.theControlData, oldControl);
  EXPECT_EQ(r.theControlData, instance_->controlData);
  EXPECT_EQ(r.theControlDataSize, 6);
  EXPECT_EQ(instance_->controlDataSize, 6);
  ASSERT_NE(r.thePluginData, nullptr);
  EXPECT_EQ(r.thePluginDataSize, 100);
  EXPECT_EQ(std::memcmp(instance_->controlData, "\1\2\3\4\5\6", 6), 0);
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0], std::vector<uint8_t>(10, HostBlocks::kPoison));

  // Same sizes again: the blocks still move.
  void* plugin = instance_->pluginData;
  // r now holds the blocks the first call answered, so this call passes the current pointers at
  // the same sizes, and the host moves the blocks all the same.
  r.theControlDataSize = 6;
  ASSERT_EQ(Call(fourcc("ALOC"), r), kHostOK);
  EXPECT_NE(instance_->pluginData, plugin);
  // The control and plug-in data are the instance's own blocks, so they do not count among its
  // live host blocks.
  EXPECT_EQ(host_.LiveBlocks(*instance_), 0u);  // the instance's own blocks are not host memory
}

// A control pointer that is not the instance's is refused, and the record is filled with the
// current blocks: the 10-byte control data and no plug-in data.
TEST_F(MemoryCallbacks, AllocateWithStalePointersIsRefusedButAnswersTheBlocks) {
  HostAllocateRec r{};
  r.theControlData = reinterpret_cast<void*>(0x1234);
  r.theControlDataSize = 40;
  r.thePluginDataSize = 40;
  EXPECT_EQ(Call(fourcc("ALOC"), r), kHostBadRecord);
  EXPECT_EQ(r.theControlData, instance_->controlData);
  EXPECT_EQ(r.theControlDataSize, 10);
  EXPECT_EQ(r.thePluginData, nullptr);
  EXPECT_EQ(r.thePluginDataSize, 0);
}

// The control data is resized before the plug-in data, so when the plug-in block of kMaxBlockSize
// + 1 bytes cannot be had, the answer still shows control data moved to 20 bytes and no plug-in
// data.
TEST_F(MemoryCallbacks, AllocateThatRunsOutOfMemoryAnswersWhatHappened) {
  HostAllocateRec r{};
  r.theControlData = instance_->controlData;
  r.theControlDataSize = 20;
  r.thePluginDataSize = int32_t(HostBlocks::kMaxBlockSize + 1);
  EXPECT_EQ(Call(fourcc("ALOC"), r), kHostNoMemory);
  // The control data moved; the plugin data could not be had.
  EXPECT_EQ(r.theControlData, instance_->controlData);
  EXPECT_EQ(r.theControlDataSize, 20);
  EXPECT_EQ(r.thePluginData, nullptr);
  EXPECT_EQ(r.thePluginDataSize, 0);
}

// --- fault injection

using FaultInjection = HostFixture;

// Refuse makes TINF answer 77 on every call, leaves the record unfilled and marks the transcript
// event refused with that result. SYNC is not affected, and after Clear TINF answers again with a
// total of 48 frames.
TEST_F(FaultInjection, RefusesTheChosenSelectorOnlyAndRecordsIt) {
  host_.faults().Refuse(fourcc("TINF"), 77);
  HostGetTimingInfoRec t{};
  EXPECT_EQ(Call(fourcc("TINF"), t), 77);
  EXPECT_EQ(t.theTimingTotal, 0);  // nothing answered
  EXPECT_TRUE(LastCallback().refused);
  EXPECT_EQ(LastCallback().result, 77);
  EXPECT_EQ(Call(fourcc("TINF"), t), 77);  // every time
  HostSynchronizeRec s{};
  EXPECT_EQ(Call(fourcc("SYNC"), s), kHostOK);
  host_.faults().Clear(fourcc("TINF"));
  EXPECT_EQ(Call(fourcc("TINF"), t), kHostOK);
  EXPECT_EQ(t.theTimingTotal, 48);
}

// With times 2 and skip 1, the first call passes, the next two answer 9 and the rest pass again,
// giving 0, 9, 9, 0, 0. The three calls that passed leave three live blocks, and each refused call
// leaves thePtr null.
TEST_F(FaultInjection, SkipsThenRefusesAFewTimes) {
  host_.faults().Refuse(fourcc("MMAL"), 9, /*times=*/2, /*skip=*/1);
  std::vector<int32_t> results;
  for (int i = 0; i < 5; ++i) {
    HostMemMallocRec r{};
    r.theSize = 4;
    results.push_back(Call(fourcc("MMAL"), r));
    EXPECT_EQ(r.thePtr == nullptr, results.back() != 0);
  }
  EXPECT_EQ(results, (std::vector<int32_t>{0, 9, 9, 0, 0}));
  EXPECT_EQ(host_.LiveBlocks(*instance_), 3u);
}

// A refused ALOC still fills the record with the current blocks, 10 bytes of control data and no
// plug-in data, and not with the sizes asked for.
TEST_F(FaultInjection, RefusedAllocateStillAnswersTheCurrentBlocks) {
  host_.faults().Refuse(fourcc("ALOC"), 1);
  HostAllocateRec r{};
  r.theControlData = instance_->controlData;
  r.theControlDataSize = 500;
  r.thePluginDataSize = 500;
  EXPECT_EQ(Call(fourcc("ALOC"), r), 1);
  EXPECT_EQ(r.theControlData, instance_->controlData);
  EXPECT_EQ(r.theControlDataSize, 10);
  EXPECT_EQ(r.thePluginDataSize, 0);
}

// The observer is called whether or not the transcript records, so both RSET calls are seen while
// no event is kept.
TEST_F(FaultInjection, ObserverSeesEveryCallbackEvenWhenTheTranscriptIsOff) {
  int seen = 0;
  host_.SetCallbackObserver([&](const Event& e) {
    if (e.selector == fourcc("RSET")) ++seen;
  });
  host_.transcript().SetEnabled(false);
  HostModelResetRec r{};
  Call(fourcc("RSET"), r);
  Call(fourcc("RSET"), r);
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(host_.transcript().events().empty());
}

// A muted selector is still answered but is left out of the transcript, so only RSET is listed.
TEST_F(FaultInjection, MutedSelectorsAreLeftOutOfTheTranscript) {
  host_.transcript().Mute(fourcc("GCHI"));
  HostGetChannelInfoRec i{};
  i.theChannelOwner = Handle(1);
  i.theChannelReference = Ref(101);
  HostModelResetRec r{};
  Call(fourcc("GCHI"), i);
  Call(fourcc("RSET"), r);
  EXPECT_EQ(host_.transcript().CallbackSelectors(), (std::vector<std::string>{"RSET"}));
}

// The callback the plug-in calls is a C function: a fault of the host's own, whatever
// it throws, refuses that one callback with a line and never unwinds into the plug-in.
TEST_F(FaultInjection, AnyExceptionInsideTheHostRefusesTheCallbackWithALine) {
  // A std::exception gives kHostFailed and a debug line carrying what(). Anything else gives
  // kHostFailed with "an unknown exception". bad_alloc gives kHostNoMemory, and no line is checked
  // for it.
  struct Thrown {};
  const struct {
    const char* name;
    std::function<void()> fault;
    int32_t result;
    const char* line;  // null: none
  } cases[] = {
      {"a library's error", [] { throw std::runtime_error("broken"); }, kHostFailed,
       "kvhost: the callback \"RSET\" failed: broken"},
      {"something that is no std::exception", [] { throw Thrown{}; }, kHostFailed,
       "kvhost: the callback \"RSET\" failed: an unknown exception"},
      {"memory that ran out", [] { throw std::bad_alloc(); }, kHostNoMemory, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.SetCallbackObserver([&](const Event&) { c.fault(); });
    HostModelResetRec r{};
    *reinterpret_cast<void**>(&r) = instance_;
    int32_t result = 0;
    EXPECT_NO_THROW(result = HostCallback(fourcc("RSET"), int32_t(sizeof r), &r));
    EXPECT_EQ(result, c.result);
    if (c.line != nullptr) {
      ASSERT_FALSE(host_.debugLines().empty());
      EXPECT_EQ(host_.debugLines().back(), c.line);
    }
  }
  // Clears the observer, which captures the loop's case by reference and would otherwise outlive
  // it.
  host_.SetCallbackObserver(nullptr);
}

// --- objects

using ObjectCallbacks = HostFixture;

// The creator is kDefaultCreator until SetCreator changes it, and the transcript shows it as its
// four characters.
TEST_F(ObjectCallbacks, CreatorIsTheHostsCode) {
  HostCreatorRec r{};
  EXPECT_EQ(Call(fourcc("CREA"), r), kHostOK);
  EXPECT_EQ(r.theCreator, Host::kDefaultCreator);
  host_.SetCreator(fourcc("EIAR"));
  EXPECT_EQ(Call(fourcc("CREA"), r), kHostOK);
  EXPECT_EQ(r.theCreator, fourcc("EIAR"));
  EXPECT_EQ(LastCallback().Get("creator"), "EIAR");
}

// Index 0 answers the own object, handle 3, for either selector; higher indexes walk the scene's
// objects from handle 1 with their parents. Past the last one, at 6 or at 300, the answer is
// handle 0 with an empty name, which ends the walk. A negative index is refused.
TEST_F(ObjectCallbacks, IndexZeroIsTheOwnObjectAndTheWalkEndsWithAnEmptyName) {
  struct Case {
    const char* selector;
    int32_t index;
    uint32_t handle;
    const char* name;
    uint32_t parent;
  } cases[] = {
      {"UOBJ", 0, 3, "Kelvane", 0}, {"KOBJ", 1, 1, "Cube", 0},   {"KOBJ", 2, 2, "Child", 1},
      {"UOBJ", 4, 4, "Group A", 3}, {"KOBJ", 5, 5, "Group B", 3}, {"KOBJ", 6, 0, "", 0},
      {"KOBJ", 300, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.index));
    HostObjectInfoRec r{};
    r.theReferenceIndex = c.index;
    r.theObjectName[0] = 0;
    EXPECT_EQ(Call(*ParseFourcc(c.selector), r), kHostOK);
    EXPECT_EQ(r.theObject, Handle(c.handle));
    EXPECT_EQ(PString(r.theObjectName), c.name);
    EXPECT_EQ(r.theObjectParent, Handle(c.parent));
    if (c.handle) {
      EXPECT_EQ(uint32_t(r.theObjectType), host_.scene().Find(c.handle)->type);
    }
  }
  HostObjectInfoRec r{};
  r.theReferenceIndex = -1;
  EXPECT_EQ(Call(fourcc("KOBJ"), r), kHostBadRecord);
}

// The name is a Pascal string whose length byte cannot pass 255, so a 300-character name comes
// back cut to 255.
TEST_F(ObjectCallbacks, LongNamesComeBackCutTo255) {
  host_.scene().objects[0].name = std::string(300, 'n');
  HostObjectInfoRec r{};
  r.theReferenceIndex = 1;
  ASSERT_EQ(Call(fourcc("KOBJ"), r), kHostOK);
  EXPECT_EQ(r.theObjectName[0], 255);
}

// The new object gets handle 6, next after the five in the small scene. Its position channel takes
// the parent offset (1, 2, 3), and it is given channels 112, 113, 114 and 201. The transcript
// decodes the type as four characters and the vectors as tuples.
TEST_F(ObjectCallbacks, CreateObjectAddsItWithTransformChannelsAndDecodesTheRecord) {
  HostObjectCreateRec r{};
  r.theObjectParent = Handle(1);
  r.theObjectType = int32_t(fourcc("BONE"));
  r.theObjectFlag = 3;
  r.theObjectRotationOrder = 5;
  SetPString(r.theObjectName, "bone1");
  r.theObjectWorldSize = {0, 0, -2};
  r.theObjectParentScale = {1, 1, 1};
  r.theObjectParentOffset = {1, 2, 3};
  ASSERT_EQ(Call(fourcc("AOBJ"), r), kHostOK);
  // theObject carries the handle as a pointer value, so it is read back through uintptr_t.
  const uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(r.theObject));
  EXPECT_EQ(handle, 6u);
  const Object& o = host_.scene().objects.back();
  EXPECT_EQ(o.handle, 6u);
  EXPECT_EQ(o.name, "bone1");
  EXPECT_EQ(o.parent, 1u);
  EXPECT_EQ(o.type, fourcc("BONE"));
  ASSERT_NE(FindChannel(o, kPositionChannel), nullptr);
  EXPECT_EQ(FindChannel(o, kPositionChannel)->value, host_test::Coord(1, 2, 3));
  for (int32_t n : {112, 113, 114, 201}) EXPECT_NE(FindChannel(o, n), nullptr) << n;
  const Event& e = LastCallback();
  EXPECT_EQ(e.Get("name"), "bone1");
  EXPECT_EQ(e.Get("type"), "BONE");
  EXPECT_EQ(e.Get("worldSize"), "(0, 0, -2)");
  EXPECT_EQ(e.Get("parentOffset"), "(1, 2, 3)");
  EXPECT_EQ(e.Get("flag"), "3");
  EXPECT_EQ(e.Get("rotationOrder"), "5");
  EXPECT_EQ(e.Get("object"), "6");
}

// A parent that does not exist creates nothing: theObject stays null and the scene still has 5
// objects.
TEST_F(ObjectCallbacks, CreateObjectUnderAMissingParentMakesNothing) {
  HostObjectCreateRec r{};
  r.theObjectParent = Handle(99);
  r.theObjectType = int32_t(fourcc("CRSS"));
  EXPECT_EQ(Call(fourcc("AOBJ"), r), kHostNotFound);
  EXPECT_EQ(r.theObject, nullptr);
  EXPECT_EQ(host_.scene().objects.size(), 5u);
}

// TOBJ answers the object's world transform with the translation in row 3. The child's position is
// taken at the scene's current frame and passed through its parent's rotation and position.
TEST_F(ObjectCallbacks, TransformFollowsParentsAtTheCurrentFrame) {
  Scene& scene = host_.scene();
  FindChannel(*scene.Find(1), kPositionChannel)->value = host_test::Coord(1, 0, 0);
  FindChannel(*scene.Find(1), kRotationZChannel)->value = host_test::Double(90);
  Channel* child = FindChannel(*scene.Find(2), kPositionChannel);
  child->value = host_test::Coord(0, 2, 0);
  child->frames.Set(5, host_test::Coord(0, 4, 0));
  HostObjectTransformRec r{};
  r.theTransformOwner = Handle(2);
  ASSERT_EQ(Call(fourcc("TOBJ"), r), kHostOK);
  // (0, 2, 0) turned 90 degrees about z is (-2, 0, 0); then moved by (1, 0, 0).
  EXPECT_NEAR(r.theTransform.m[3][0], -1.0, 1e-12);
  EXPECT_NEAR(r.theTransform.m[3][1], 0.0, 1e-12);
  // After SYNC to frame 5 the child sits at (0, 4, 0); turned 90 degrees about z that is (-4, 0,
  // 0), and moved by (1, 0, 0) it is (-3, 0, 0). Handle 42 names no object.
  HostSynchronizeRec s{};
  s.theTimingType = 1;
  s.theTimingFrame = 5;
  ASSERT_EQ(Call(fourcc("SYNC"), s), kHostOK);
  ASSERT_EQ(Call(fourcc("TOBJ"), r), kHostOK);
  EXPECT_NEAR(r.theTransform.m[3][0], -3.0, 1e-12);
  r.theTransformOwner = Handle(42);
  EXPECT_EQ(Call(fourcc("TOBJ"), r), kHostNotFound);
}

// --- channels

using ChannelCallbacks = HostFixture;

// Channel 100 is a LABL group with no parent; 101 is Position, a CORD inside group 1000; 120 and
// 130 stand alone. Bit 0 of the flag is checked, and NCHI gives the name and parent number.
TEST_F(ChannelCallbacks, InfoAndNameDescribeChannelsAndGroups) {
  struct Case {
    int32_t channel;
    uint32_t type;
    int32_t flag;
    const char* name;
    int32_t parent;
  } cases[] = {
      {100, fourcc("LABL"), 0, "X-Form", 0},
      {101, fourcc("CORD"), 1, "Position", 1000},
      {120, fourcc("REAL"), 0, "Locked", 0},
      {130, fourcc("CRGB"), 1, "Color", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    HostGetChannelInfoRec info{};
    info.theChannelOwner = Handle(1);
    info.theChannelReference = Ref(c.channel);
    EXPECT_EQ(Call(fourcc("GCHI"), info), kHostOK);
    EXPECT_EQ(info.theChannelType, c.type);
    EXPECT_EQ(info.theChannelFlag & 1, c.flag);
    HostGetChannelNameRec name{};
    name.theChannelOwner = Handle(1);
    name.theChannelReference = Ref(c.channel);
    EXPECT_EQ(Call(fourcc("NCHI"), name), kHostOK);
    EXPECT_EQ(PString(name.theChannelName), c.name);
    EXPECT_EQ(name.theChannelNameParent, c.parent);
  }
}

// Each row pairs an owner and a raw reference value that together name no channel, because the
// owner is unknown or the value names no channel of object 1. GCHI answers kHostNotFound and
// leaves the type at 0.
TEST_F(ChannelCallbacks, MissingChannelsLeaveTheTypeAtZero) {
  const struct {
    uint32_t owner;
    intptr_t reference;
  } cases[] = {{1, 990}, {1, 1015}, {1, 0}, {1, -1010}, {77, 1010}, {0, 1010}};
  for (auto c : cases) {
    HostGetChannelInfoRec info{};
    info.theChannelOwner = Handle(c.owner);
    info.theChannelReference = reinterpret_cast<void*>(c.reference);
    EXPECT_EQ(Call(fourcc("GCHI"), info), kHostNotFound) << c.owner << " " << c.reference;
    EXPECT_EQ(info.theChannelType, 0u);
  }
}

// theFrameIndex is the frame plus one: index 1 reads frame 0, (1, 1, 1), and index 5 reads frame
// 4, whose third part is 5. Index 0 would be frame -1 and is refused, as is a data type other than
// the channel's or a group, which holds no value. theData is reset to null because the host
// supplies the answer's block itself.
TEST_F(ChannelCallbacks, GetFrameTakesTheFrameFromZeroPlusOne) {
  Channel* position = FindChannel(*host_.scene().Find(1), kPositionChannel);
  position->frames.Set(0, host_test::Coord(1, 1, 1));
  position->frames.Set(4, host_test::Coord(5, 5, 5));
  HostGetChannelFrameRec r{};
  r.theChannelOwner = Handle(1);
  r.theChannelReference = Ref(101);
  r.theDataType = fourcc("CORD");
  r.theFrameIndex = 1;
  ASSERT_EQ(Call(fourcc("GCHF"), r), kHostOK);
  EXPECT_EQ(host_test::ReadDouble(r.theData, 0), 1.0);
  EXPECT_EQ(LastCallback().Get("frame"), "1");
  EXPECT_EQ(LastCallback().Get("data"), "(1, 1, 1)");
  r.theData = nullptr;
  r.theFrameIndex = 5;
  ASSERT_EQ(Call(fourcc("GCHF"), r), kHostOK);
  EXPECT_EQ(host_test::ReadDouble(r.theData, 2), 5.0);
  r.theFrameIndex = 0;  // frame -1
  EXPECT_EQ(Call(fourcc("GCHF"), r), kHostBadRecord);
  r.theFrameIndex = 1;
  r.theDataType = fourcc("REAL");  // not the channel's type
  EXPECT_EQ(Call(fourcc("GCHF"), r), kHostBadRecord);
  r.theChannelReference = Ref(100);  // a group holds no value
  r.theDataType = fourcc("LABL");
  EXPECT_EQ(Call(fourcc("GCHF"), r), kHostBadRecord);
}

// A plug-in may compare an answer with the one before it: a new answer never takes
// the place of the previous one, whatever the sizes asked in turn, and holds the whole
// value of its own frame.
TEST_F(ChannelCallbacks, EachAnswerHasAPlaceOfItsOwnBesideThePreviousOne) {
  // Each answer must be at a new address. At f == 2 a one-byte answer is made in between and taken
  // as the previous one, so the next CORD answer must differ from it as well.
  Channel* position = FindChannel(*host_.scene().Find(1), kPositionChannel);
  for (int32_t f = 0; f < 6; ++f) position->frames.Set(f, host_test::Coord(f, f + 0.5, -f));
  HostGetChannelFrameRec r{};
  r.theChannelOwner = Handle(1);
  r.theChannelReference = Ref(101);
  r.theDataType = fourcc("CORD");
  const void* previous = nullptr;
  for (int32_t f = 0; f < 6; ++f) {
    r.theFrameIndex = f + 1;
    ASSERT_EQ(Call(fourcc("GCHF"), r), kHostOK);
    EXPECT_NE(r.theData, previous) << "frame " << f;
    EXPECT_EQ(host_test::ReadDouble(r.theData, 0), f);
    EXPECT_EQ(host_test::ReadDouble(r.theData, 1), f + 0.5);
    EXPECT_EQ(host_test::ReadDouble(r.theData, 2), -f);
    previous = r.theData;
    // An answer of another size between two of this one.
    if (f == 2) previous = host_.NewAnswer(1);
  }
}

// ACHF takes frame indexes from zero, unlike GCHF: the value written at index 0 reads back through
// GCHF index 1. Frame 1, never written, reads 0.0.
TEST_F(ChannelCallbacks, AddFrameTakesTheFrameFromZeroAndGetFrameReadsItBack) {
  double value = 3.5;
  HostAddChannelFrameRec w{};
  w.theChannelOwner = Handle(1);
  w.theChannelReference = Ref(112);
  w.theDataType = fourcc("REAL");
  w.theData = &value;
  w.theFrameIndex = 0;
  ASSERT_EQ(Call(fourcc("ACHF"), w), kHostOK);
  EXPECT_EQ(LastCallback().Get("data"), "3.5");
  EXPECT_EQ(LastCallback().Get("frame"), "0");
  HostGetChannelFrameRec r{};
  r.theChannelOwner = Handle(1);
  r.theChannelReference = Ref(112);
  r.theDataType = fourcc("REAL");
  r.theFrameIndex = 1;
  ASSERT_EQ(Call(fourcc("GCHF"), r), kHostOK);
  EXPECT_EQ(host_test::ReadDouble(r.theData), 3.5);
  r.theFrameIndex = 2;
  ASSERT_EQ(Call(fourcc("GCHF"), r), kHostOK);
  EXPECT_EQ(host_test::ReadDouble(r.theData), 0.0);
}

// Channel 120, Locked, refuses all three write selectors with kHostRefused. A data type other than
// REAL or a null value is a bad record, and channel 999 is not found. None of these may change the
// scene.
TEST_F(ChannelCallbacks, WritesAreRefusedOnLockedChannelsAndForWrongTypes) {
  double value = 1;
  struct Case {
    const char* selector;
    int32_t channel;
    uint32_t type;
    void* data;
    int32_t expected;
  } cases[] = {
      {"ACHF", 120, fourcc("REAL"), &value, kHostRefused},   {"ACHK", 120, fourcc("REAL"), &value, kHostRefused},
      {"SCHK", 120, fourcc("REAL"), &value, kHostRefused},   {"ACHF", 112, fourcc("CORD"), &value, kHostBadRecord},
      {"ACHF", 112, fourcc("REAL"), nullptr, kHostBadRecord}, {"ACHK", 999, fourcc("REAL"), &value, kHostNotFound},
  };
  const Scene before = host_.scene();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.channel));
    // The three write records share their leading fields.
    HostSetChannelKeyRec r{};
    r.theChannelOwner = Handle(1);
    r.theChannelReference = Ref(c.channel);
    r.theDataType = c.type;
    r.theData = c.data;
    EXPECT_EQ(Call(*ParseFourcc(c.selector), r), c.expected);
  }
  EXPECT_EQ(host_.scene(), before);
}

// ACHK puts 8 at time 1 and SCHK puts 4 at time 0, giving two keys. Frame 12 at 24 frames per
// second is 0.5 seconds, halfway between them, so the value is (4 + 8) / 2 = 6.
TEST_F(ChannelCallbacks, KeysAtATimeAndSetupKeysAtTimeZero) {
  const double values[] = {4.0, 8.0};
  HostAddChannelKeyRec k{};
  k.theChannelOwner = Handle(1);
  k.theChannelReference = Ref(113);
  k.theDataType = fourcc("REAL");
  k.theData = const_cast<double*>(&values[1]);
  k.theTime = 1.0;
  ASSERT_EQ(Call(fourcc("ACHK"), k), kHostOK);
  EXPECT_EQ(LastCallback().Get("time"), "1");
  HostSetChannelKeyRec s{};
  s.theChannelOwner = Handle(1);
  s.theChannelReference = Ref(113);
  s.theChannelID = 1130;
  s.theDataType = fourcc("REAL");
  s.theData = const_cast<double*>(&values[0]);
  s.theKeyPart = 10;
  s.theKeySubPart = int32_t(fourcc("CPAL"));
  s.theKeyIndex = 1;
  ASSERT_EQ(Call(fourcc("SCHK"), s), kHostOK);
  EXPECT_EQ(LastCallback().Get("keySubPart"), "CPAL");
  EXPECT_EQ(LastCallback().Get("id"), "1130");
  const Channel& c = *FindChannel(*host_.scene().Find(1), 113);
  ASSERT_EQ(c.keys.size(), 2u);
  EXPECT_EQ(c.keys[0].time, 0.0);
  // Halfway between the keys at 12 of 24 frames per second.
  EXPECT_DOUBLE_EQ(host_test::ReadDouble(ValueAt(c, 12, 24).data()), 6.0);
}

// DCHF with index 0 removes the value of frame 0, leaving no frame values; a channel that does not
// exist is not found.
TEST_F(ChannelCallbacks, DeleteFrameRemovesTheFrameValue) {
  Channel* length = FindChannel(*host_.scene().Find(1), 112);
  length->frames.Set(0, host_test::Double(9));
  HostDelChannelFrameRec d{};
  d.theChannelOwner = Handle(1);
  d.theChannelReference = Ref(112);
  d.theFrameIndex = 0;
  ASSERT_EQ(Call(fourcc("DCHF"), d), kHostOK);
  EXPECT_TRUE(length->frames.Empty());
  d.theChannelReference = Ref(555);
  EXPECT_EQ(Call(fourcc("DCHF"), d), kHostNotFound);
}

// Custom channels are numbered from 2000 in the order their ids are first declared. Declaring id 1
// again answers its channel 2000 and adds none, and a record without a data type is refused. The
// channels are added to the own object, handle 3.
TEST_F(ChannelCallbacks, CustomChannelsAreMadeFrom2000AndDeclaredAgainByTheirId) {
  auto add = [&](int32_t id, const char* type, const char* name) {
    HostAddChannelRec r{};
    r.theChannelID = id;
    r.theChannelType = *ParseFourcc(type);
    SetPString(r.theChannelName, name);
    const int32_t result = Call(fourcc("ACHN"), r);
    return std::make_pair(result, ChannelNumberFromReference(r.theChannelReference));
  };
  EXPECT_EQ(add(1, "REAL", "speed"), std::make_pair(kHostOK, 2000));
  EXPECT_EQ(add(2, "CORD", "target"), std::make_pair(kHostOK, 2001));
  EXPECT_EQ(add(1, "REAL", "speed"), std::make_pair(kHostOK, 2000));  // declared again
  EXPECT_EQ(add(3, "", "nothing").first, kHostBadRecord);           // no data type
  const Object& own = *host_.scene().Find(3);
  const Channel* speed = FindChannel(own, 2000);
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->name, "speed");
  EXPECT_EQ(speed->customId, 1);

  // DCHN removes a custom channel only when the id matches the one it was declared with. A wrong
  // id, or a scene channel such as 101, is not found, and removing 2000 leaves 2001 in place.
  HostDeleteChannelRec d{};
  d.theChannelReference = Ref(2000);
  d.theChannelID = 2;  // not this channel's id
  EXPECT_EQ(Call(fourcc("DCHN"), d), kHostNotFound);
  d.theChannelID = 1;
  EXPECT_EQ(Call(fourcc("DCHN"), d), kHostOK);
  EXPECT_EQ(FindChannel(*host_.scene().Find(3), 2000), nullptr);
  EXPECT_NE(FindChannel(*host_.scene().Find(3), 2001), nullptr);
  // Scene channels are no custom channels.
  d.theChannelReference = Ref(101);
  d.theChannelID = 0;
  EXPECT_EQ(Call(fourcc("DCHN"), d), kHostNotFound);
}

// --- timing and the model

using SceneCallbacks = HostFixture;

// TINF answers 24 frames per second over 48 frames. SYNC with type 1 moves the current frame to
// 12, which TINF then gives as 0.5, that is 12 / 24 seconds. Type 0 leaves the frame where it was,
// while frame -1 or type 7 is refused.
TEST_F(SceneCallbacks, TimingAndSynchronisation) {
  HostGetTimingInfoRec t{};
  ASSERT_EQ(Call(fourcc("TINF"), t), kHostOK);
  EXPECT_EQ(t.theTimingFPS, 24.0);
  EXPECT_EQ(t.theTimingTotal, 48);
  HostSynchronizeRec s{};
  s.theTimingType = 1;
  s.theTimingFrame = 12;
  ASSERT_EQ(Call(fourcc("SYNC"), s), kHostOK);
  EXPECT_EQ(host_.scene().timing.current, 12);
  EXPECT_EQ(LastCallback().Get("frame"), "12");
  ASSERT_EQ(Call(fourcc("TINF"), t), kHostOK);
  EXPECT_EQ(t.TheTimingCurrent, 0.5);
  s.theTimingType = 0;
  s.theTimingFrame = 40;
  ASSERT_EQ(Call(fourcc("SYNC"), s), kHostOK);
  EXPECT_EQ(host_.scene().timing.current, 12);
  s.theTimingType = 1;
  s.theTimingFrame = -1;
  EXPECT_EQ(Call(fourcc("SYNC"), s), kHostBadRecord);
  s.theTimingType = 7;
  EXPECT_EQ(Call(fourcc("SYNC"), s), kHostBadRecord);
}

// GETG counts the own object's children from 0: index 0 is handle 4 and index 1 is handle 5, and
// indexes past them or below 0 are not found.
TEST_F(SceneCallbacks, ChildGroupsAreTheOwnObjectsChildrenFromZero) {
  for (auto [index, expected] : {std::pair{0, 4}, std::pair{1, 5}}) {
    HostModelGetGroupRec g{};
    g.theGroupIndex = index;
    ASSERT_EQ(Call(fourcc("GETG"), g), kHostOK);
    EXPECT_EQ(g.theGroup, Handle(uint32_t(expected)));
  }
  HostModelGetGroupRec g{};
  g.theGroupIndex = 2;
  EXPECT_EQ(Call(fourcc("GETG"), g), kHostNotFound);
  g.theGroupIndex = -1;
  EXPECT_EQ(Call(fourcc("GETG"), g), kHostNotFound);
}

// ADDV answers vertex indexes 0, 1, 2 in order. A facet is accepted only when every counted index
// names a vertex, so index 3 is refused; counts of 5 and of 1 are refused too. The transcript
// prints all four slots even when only three are counted, and refused facets are not added.
TEST_F(SceneCallbacks, VerticesFacetsAndReset) {
  for (int i = 0; i < 3; ++i) {
    HostModelAddVertexRec v{};
    v.thePosition = {double(i), 0, 0};
    v.theColor.colorValue = 0xFFFFFFFF;
    ASSERT_EQ(Call(fourcc("ADDV"), v), kHostOK);
    EXPECT_EQ(v.theIndex, i);
  }
  HostModelAddFacetRec f{};
  f.theNumVertices = 3;
  f.theVertices[0] = 0;
  f.theVertices[1] = 1;
  f.theVertices[2] = 2;
  f.theVertices[3] = 77;  // not counted
  EXPECT_EQ(Call(fourcc("ADDF"), f), kHostOK);
  EXPECT_EQ(LastCallback().Get("vertices"), "(0, 1, 2, 77)");
  f.theVertices[2] = 3;  // no such vertex
  EXPECT_EQ(Call(fourcc("ADDF"), f), kHostBadRecord);
  f.theVertices[2] = 2;
  f.theNumVertices = 5;
  EXPECT_EQ(Call(fourcc("ADDF"), f), kHostBadRecord);
  f.theNumVertices = 1;
  EXPECT_EQ(Call(fourcc("ADDF"), f), kHostBadRecord);
  ASSERT_EQ(instance_->model.vertices.size(), 3u);
  ASSERT_EQ(instance_->model.facets.size(), 1u);
  EXPECT_EQ(instance_->model.facets[0].count, 3);
  EXPECT_EQ(instance_->model.vertices[2].position.x, 2.0);

  // RSET empties the instance's vertices and facets and counts one reset.
  HostModelResetRec r{};
  EXPECT_EQ(Call(fourcc("RSET"), r), kHostOK);
  EXPECT_TRUE(instance_->model.vertices.empty());
  EXPECT_TRUE(instance_->model.facets.empty());
  EXPECT_EQ(instance_->model.resets, 1);
}

// A transcript line names the selector, the instance by its object's name, the record size and the
// result, then the record's fields in order.
TEST_F(SceneCallbacks, TranscriptLineNamesSelectorInstanceAndFields) {
  HostSynchronizeRec s{};
  s.theTimingType = 1;
  s.theTimingFrame = 3;
  Call(fourcc("SYNC"), s);
  EXPECT_EQ(LastCallback().ToString(),
            "callback SYNC [Kelvane] size=" + std::to_string(sizeof s) + " -> 0 type=1 frame=3");
}

}  // namespace
