// Host memory through the host callback: the sticky result word, the diagnostic
// lines, and the fallback of a refused resize.
#include "core/host_link/host_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/block_host.h"
#include "tests/core/platform_capture.h"

namespace {

using test_capture::BeepCount;
using test_capture::DebugLines;
using Lines = std::vector<std::string>;

const uint32_t kMMAL = fourcc("MMAL");
const uint32_t kMFRE = fourcc("MFRE");

std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08" PRIxPTR, reinterpret_cast<uintptr_t>(p));
  return text;
}

class HostMemoryTest : public ::testing::Test {
 protected:
  test_capture::CaptureScope capture;
  BlockHost host;
};

// EIPluginMalloc keeps the first nonzero code in the result word; once it holds one, later calls
// in the chain reach no host. For example, with "second refused" the first call is sent and
// succeeds, the second is sent and refused with 41, and the third is never sent: 2 calls sent,
// result 41.
TEST_F(HostMemoryTest, ResultWordIsSticky) {
  struct Case {
    const char* name;
    std::vector<bool> refused;  // which calls of the chain the host would refuse
    int sent;                   // how many reach the host
  };
  const Case cases[] = {
      {"first refused", {true, false, false}, 1},
      {"second refused", {false, true, false}, 2},
      {"none refused", {false, false, false}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockHost h;
    int32_t result = 0;
    void* ptrs[3] = {};
    for (size_t i = 0; i < c.refused.size(); ++i) {
      // The refusal code is 40 plus the call's index, so the final result shows which call set it.
      if (c.refused[i]) h.refusals[kMMAL] = int32_t(40 + i);
      EIPluginMalloc(&h.info, &result, 16, &ptrs[i]);
      // Clearing the refusals after each call means only call i is ever refused.
      h.refusals.clear();
    }
    EXPECT_EQ(h.CountOf(kMMAL), c.sent);
    // This is the index of the first refused call, or 3 when none is refused. The expected result
    // is then 40 plus that index, or 0.
    const int firstRefused = int(std::find(c.refused.begin(), c.refused.end(), true) - c.refused.begin());
    EXPECT_EQ(result, firstRefused < 3 ? 40 + firstRefused : 0);
    // Every slot is handed back, including slots left null by calls that were never sent. The
    // empty block map then shows that no call left a block behind.
    for (void* p : ptrs) EIfree(&h.info, p);
    EXPECT_TRUE(h.blocks.empty());
  }
}

// The preset nonzero result stops EIPluginFree from sending anything. It still returns 0 and
// leaves the word at 9. The block is then freed through EIfree so the host ends empty.
TEST_F(HostMemoryTest, FreeAfterAFailureSendsNothing) {
  void* p = EImalloc(&host.info, 8);
  ASSERT_NE(p, nullptr);
  int32_t result = 9;
  EXPECT_EQ(EIPluginFree(&host.info, &result, p), 0);
  EXPECT_EQ(result, 9);
  EXPECT_EQ(host.CountOf(kMFRE), 0);
  EIfree(&host.info, p);
  EXPECT_TRUE(host.blocks.empty());
}

TEST_F(HostMemoryTest, FailuresBeepAndWriteTheirLines) {
  // A refused allocation returns null and writes a fatal line that carries the host's code.
  host.refusals[kMMAL] = 7;
  EXPECT_EQ(EImalloc(&host.info, 100), nullptr);
  // Assigning the map replaces the allocation refusal. The next allocation succeeds, and only its
  // free is refused.
  host.refusals = {{kMFRE, 5}};
  void* p = EImalloc(&host.info, 4);
  ASSERT_NE(p, nullptr);
  EIfree(&host.info, p);
  // A refused free writes a non-fatal line naming the pointer, and each of the two failures beeps
  // once.
  EXPECT_EQ(DebugLines(), (Lines{"KV: fatal: could not allocate 100 bytes. error = 7",
                                 "KV: could not free ptr " + Hex(p) + ". error = 5"}));
  EXPECT_EQ(BeepCount(), 2);
  host.refusals.clear();
  // The refused free left the block with the host, so it is handed back again.
  EIfree(&host.info, p);
}

// A block that is never resized asks and tells the host the same as any block and
// reports the same failures; only its size is not kept.
TEST_F(HostMemoryTest, AFixedBlockIsAskedForAndGivenBackAsAnyBlock) {
  struct Way {
    const char* name;
    void* (*take)(PluginInfoRec*, uint32_t);
    void (*give)(PluginInfoRec*, void*);
  };
  // Both pairs must produce the same calls, lines and beeps. This shows the fixed pair differs
  // only in what it keeps on its own side.
  for (const Way& way : {Way{"any", EImalloc, EIfree}, Way{"fixed", EImallocFixed, EIfreeFixed}}) {
    SCOPED_TRACE(way.name);
    BlockHost h;
    // The capture scope spans the whole loop, so each pass starts from empty lines and a zero beep
    // count.
    test_capture::Reset();
    void* p = way.take(&h.info, 40);
    ASSERT_NE(p, nullptr);
    // The host records a fixed block with its requested size, like any other block.
    EXPECT_EQ(h.blocks.at(p), 40u);
    h.refusals = {{kMMAL, 7}, {kMFRE, 5}};
    EXPECT_EQ(way.take(&h.info, 100), nullptr);
    way.give(&h.info, p);
    // Giving back null sends no call: the four calls are the two allocations and the two frees of
    // p.
    way.give(&h.info, nullptr);
    h.refusals.clear();
    way.give(&h.info, p);
    ASSERT_EQ(h.calls.size(), 4u);
    EXPECT_EQ(h.calls[0].selector, kMMAL);
    EXPECT_EQ(h.calls[1].selector, kMMAL);
    EXPECT_EQ(h.calls[2].selector, kMFRE);
    EXPECT_EQ(h.calls[3].selector, kMFRE);
    EXPECT_TRUE(h.blocks.empty());
    EXPECT_EQ(DebugLines(), (Lines{"KV: fatal: could not allocate 100 bytes. error = 7",
                                   "KV: could not free ptr " + Hex(p) + ". error = 5"}));
    EXPECT_EQ(BeepCount(), 2);
  }
}

TEST_F(HostMemoryTest, FreeOfNullSendsNothing) {
  EIfree(&host.info, nullptr);
  EXPECT_TRUE(host.calls.empty());
  // Nothing is sent, so no failure line is written either.
  EXPECT_TRUE(DebugLines().empty());
}

TEST_F(HostMemoryTest, WithoutAHostNothingIsSentAndNothingCrashes) {
  PluginInfoRec noProc{};
  EXPECT_EQ(EImalloc(&noProc, 10), nullptr);
  EXPECT_EQ(EImalloc(nullptr, 10), nullptr);
  // The missing host callback and the null record each produce one fatal allocation line.
  EXPECT_EQ(DebugLines().size(), 2u);
  EXPECT_EQ(DebugLines()[0], "KV: fatal: could not allocate 10 bytes. error = 2");
}

TEST_F(HostMemoryTest, ResizeKeepsTheContent) {
  auto* p = static_cast<unsigned char*>(EImalloc(&host.info, 4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcd", 4);
  auto* q = static_cast<unsigned char*>(EIrealloc(&host.info, p, 64));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
  // The host now records the block under its new address with the new size, 64.
  EXPECT_EQ(host.blocks.at(q), 64u);
  EXPECT_TRUE(DebugLines().empty());
  EIfree(&host.info, q);
  EXPECT_TRUE(host.blocks.empty());
}

// The host refuses to resize: a new block takes the old content, never more than the
// old block held (or the new one holds), and the old block is freed.
TEST_F(HostMemoryTest, RefusedResizeCopiesWithinBothBlocks) {
  struct Case {
    uint32_t oldSize, newSize;
  };
  // The cases cover growing, shrinking, keeping the same size, and shrinking to zero bytes. With
  // 32 -> 0 no byte is copied, yet a block is still returned and recorded with size 0.
  for (const Case c : {Case{16, 64}, Case{64, 16}, Case{1, 1}, Case{32, 0}}) {
    SCOPED_TRACE(std::to_string(c.oldSize) + " -> " + std::to_string(c.newSize));
    BlockHost h;
    test_capture::Reset();
    auto* old = static_cast<unsigned char*>(EImalloc(&h.info, c.oldSize));
    ASSERT_NE(old, nullptr);
    // The bytes are numbered from 1, so no copied byte can match by being zero.
    for (uint32_t i = 0; i < c.oldSize; ++i) old[i] = static_cast<unsigned char>(i + 1);
    // The host refuses the resize itself with code 12. What follows is the fallback: allocate,
    // copy, then free the old block.
    h.refuseResize = 12;

    auto* got = static_cast<unsigned char*>(EIrealloc(&h.info, old, c.newSize));

    ASSERT_NE(got, nullptr);
    ASSERT_EQ(h.blocks.size(), 1u);  // the old block is gone, the new one lives
    EXPECT_EQ(h.blocks.at(got), c.newSize);
    // Only the first min(old, new) bytes are compared, since the copy stops at the smaller block.
    for (uint32_t i = 0; i < std::min(c.oldSize, c.newSize); ++i) EXPECT_EQ(got[i], i + 1) << i;
    EXPECT_EQ(DebugLines(), (Lines{"KV: fatal: could not reallocate ptr " + Hex(old) + " to size " +
                                   std::to_string(c.newSize) + ". error = 12. trying to alloc"}));
    EXPECT_EQ(BeepCount(), 1);
    EIfree(&h.info, got);
  }
}

TEST_F(HostMemoryTest, ResizeWithNoMemoryAtAllEndsInNull) {
  void* old = EImalloc(&host.info, 8);
  ASSERT_NE(old, nullptr);
  // With the allocate selector refused, the resize fails with code 3 and so does its fallback
  // allocation. The three lines show that order.
  host.refusals[kMMAL] = 3;
  EXPECT_EQ(EIrealloc(&host.info, old, 32), nullptr);
  EXPECT_TRUE(host.blocks.empty());  // the old block went with it, as the caller expects
  EXPECT_EQ(DebugLines(), (Lines{"KV: fatal: could not reallocate ptr " + Hex(old) + " to size 32. error = 3. trying to alloc",
                                 "KV: fatal: could not allocate 32 bytes. error = 3",
                                 "KV: fatal: reallocated to NULL"}));
}

TEST_F(HostMemoryTest, ResizeOfNullIsANewBlock) {
  // A resize of null behaves as an allocation of the new size.
  void* p = EIrealloc(&host.info, nullptr, 24);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(host.blocks.at(p), 24u);
  EIfree(&host.info, p);
}

}  // namespace
