/*
 * Checks FrameValues, a store of byte values keyed by frame, against a std::map used as the
 * reference model. Parameterised sequences of sets and erases are replayed on both, then compared
 * by index (FrameAt and ValueAt), by count, by ascending frame order and by look-up through
 * Contains and At. Further tests cover Find on absent frames, At throwing on them, and equality
 * that depends on frames and values alone, not on how the store came to hold them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/frame_values.h"

namespace {

using host::Bytes;
using host::FrameValues;

// One step on a store: a value set at a frame, or the frame erased when `erase`.
struct Step {
  int32_t frame;
  Bytes value;
  // Defaults to false, so a brace case of just a frame and a value is a set.
  bool erase = false;
};

struct StoreCase {
  const char* name;
  std::vector<Step> steps;
};

// Rebuilds a map by walking indices 0..Count-1; each value range is copied into Bytes so it
// compares with the model's values.
std::map<int32_t, Bytes> Listing(const FrameValues& v) {
  std::map<int32_t, Bytes> listed;
  for (size_t i = 0; i < v.Count(); ++i) {
    const auto value = v.ValueAt(i);
    listed[v.FrameAt(i)] = Bytes(value.begin(), value.end());
  }
  return listed;
}

class FrameValuesStore : public testing::TestWithParam<StoreCase> {};

// Every sequence must leave what a plain map of frames to byte lists would hold, in
// frame order, each value at its own length.
TEST_P(FrameValuesStore, HoldsWhatAMapWould) {
  FrameValues store;
  std::map<int32_t, Bytes> expected;
  for (const Step& s : GetParam().steps) {
    if (s.erase) {
      store.Erase(s.frame);
      expected.erase(s.frame);
    } else {
      store.Set(s.frame, s.value);
      expected[s.frame] = s.value;
    }
  }
  EXPECT_EQ(Listing(store), expected);
  EXPECT_EQ(store.Count(), expected.size());
  // Frames must rise strictly, so a frame set twice must be stored once, e.g. "Replaced" leaves
  // 3:{9,9} and 4:{3,4}.
  for (size_t i = 1; i < store.Count(); ++i) EXPECT_LT(store.FrameAt(i - 1), store.FrameAt(i));
  for (const auto& [frame, value] : expected) {
    ASSERT_TRUE(store.Contains(frame)) << frame;
    EXPECT_EQ(store.At(frame), value) << frame;
  }
}

// "LargestFrames" puts INT32_MAX before INT32_MAX - 1 to check ordering at the top of the range;
// "ErasingAMissingFrame" must leave the store unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FrameValuesStore,
    testing::Values(
        StoreCase{"Ascending", {{0, {1, 2}}, {1, {3, 4}}, {2, {5, 6}}}},
        StoreCase{"Descending", {{9, {1, 2}}, {5, {3, 4}}, {0, {5, 6}}}},
        StoreCase{"IntoAGap", {{0, {1, 2}}, {10, {3, 4}}, {4, {5, 6}}, {7, {7, 8}}}},
        StoreCase{"Replaced", {{3, {1, 2}}, {4, {3, 4}}, {3, {9, 9}}}},
        StoreCase{"LongerAfterShorter", {{0, {1}}, {1, {2}}, {2, {3, 4, 5}}, {0, {6, 7}}}},
        StoreCase{"ShorterAfterLonger", {{0, {1, 2, 3}}, {1, {4}}, {2, {}}}},
        StoreCase{"ErasedInTheMiddle", {{0, {1, 2}}, {1, {3, 4}}, {2, {5, 6}}, {1, {}, true}}},
        StoreCase{"ErasingAMissingFrame", {{0, {1, 2}}, {5, {}, true}, {2, {3, 4}}}},
        StoreCase{"ErasedToEmptyThenOtherLength", {{0, {1, 2}}, {0, {}, true}, {0, {3, 4, 5, 6}}}},
        StoreCase{"LargestFrames", {{INT32_MAX, {1}}, {0, {2}}, {INT32_MAX - 1, {3}}}}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST(FrameValues, AMissingFrameIsNotFound) {
  FrameValues store;
  EXPECT_FALSE(store.Find(0));
  store.Set(2, Bytes{7});
  EXPECT_FALSE(store.Find(1));
  EXPECT_FALSE(store.Find(3));
  // At throws std::out_of_range for an absent frame, whereas Find only returns a falsy result.
  EXPECT_THROW(store.At(1), std::out_of_range);
  ASSERT_TRUE(store.Find(2));
  EXPECT_EQ(store.Find(2)->size(), 1u);
}

// Equal values compare equal however they came to be laid out.
TEST(FrameValues, CompareByFramesAndValues) {
  FrameValues a, b;
  a.Set(0, Bytes{1, 2});
  a.Set(1, Bytes{3});
  // The replaced three-byte value must not leave extra bytes behind, so b still equals a.
  b.Set(1, Bytes{3, 0, 0});  // stored wider first, then replaced
  b.Set(0, Bytes{1, 2});
  b.Set(1, Bytes{3});
  EXPECT_EQ(a, b);
  b.Set(1, Bytes{3, 0});
  // A trailing zero byte is part of the value: {3, 0} differs from {3}.
  EXPECT_FALSE(a == b) << "a value with a trailing zero byte differs";
  // Clear empties the store, so it no longer equals the two-frame store a.
  b.Clear();
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(b.Empty());
}

}  // namespace
