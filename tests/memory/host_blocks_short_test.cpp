// The host's blocks when there is no room for a block's entry: the plug-in that asked
// keeps the block it had, and nothing is lost.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "host/host_blocks.h"
#include "tests/memory/memory_limit.h"

namespace {

TEST(HostBlocksShortOfMemory, NoRoomForTheEntryLeavesTheOldBlockAsItWas) {
  host::HostBlocks blocks;
  void* p = blocks.Allocate(16, nullptr, host::BlockKind::Memory);
  ASSERT_NE(p, nullptr);
  std::memset(p, 7, 16);
  const std::new_handler previous = std::set_new_handler(nullptr);
  memory_limit::Limit(memory_limit::Held());
  EXPECT_THROW(blocks.Move(p, 32), std::bad_alloc);
  EXPECT_THROW(blocks.Allocate(8, nullptr, host::BlockKind::Memory), std::bad_alloc);
  memory_limit::Limit(0);
  std::set_new_handler(previous);
  ASSERT_TRUE(blocks.Contains(p, host::BlockKind::Memory));
  EXPECT_EQ(blocks.SizeOf(p), 16u);
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 7) << i;
  EXPECT_EQ(blocks.LiveCount(), 1u);
}

}  // namespace
