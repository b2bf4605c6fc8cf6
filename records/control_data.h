// The control data: the parameter block the host keeps per instance and saves
// with the scene. Its bytes are the stored format, so every record here is laid
// out byte for byte and asserted; nothing in it may depend on the build.
//
//   offset 0             28-byte header (ControlDataRec)
//   28                   t custom channel records (TempChannelRec, 44 bytes each)
//   28 + 44t             s source channel records (ChannelRec, 168 bytes each)
//   28 + 44t + 168s      n characters of expression text, a NUL, one spare byte
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/kv_types.h"

constexpr uint32_t kControlOwnerType = fourcc("KVRS");
constexpr int32_t kControlVersion = 13;
constexpr int32_t kControlVersion12 = 12;
constexpr int32_t kControlVersion11 = 11;
// "PC": a little-endian block. A block written on the big-endian platform holds
// 0x4D41 there, which reads 0x414D before it is byte-swapped.
constexpr uint16_t kControlPlatformPC = 0x5043;
constexpr uint16_t kControlPlatformMacSwapped = 0x414D;

constexpr uint16_t kOpenEndFrame = 0xFFFF;
constexpr uint8_t kDefaultAutoUpdate = 6;  // update mode 2, period 1 second

// The bits of ControlDataRec::options, by their index.
enum : uint32_t {
  kOptionCompile = 0,
  kOptionExpressionStatus = 1,  // two bits: 1 and 2
  kOptionNewChannelFormat = 3,
  kOptionLazyObjectCacheOff = 4,  // set = the lazy object cache is off
  kOptionRenderInCamera = 5,
  kOptionStrictSyntax = 6,
  kOptionSetKeyframes = 7,
  kOptionUpdateAllFrames = 8,
  kOptionConvertedOptions = 15,
};
constexpr uint16_t kExpressionStatusMask = uint16_t(3u << kOptionExpressionStatus);

// Expression status values.
enum : int32_t {
  kExpressionClean = 0,
  kExpressionFailed = 1,
  kExpressionChanged = 2,
};

struct ControlDataRec {
  uint32_t ownerType;
  int32_t ownerVersion;
  uint16_t platform;
  uint16_t startFrame;
  uint16_t endFrame;
  uint8_t nthFrame;
  uint8_t __unused1;  // legacy keyframes flag, moved into the options by "INIT"
  uint8_t autoUpdate;  // bits 0-1 update mode, bits 2-7 timer period in seconds
  uint8_t __unused3;  // legacy update-all-frames flag, moved into the options by "INIT"
  uint16_t __counttempchannels;
  uint16_t __countsources;
  uint16_t options;
  uint32_t __expressionsize;
};

// A host channel address. The object handle is a cache for one host run.
struct ChannelIDRec {
  int32_t channelnum;
  uint32_t object;
};

// A custom channel the plug-in adds to its own object.
struct TempChannelRec {
  unsigned char channelname[32];  // length-prefixed, at most 31 characters
  int32_t channelnum;
  uint16_t channeltype;  // 1 number, 2 vector, 3 string, 4 colour, 5 colour with alpha
  uint16_t __padding;
  int32_t channeluniqueID;
};

// A source channel: a scene channel bound to a variable of the expression.
struct ChannelRec {
  unsigned char variablename[128];  // length-prefixed, at most 127 characters
  unsigned char objectname[32];     // length-prefixed, at most 31 characters
  ChannelIDRec chanID;
};

static_assert(sizeof(ControlDataRec) == 28);
static_assert(offsetof(ControlDataRec, ownerType) == 0);
static_assert(offsetof(ControlDataRec, ownerVersion) == 4);
static_assert(offsetof(ControlDataRec, platform) == 8);
static_assert(offsetof(ControlDataRec, startFrame) == 10);
static_assert(offsetof(ControlDataRec, endFrame) == 12);
static_assert(offsetof(ControlDataRec, nthFrame) == 14);
static_assert(offsetof(ControlDataRec, __unused1) == 15);
static_assert(offsetof(ControlDataRec, autoUpdate) == 16);
static_assert(offsetof(ControlDataRec, __unused3) == 17);
static_assert(offsetof(ControlDataRec, __counttempchannels) == 18);
static_assert(offsetof(ControlDataRec, __countsources) == 20);
static_assert(offsetof(ControlDataRec, options) == 22);
static_assert(offsetof(ControlDataRec, __expressionsize) == 24);

static_assert(sizeof(ChannelIDRec) == 8);
static_assert(offsetof(ChannelIDRec, channelnum) == 0);
static_assert(offsetof(ChannelIDRec, object) == 4);

static_assert(sizeof(TempChannelRec) == 44);
static_assert(offsetof(TempChannelRec, channelname) == 0);
static_assert(offsetof(TempChannelRec, channelnum) == 32);
static_assert(offsetof(TempChannelRec, channeltype) == 36);
static_assert(offsetof(TempChannelRec, __padding) == 38);
static_assert(offsetof(TempChannelRec, channeluniqueID) == 40);

static_assert(sizeof(ChannelRec) == 168);
static_assert(offsetof(ChannelRec, variablename) == 0);
static_assert(offsetof(ChannelRec, objectname) == 128);
static_assert(offsetof(ChannelRec, chanID) == 160);

// Bytes of a well-formed block besides its sections: the header, the text's NUL
// and the spare byte.
constexpr uint64_t kControlDataFixedSize = sizeof(ControlDataRec) + 2;
static_assert(kControlDataFixedSize == 30);

// Size of a well-formed block with these counts. Computed in 64 bits, so no count a
// stored header can hold makes it wrap.
constexpr uint64_t ControlDataSize(uint64_t tempCount, uint64_t sourceCount, uint64_t textSize) {
  return kControlDataFixedSize + sizeof(TempChannelRec) * tempCount + sizeof(ChannelRec) * sourceCount +
         textSize;
}
inline uint64_t ControlDataSize(const ControlDataRec* c) {
  return ControlDataSize(c->__counttempchannels, c->__countsources, c->__expressionsize);
}
// The host may grant a little more than asked: up to the next multiple of 8.
constexpr uint64_t RoundUpTo8(uint64_t n) { return (n + 7) & ~uint64_t(7); }

// Offsets of the sections within a block with these counts.
constexpr uint64_t TempChannelOffset() { return sizeof(ControlDataRec); }
constexpr uint64_t ChannelOffset(uint64_t tempCount) {
  return sizeof(ControlDataRec) + sizeof(TempChannelRec) * tempCount;
}
constexpr uint64_t ExpressionOffset(uint64_t tempCount, uint64_t sourceCount) {
  return ChannelOffset(tempCount) + sizeof(ChannelRec) * sourceCount;
}

// Section locators: pointers into the block from its own counts. The caller makes
// sure the block holds what the counts say (the validation does).
TempChannelRec* GetTempChannelPtr(ControlDataRec* theControl);
ChannelRec* GetChannelPtr(ControlDataRec* theControl);
char* GetExpressionPtr(ControlDataRec* theControl);

// Writes the default header of an empty block, with the text's NUL and the spare
// byte after it: the block must hold at least 30 bytes.
void DefaultControl(ControlDataRec* theControlRec);

// Update mode (bits 0-1 of autoUpdate) and timer period in seconds (bits 2-7).
inline int32_t UpdateMode(const ControlDataRec* c) { return c->autoUpdate & 3; }
inline int32_t UpdatePeriodSeconds(const ControlDataRec* c) { return c->autoUpdate >> 2; }
