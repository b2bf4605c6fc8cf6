// The stored format: the default block, the option bits and the section locators.
#include <gtest/gtest.h>

#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/base/module_state.h"
#include "tests/core/control_data_fixture.h"

namespace {

using FormatTest = ControlDataTest;

// The 0xEE fill proves DefaultControl writes all 30 bytes itself, the text's NUL and the spare
// byte included, rather than relying on memory that was already cleared.
TEST_F(FormatTest, DefaultBlockIsThirtyExactBytesWithNulAndSpareByte) {
  Bytes block(30, 0xEE);  // whatever the host left there
  DefaultControl(reinterpret_cast<ControlDataRec*>(block.data()));
  // Multi-byte fields are stored least significant byte first, so version 13 reads 13,0,0,0 and
  // the open end 0xFFFF is two 0xFF bytes.
  const Bytes expected = {
      'S', 'R', 'V', 'K',      // "KVRS" stored as a number
      13, 0, 0, 0,             // version
      0x43, 0x50,              // "PC"
      0, 0,                    // start frame
      0xFF, 0xFF,              // open end
      1, 0, 6, 0,              // every frame, legacy byte, mode 2 every second, legacy byte
      0, 0, 0, 0,              // no sections
      0, 0,                    // options: the lazy object cache is on
      0, 0, 0, 0,              // no text
      0, 0,                    // the text's NUL and the spare byte
  };
  // Comparing the whole vector also catches a stray write to any byte the layout does not name.
  EXPECT_EQ(block, expected);
  // A block with no custom channels, sources or text measures as the bare 30 bytes.
  EXPECT_EQ(ControlDataSize(reinterpret_cast<ControlDataRec*>(block.data())), 30u);
}

TEST_F(FormatTest, DefaultBlockMirrorsTheModuleWideLazyObjectCacheOption) {
  // The option bit has the opposite sense to the flag: 0x0010 set means the cache is off, which is
  // why the default block above carries options 0.
  global_LazyObjectCache = false;
  Bytes block(30, 0);
  DefaultControl(reinterpret_cast<ControlDataRec*>(block.data()));
  EXPECT_EQ(Header(block).options, 0x0010);
}

// Each accessor runs over an all-zero and an all-ones background, so it must change its own bit
// and nothing else. For example, Compile on 0xFFFF stays 0xFFFF when set and becomes 0xFFFE when
// cleared.
TEST_F(FormatTest, EachOptionAccessorOwnsExactlyItsBit) {
  struct Case {
    const char* name;
    void (*set)(ControlDataRec*, bool);
    bool (*get)(ControlDataRec*);
    uint16_t mask;
  };
  const Case cases[] = {
      {"Compile", Options_SetCompile, Options_GetCompile, 0x0001},
      {"NewChannelFormat", Options_SetNewChannelFormat, Options_GetNewChannelFormat, 0x0008},
      {"RenderInCamera", Options_SetRenderInCamera, Options_GetRenderInCamera, 0x0020},
      {"StrictSyntax", Options_SetStrictSyntax, Options_GetStrictSyntax, 0x0040},
      {"SetKeyframes", Options_SetSetKeyframes, Options_GetSetKeyframes, 0x0080},
      {"UpdateAllFrames", Options_SetUpdateAllFrames, Options_GetUpdateAllFrames, 0x0100},
      {"ConvertedOptions", Options_SetConvertedOptions, Options_GetConvertedOptions, 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint16_t background : {uint16_t(0x0000), uint16_t(0xFFFF)}) {
      ControlDataRec h{};
      h.options = background;
      c.set(&h, true);
      EXPECT_EQ(h.options, background | c.mask);
      EXPECT_TRUE(c.get(&h));
      c.set(&h, false);
      EXPECT_EQ(h.options, background & ~c.mask);
      EXPECT_FALSE(c.get(&h));
    }
  }
}

// The status lives in bits 1 and 2 (0xFFF9 is their complement) and is kept modulo 4. So 6, binary
// 110, reads back as 2, and -1 reads back as 3.
TEST_F(FormatTest, ExpressionStatusKeepsOnlyTwoBitsAndTouchesNothingElse) {
  const struct {
    int32_t stored;
    int32_t read;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 2}, {-1, 3}};
  for (const auto& c : cases) {
    ControlDataRec h{};
    // Every bit outside the status is set, so the check at 119 catches any write that strays
    // beyond the two status bits.
    h.options = 0xFFF9;
    Options_SetExpressionStatus(&h, c.stored);
    EXPECT_EQ(Options_GetExpressionStatus(&h), c.read) << c.stored;
    EXPECT_EQ(h.options & 0xFFF9, 0xFFF9) << c.stored;
  }
}

// Setting through block a changes global_LazyObjectCache. The plain getter on a different block b
// then reports the module value and writes it into b's options as it reads.
TEST_F(FormatTest, LazyObjectCacheOptionIsModuleWide) {
  ControlDataRec a{}, b{};
  Options_SetLazyObjectCache(&a, false);
  EXPECT_FALSE(global_LazyObjectCache);
  EXPECT_EQ(a.options, 0x0010);
  EXPECT_FALSE(Options_GetLazyObjectCache(&b));
  EXPECT_EQ(b.options, 0x0010) << "reading mirrors the module's value into the block";

  b.options = 0;  // the block's own setting differs from the module's
  // The _real getter reads the block's own bit: options 0 means on, even while the module value
  // stays false.
  EXPECT_TRUE(Options_GetLazyObjectCache_real(&b));
  EXPECT_FALSE(global_LazyObjectCache);
}

// Offsets follow from a 28-byte header, 44 bytes per custom channel (2 × 44 = 88) and 168 per
// source. The block ends with the text plus its NUL and spare byte: 30 + 88 + 168 + 6 = 292.
TEST_F(FormatTest, SectionsFollowOneAnotherWithoutGaps) {
  BlockPlan plan;
  plan.temps = {{"a"}, {"b"}};
  plan.sources = {{"Cube.position", "Cube"}};
  plan.text = "x = 1;";
  Bytes block = BuildBlock(plan);
  auto* c = reinterpret_cast<ControlDataRec*>(block.data());
  auto* base = reinterpret_cast<unsigned char*>(c);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(GetTempChannelPtr(c)) - base, 28);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(GetChannelPtr(c)) - base, 28 + 88);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(GetExpressionPtr(c)) - base, 28 + 88 + 168);
  EXPECT_EQ(block.size(), 30u + 88 + 168 + 6);
  EXPECT_EQ(NameOf(GetChannelPtr(c)->variablename), "Cube.position");
  EXPECT_STREQ(GetExpressionPtr(c), "x = 1;");
}

// The counting overload sums in 64 bits. Here the sum is far past 32 bits, and even text alone
// yields more than INT32_MAX instead of wrapping.
TEST_F(FormatTest, BlockSizeCannotWrapWhateverTheCounts) {
  EXPECT_EQ(ControlDataSize(0xFFFF, 0xFFFF, 0xFFFFFFFFu),
            30ull + 44ull * 0xFFFF + 168ull * 0xFFFF + 0xFFFFFFFFull);
  EXPECT_GT(ControlDataSize(0, 0, 0xFFFFFFFFu), uint64_t(INT32_MAX));
}

}  // namespace
