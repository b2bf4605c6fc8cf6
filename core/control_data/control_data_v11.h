// The version 11 stored layout, read only to convert it, and the doubling of single
// "&" and "|" that the conversion applies to the old expression text.
#pragma once

#include <cstdint>

#include "records/host_records.h"

// Byte layout of a version 11 block (little-endian, 133836 bytes).
namespace v11 {
constexpr uint64_t kBlockSize = 133836;
constexpr uint64_t kDataVersion = 8;
constexpr uint64_t kTempCount = 12;
constexpr uint64_t kTempChannels = 16;
constexpr uint64_t kTempChannelSize = 44;
constexpr uint64_t kMaxTempChannels = 100;
constexpr uint64_t kSourceCount = 4416;
constexpr uint64_t kSources = 4420;
constexpr uint64_t kSourceSize = 328;
constexpr uint64_t kMaxSources = 300;
constexpr uint64_t kText = 102820;
constexpr uint64_t kMaxText = 31002;
constexpr uint64_t kTextSize = 133824;
constexpr uint64_t kSelStart = 133828;
constexpr uint64_t kSelEnd = 133830;
constexpr uint64_t kAutoUpdate = 133832;
constexpr uint64_t kUpdateAllFrames = 133834;
// Within a custom channel record.
constexpr uint64_t kTempName = 0;        // 32-byte length-prefixed text
constexpr uint64_t kTempNum = 32;        // int32
constexpr uint64_t kTempType = 36;       // int8
constexpr uint64_t kTempUniqueID = 40;   // int32
// Within a source record.
constexpr uint64_t kSourceVariable = 0;  // 256-byte length-prefixed text
constexpr uint64_t kSourceObject = 256;  // 64-byte length-prefixed text
constexpr uint64_t kSourceChannel = 320; // int32, counted from 0
static_assert(kTempChannels + kTempChannelSize * kMaxTempChannels == kSourceCount);
static_assert(kSources + kSourceSize * kMaxSources == kText);
static_assert(kUpdateAllFrames + 2 == kBlockSize);
}  // namespace v11

// Converts a copy of a version 11 block (kBlockSize bytes) into the control data of
// theInfo, which holds a default block. Resizes through the host; whatever the host
// refuses is left out. The counts of the old block are clamped to its arrays.
void ConvertVersion11(PluginInfoRec* theInfo, const unsigned char* old);

// Doubles every single "&" and "|" of the expression text, growing the text
// through the host.
void replaceANDbyANDAND(PluginInfoRec* theInfo);
