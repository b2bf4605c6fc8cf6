/*
 * Checks the conversions between a channel's host data and four doubles. Reading is tested through
 * GetBufferValue and its in-line forms, then ChannelDataSize and SocketTypeSuffix, then writing
 * through SetBufferValue with its change report. Read and write cases are parameterised tables
 * named by their label. Each read case starts one byte off alignment and is also copied with
 * CopyChannelDataInline. Each write lands between guard bytes, and afterwards both the stored
 * bytes and the caller's doubles are compared, because writing may limit the doubles in place.
 */
#include "core/scene/channel_values.h"
#include "core/scene/socket_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Outputs are prefilled with this value, so a component a type does not write must come back
// exactly equal to it.
constexpr double kUntouched = -777.0;  // marks doubles a conversion must leave alone

using Bytes = std::vector<unsigned char>;

// Each double goes in native byte order, 8 bytes apiece: three doubles make the 24 bytes of a
// CORD.
Bytes Doubles(std::initializer_list<double> ds) {
  Bytes b(ds.size() * sizeof(double));
  size_t i = 0;
  for (double d : ds) std::memcpy(b.data() + sizeof(double) * i++, &d, sizeof d);
  return b;
}
// Words are packed low byte first whatever the machine's order, so 0x80FF becomes FF 80.
Bytes Words(std::initializer_list<uint16_t> ws) {
  Bytes b;
  for (uint16_t w : ws) {
    b.push_back(uint8_t(w & 0xFF));
    b.push_back(uint8_t(w >> 8));
  }
  return b;
}
Bytes Int32(int32_t n) {
  Bytes b(4);
  std::memcpy(b.data(), &n, 4);
  return b;
}
// Separate from Int32, so 0xFFFFFFFF can be built without a narrowing conversion.
Bytes Int32u(uint32_t n) {
  Bytes b(4);
  std::memcpy(b.data(), &n, 4);
  return b;
}

// Doubles compared so that NaN equals NaN and 0.0 differs from -0.0 only when asked.
void ExpectSame(double want, double got, const char* what) {
  // EXPECT_EQ never passes for NaN, hence the branch. For other values == holds 0.0 and -0.0
  // equal, so the sign of zero goes unchecked.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << what;
  } else {
    EXPECT_EQ(want, got) << what;
  }
}

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* label;
  uint32_t type;
  Bytes data;
  // The reported kind, which in these cases is 1 for one-component types, 2 for three and 3 for
  // four.
  int8_t kind;
  std::array<double, 4> value;  // kUntouched where the type writes nothing
};

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ConvertsHostDataIntoDoublesAndKind) {
  const ReadCase& c = GetParam();
  double v[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  // 99 is not a kind any case expects, so a conversion that skips writing the kind fails.
  int8_t kind = 99;
  // Read from an odd address: host data need not be aligned.
  Bytes shifted(c.data.size() + 1);
  std::memcpy(shifted.data() + 1, c.data.data(), c.data.size());
  GetBufferValue(v, &kind, shifted.data() + 1, c.type);
  EXPECT_EQ(c.kind, kind);
  for (int i = 0; i < 4; ++i) ExpectSame(c.value[i], v[i], "component");

  // The pass copies the host's answer and reads it by the in-line forms: the same
  // bytes, the same doubles and kind.
  unsigned char copy[256] = {};
  // The copy must report exactly the type's byte count, the same count ChannelDataSize checks
  // below.
  EXPECT_EQ(CopyChannelDataInline(copy, sizeof copy, shifted.data() + 1, c.type), c.data.size());
  EXPECT_EQ(Bytes(copy, copy + c.data.size()), c.data);
  double w[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  int8_t inlineKind = 99;
  GetBufferValueInline(w, &inlineKind, shifted.data() + 1, c.type);
  EXPECT_EQ(c.kind, inlineKind);
  for (int i = 0; i < 4; ++i) ExpectSame(c.value[i], w[i], "component read in line");
}

// A short name so the rows below stay readable.
const double U = kUntouched;

// Reads flush magnitudes strictly below 1e-9 to zero (5e-10 reads 0, while -1e-9 and 1e-9 stay),
// turn NaN into 0 and keep infinities. A BOOL is true only for byte 1, so 2 reads false. UINT
// reads as signed, so 0xFFFFFFFF gives -1. Colour words keep their high byte: 0x80FF gives 128.
// ARGB stores alpha first but reports it last: words {65535, 0, 32768, 255} read as {0, 128, 0,
// 255}.
INSTANTIATE_TEST_SUITE_P(
    PerDataType, ReadTable,
    ::testing::Values(
        ReadCase{"real_plain", kChannelREAL, Doubles({2.5}), 1, {2.5, U, U, U}},
        ReadCase{"real_tiny_is_zero", kChannelREAL, Doubles({5e-10}), 1, {0.0, U, U, U}},
        ReadCase{"real_negative_tiny_is_zero", kChannelREAL, Doubles({-5e-10}), 1, {0.0, U, U, U}},
        ReadCase{"real_limit_itself_stays", kChannelREAL, Doubles({-1e-9}), 1, {-1e-9, U, U, U}},
        ReadCase{"real_positive_limit_stays", kChannelREAL, Doubles({1e-9}), 1, {1e-9, U, U, U}},
        ReadCase{"real_nan_is_zero", kChannelREAL, Doubles({kNaN}), 1, {0.0, U, U, U}},
        ReadCase{"real_infinity_stays", kChannelREAL, Doubles({kInf}), 1, {kInf, U, U, U}},
        ReadCase{"urel_like_real", kChannelUREL, Doubles({3e-12}), 1, {0.0, U, U, U}},
        ReadCase{"cord_each_component", kChannelCORD, Doubles({1.0, kNaN, 1e-10}), 2, {1.0, 0.0, 0.0, U}},
        ReadCase{"cord_negative", kChannelCORD, Doubles({-4.0, 5.0, -kInf}), 2, {-4.0, 5.0, -kInf, U}},
        ReadCase{"bool_one", kChannelBOOL, Bytes{1}, 1, {1.0, U, U, U}},
        ReadCase{"bool_zero", kChannelBOOL, Bytes{0}, 1, {0.0, U, U, U}},
        ReadCase{"bool_two_is_false", kChannelBOOL, Bytes{2}, 1, {0.0, U, U, U}},
        ReadCase{"sint_negative", kChannelSINT, Int32(-42), 1, {-42.0, U, U, U}},
        ReadCase{"sint_min", kChannelSINT, Int32(INT32_MIN), 1, {-2147483648.0, U, U, U}},
        ReadCase{"uint_read_as_signed", kChannelUINT, Int32u(0xFFFFFFFFu), 1, {-1.0, U, U, U}},
        ReadCase{"crgb_high_bytes", kChannelCRGB, Words({0xFFFF, 0x80FF, 0x00FF}), 2, {255.0, 128.0, 0.0, U}},
        ReadCase{"chsv_like_crgb", kChannelCHSV, Words({257, 514, 65535}), 2, {1.0, 2.0, 255.0, U}},
        ReadCase{"argb_alpha_first", kChannelARGB, Words({65535, 0, 32768, 255}), 3, {0.0, 128.0, 0.0, 255.0}},
        ReadCase{"ahsv_like_argb", kChannelAHSV, Words({0, 0x1234, 0xFF00, 0x0100}), 3, {0x12, 0xFF, 0x01, 0.0}}),
    [](const auto& info) { return std::string(info.param.label); });

// Text, label, zero and unknown type codes must write neither a double nor the kind.
TEST(GetBufferValue, LeavesDoublesAndKindAloneForTypesItDoesNotConvert) {
  for (uint32_t type : {kChannelPSTR, kChannelLABL, uint32_t(0), fourcc("XXXX")}) {
    double v[4] = {1, 2, 3, 4};
    int8_t kind = 7;
    unsigned char data[256] = {5, 'h', 'e', 'l', 'l', 'o'};
    GetBufferValue(v, &kind, data, type);
    EXPECT_EQ(7, kind);
    EXPECT_EQ(1, v[0]);
    EXPECT_EQ(2, v[1]);
    EXPECT_EQ(3, v[2]);
    EXPECT_EQ(4, v[3]);
  }
}

// Sizes match the buffers the helpers build: 24 for three doubles, 6 for three words, 8 for four
// words. Text and label have size 0.
TEST(ChannelDataSize, MatchesTheHostFormats) {
  const struct {
    uint32_t type;
    size_t size;
  } cases[] = {{kChannelREAL, 8}, {kChannelUREL, 8}, {kChannelCORD, 24}, {kChannelBOOL, 1},
               {kChannelSINT, 4}, {kChannelUINT, 4}, {kChannelCRGB, 6},  {kChannelCHSV, 6},
               {kChannelARGB, 8}, {kChannelAHSV, 8}, {kChannelPSTR, 0},  {kChannelLABL, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.size, ChannelDataSize(c.type)) << std::hex << c.type;
}

// The socket list names five types as it always has; the others, a group and an
// unknown code read as unknown.
TEST(SocketTypeSuffix, NamesFiveTypesAndTheRestUnknown) {
  const struct {
    uint32_t type;
    const char* suffix;
  } cases[] = {{kChannelREAL, " (double)"},       {kChannelCORD, " (vec)"},          {kChannelPSTR, " (string)"},
               {kChannelCRGB, " (RGB)"},          {kChannelARGB, " (RGBA)"},         {kChannelUREL, " (unknown type)"},
               {kChannelCHSV, " (unknown type)"}, {kChannelLABL, " (unknown type)"}, {0, " (unknown type)"}};
  // STREQ compares the text; the returned pointers need not be the same.
  for (const auto& c : cases) EXPECT_STREQ(c.suffix, SocketTypeSuffix(c.type)) << std::hex << c.type;
}

// ---------------------------------------------------------------------------
// Writing

struct WriteCase {
  const char* label;
  uint32_t type;
  Bytes before;                 // stored data
  std::array<double, 4> value;  // caller's doubles
  // What SetBufferValue returns: true only when the stored bytes end up different.
  bool changed;
  Bytes after;                        // stored data afterwards
  std::array<double, 4> valueAfter;   // caller's doubles afterwards
};

class WriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTable, StoresHostDataAndReportsChange) {
  const WriteCase& c = GetParam();
  // Guard bytes around the data catch a write past the type's size.
  Bytes buf(c.before.size() + 2, 0xA5);
  std::memcpy(buf.data() + 1, c.before.data(), c.before.size());
  // A local copy, because the conversion may limit the caller's doubles in place.
  double v[4] = {c.value[0], c.value[1], c.value[2], c.value[3]};
  // A NaN in a used component stores nothing and reports no change. Limiting to ±1e22 happens
  // before storing and is written back into the caller's double, even when a later NaN stops the
  // store. 0.5 and above stores true. SINT truncates toward zero, and values out of range, such as
  // 3e9, store INT32_MIN.
  EXPECT_EQ(c.changed, SetBufferValue(buf.data() + 1, c.type, v));
  EXPECT_EQ(c.after, Bytes(buf.begin() + 1, buf.end() - 1));
  EXPECT_EQ(0xA5, buf.front());
  EXPECT_EQ(0xA5, buf.back());
  for (int i = 0; i < 4; ++i) ExpectSame(c.valueAfter[i], v[i], "caller's double");
}

// Colours round each double to an integer, limit it to 0–255 and store it times 257. For example,
// 127.5 stores 128 × 257 = 32896, 254.49 stores 65278, -3 stores 0 and 300 stores 65535. ARGB puts
// alpha's word first, so {10, 20, 30, 255} stores {65535, 2570, 5140, 7710}. Unused doubles are
// neither limited nor checked.
INSTANTIATE_TEST_SUITE_P(
    PerDataType, WriteTable,
    ::testing::Values(
        WriteCase{"real_new_value", kChannelREAL, Doubles({0}), {2.5, 9, 9, 9}, true, Doubles({2.5}), {2.5, 9, 9, 9}},
        WriteCase{"real_same_value", kChannelREAL, Doubles({2.5}), {2.5, 0, 0, 0}, false, Doubles({2.5}), {2.5, 0, 0, 0}},
        WriteCase{"real_negative_zero_equals_zero", kChannelREAL, Doubles({0.0}), {-0.0, 0, 0, 0}, false, Doubles({0.0}), {-0.0, 0, 0, 0}},
        WriteCase{"real_over_limit", kChannelREAL, Doubles({0}), {1e30, 0, 0, 0}, true, Doubles({1e22}), {1e22, 0, 0, 0}},
        WriteCase{"real_under_limit", kChannelREAL, Doubles({0}), {-kInf, 0, 0, 0}, true, Doubles({-1e22}), {-1e22, 0, 0, 0}},
        WriteCase{"real_nan_writes_nothing", kChannelREAL, Doubles({7}), {kNaN, 0, 0, 0}, false, Doubles({7}), {kNaN, 0, 0, 0}},
        WriteCase{"real_over_stored_nan", kChannelREAL, Doubles({kNaN}), {1, 0, 0, 0}, true, Doubles({1}), {1, 0, 0, 0}},
        WriteCase{"real_unused_doubles_not_limited", kChannelREAL, Doubles({0}), {1, 1e30, kNaN, 1e30}, true, Doubles({1}), {1, 1e30, kNaN, 1e30}},
        WriteCase{"urel_like_real", kChannelUREL, Doubles({1}), {1e23, 0, 0, 0}, true, Doubles({1e22}), {1e22, 0, 0, 0}},
        WriteCase{"cord_one_component_stores_all", kChannelCORD, Doubles({1, 2, 3}), {1, 5, 3, 0}, true, Doubles({1, 5, 3}), {1, 5, 3, 0}},
        WriteCase{"cord_same", kChannelCORD, Doubles({1, 2, 3}), {1, 2, 3, 99}, false, Doubles({1, 2, 3}), {1, 2, 3, 99}},
        WriteCase{"cord_nan_y_keeps_limited_x", kChannelCORD, Doubles({1, 2, 3}), {-1e40, kNaN, 1e40, 0}, false, Doubles({1, 2, 3}), {-1e22, kNaN, 1e40, 0}},
        WriteCase{"bool_below_half", kChannelBOOL, Bytes{1}, {0.49, 0, 0, 0}, true, Bytes{0}, {0.49, 0, 0, 0}},
        WriteCase{"bool_half", kChannelBOOL, Bytes{0}, {0.5, 0, 0, 0}, true, Bytes{1}, {0.5, 0, 0, 0}},
        WriteCase{"bool_same", kChannelBOOL, Bytes{1}, {3, 0, 0, 0}, false, Bytes{1}, {3, 0, 0, 0}},
        WriteCase{"bool_over_stored_two", kChannelBOOL, Bytes{2}, {1, 0, 0, 0}, true, Bytes{1}, {1, 0, 0, 0}},
        WriteCase{"sint_truncates_toward_zero", kChannelSINT, Int32(0), {-2.7, 0, 0, 0}, true, Int32(-2), {-2.7, 0, 0, 0}},
        WriteCase{"sint_out_of_range", kChannelSINT, Int32(0), {3e9, 0, 0, 0}, true, Int32(INT32_MIN), {3e9, 0, 0, 0}},
        WriteCase{"sint_largest", kChannelSINT, Int32(0), {2147483647.9, 0, 0, 0}, true, Int32(INT32_MAX), {2147483647.9, 0, 0, 0}},
        WriteCase{"sint_smallest", kChannelSINT, Int32(0), {-2147483648.9, 0, 0, 0}, true, Int32(INT32_MIN), {-2147483648.9, 0, 0, 0}},
        WriteCase{"sint_limited_first", kChannelSINT, Int32(5), {-1e30, 0, 0, 0}, true, Int32(INT32_MIN), {-1e22, 0, 0, 0}},
        WriteCase{"sint_same", kChannelSINT, Int32(4), {4.9, 0, 0, 0}, false, Int32(4), {4.9, 0, 0, 0}},
        WriteCase{"uint_like_sint", kChannelUINT, Int32(0), {-1, 0, 0, 0}, true, Int32u(0xFFFFFFFFu), {-1, 0, 0, 0}},
        WriteCase{"crgb_rounding_and_limits", kChannelCRGB, Words({0, 0, 0}), {127.5, -3, 300, 0}, true, Words({32896, 0, 65535}), {127.5, -3, 300, 0}},
        WriteCase{"crgb_rounds_down_below_half", kChannelCRGB, Words({0, 0, 0}), {254.49, 0, 0, 0}, true, Words({65278, 0, 0}), {254.49, 0, 0, 0}},
        WriteCase{"crgb_one_word_stores_all", kChannelCRGB, Words({25700, 0, 1}), {100, 0, 255, 0}, true, Words({25700, 0, 65535}), {100, 0, 255, 0}},
        WriteCase{"crgb_same", kChannelCRGB, Words({25700, 0, 65535}), {100, 0, 255, 0}, false, Words({25700, 0, 65535}), {100, 0, 255, 0}},
        WriteCase{"chsv_like_crgb", kChannelCHSV, Words({1, 2, 3}), {1, 2, 3, 0}, true, Words({257, 514, 771}), {1, 2, 3, 0}},
        WriteCase{"crgb_nan_in_z", kChannelCRGB, Words({1, 2, 3}), {1, 2, kNaN, 0}, false, Words({1, 2, 3}), {1, 2, kNaN, 0}},
        WriteCase{"argb_alpha_word_first", kChannelARGB, Words({0, 0, 0, 0}), {10, 20, 30, 255}, true, Words({65535, 2570, 5140, 7710}), {10, 20, 30, 255}},
        WriteCase{"ahsv_like_argb", kChannelAHSV, Words({0, 0, 0, 0}), {1, 0, 0, 2}, true, Words({514, 257, 0, 0}), {1, 0, 0, 2}},
        WriteCase{"argb_nan_alpha", kChannelARGB, Words({1, 1, 1, 1}), {0, 0, 0, kNaN}, false, Words({1, 1, 1, 1}), {0, 0, 0, kNaN}},
        WriteCase{"argb_limits_alpha", kChannelARGB, Words({0, 0, 0, 0}), {0, 0, 0, 1e30}, true, Words({65535, 0, 0, 0}), {0, 0, 0, 1e22}},
        WriteCase{"pstr_not_converted", kChannelPSTR, Bytes{3, 'a', 'b', 'c'}, {1, 2, 3, 1e30}, false, Bytes{3, 'a', 'b', 'c'}, {1, 2, 3, 1e30}}),
    [](const auto& info) { return std::string(info.param.label); });

// The second buffer already holds the words the first receives, so only the first reports a
// change.
TEST(SetBufferValue, SameDoublesStoreTheSameWordsIntoDifferentObjects) {
  // One value fanned out to several objects must land identically in each,
  // whatever each held before.
  double v[4] = {100, 0, 255, 0};
  Bytes first = Words({1, 2, 3});
  Bytes second = Words({25700, 0, 65535});
  EXPECT_TRUE(SetBufferValue(first.data(), kChannelCRGB, v));
  EXPECT_FALSE(SetBufferValue(second.data(), kChannelCRGB, v));
  EXPECT_EQ(Words({25700, 0, 65535}), first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(100, v[0]);
  EXPECT_EQ(255, v[2]);
}

// Each value is one the type holds exactly: 128 stores 32896, whose high byte reads back as 128.
// Only the type's own components are compared.
TEST(SetBufferValue, WhatIsWrittenReadsBack) {
  const struct {
    uint32_t type;
    int components;
    std::array<double, 4> value;
  } cases[] = {
      {kChannelREAL, 1, {-12.25, 0, 0, 0}}, {kChannelCORD, 3, {1, -2, 3e5, 0}},
      {kChannelBOOL, 1, {1, 0, 0, 0}},      {kChannelSINT, 1, {-7, 0, 0, 0}},
      {kChannelCRGB, 3, {0, 128, 255, 0}},  {kChannelAHSV, 4, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // 32 zeroed bytes cover the largest type here, the 24-byte CORD.
    unsigned char data[32] = {};
    double v[4] = {c.value[0], c.value[1], c.value[2], c.value[3]};
    SetBufferValue(data, c.type, v);
    double back[4] = {0, 0, 0, 0};
    int8_t kind = 0;
    GetBufferValue(back, &kind, data, c.type);
    for (int i = 0; i < c.components; ++i)
      EXPECT_EQ(c.value[i], back[i]) << std::hex << c.type << " component " << i;
  }
}

}  // namespace
