// Builders of control data blocks for tests, in the three stored forms: the current
// version (13, or 12 with its older option bits), the same bytes as the big-endian
// platform writes them, and the version 11 layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/control_data.h"
#include "core/control_data/control_data_v11.h"

using Bytes = std::vector<unsigned char>;

// One custom channel record for BuildBlock or BuildV11Block; the defaults give channel 2000 of
// type 1 with unique ID 1.
struct TempPlan {
  std::string name;
  int32_t number = 2000;
  uint16_t type = 1;
  int32_t uniqueID = 1;
};

// One source record: BuildBlock writes handle into chanID.object, while BuildV11Block writes only
// the two names and the channel.
struct SourcePlan {
  std::string variable;
  std::string object;
  int32_t channel = 100;
  uint32_t handle = 0;
};

// Header fields and records for BuildBlock; legacyKeyframes and legacyAllFrames land in the
// header's __unused1 and __unused3 bytes, and options defaults to 0x8000.
struct BlockPlan {
  int32_t version = kControlVersion;
  uint16_t startFrame = 0;
  uint16_t endFrame = kOpenEndFrame;
  uint8_t nthFrame = 1;
  uint8_t legacyKeyframes = 0;
  uint8_t autoUpdate = kDefaultAutoUpdate;
  uint8_t legacyAllFrames = 0;
  uint16_t options = 0x8000;
  std::vector<TempPlan> temps;
  std::vector<SourcePlan> sources;
  std::string text;
  size_t extra = 0;  // bytes the host granted beyond the block's size
};

// Writes a length-prefixed name: the first byte holds the length, cut to fieldSize - 1 so the
// characters fit after it. For example, a 200-character name in a 128-byte field stores 127. Bytes
// past the name are not written, so a zeroed field stays zero there.
inline void PutName(unsigned char* field, size_t fieldSize, const std::string& s) {
  const size_t n = std::min(s.size(), fieldSize - 1);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, s.data(), n);
}

// A little-endian block, "PC", exactly 30 + 44t + 168s + n bytes (plus plan.extra).
inline Bytes BuildBlock(const BlockPlan& plan) {
  // The size comes from the counts and the text length; for the tests' Typical plan it is 30 +
  // 2*44 + 2*168 + 27 = 481.
  const uint64_t size = ControlDataSize(plan.temps.size(), plan.sources.size(), plan.text.size());
  // The buffer is zero-filled, so the NUL after the text, the spare byte and any extra bytes are
  // all 0.
  Bytes b(size + plan.extra, 0);
  ControlDataRec h{};
  h.ownerType = kControlOwnerType;
  h.ownerVersion = plan.version;
  h.platform = kControlPlatformPC;
  h.startFrame = plan.startFrame;
  h.endFrame = plan.endFrame;
  h.nthFrame = plan.nthFrame;
  h.__unused1 = plan.legacyKeyframes;
  h.autoUpdate = plan.autoUpdate;
  h.__unused3 = plan.legacyAllFrames;
  // The header stores the two counts as 16-bit values and the text size as 32-bit.
  h.__counttempchannels = uint16_t(plan.temps.size());
  h.__countsources = uint16_t(plan.sources.size());
  h.options = plan.options;
  h.__expressionsize = uint32_t(plan.text.size());
  std::memcpy(b.data(), &h, sizeof h);
  // Records follow the header back to back: custom channels first, then sources, then the text.
  size_t at = sizeof h;
  for (const TempPlan& t : plan.temps) {
    TempChannelRec r{};
    PutName(r.channelname, sizeof r.channelname, t.name);
    r.channelnum = t.number;
    r.channeltype = t.type;
    r.channeluniqueID = t.uniqueID;
    std::memcpy(b.data() + at, &r, sizeof r);
    at += sizeof r;
  }
  for (const SourcePlan& s : plan.sources) {
    ChannelRec r{};
    PutName(r.variablename, sizeof r.variablename, s.variable);
    PutName(r.objectname, sizeof r.objectname, s.object);
    r.chanID.channelnum = s.channel;
    r.chanID.object = s.handle;
    std::memcpy(b.data() + at, &r, sizeof r);
    at += sizeof r;
  }
  // No terminator is written here; the zero fill supplies the NUL.
  std::memcpy(b.data() + at, plan.text.data(), plan.text.size());
  return b;
}

inline void Reverse(unsigned char* p, size_t n) { std::reverse(p, p + n); }

// The same block as the big-endian platform stores it: every number reversed and
// the platform word reading 0x414D here.
inline Bytes BuildBigEndianBlock(const BlockPlan& plan) {
  // Starts from the little-endian block and swaps each multi-byte number in place; names and text
  // keep their byte order.
  Bytes b = BuildBlock(plan);
  unsigned char* p = b.data();
  // The owner type and owner version, 4 bytes each.
  Reverse(p + 0, 4);
  Reverse(p + 4, 4);
  p[8] = 0x4D;  // 0x4D41 stored most significant byte first
  p[9] = 0x41;
  // The 16-bit header fields at 10, 12, 18, 20 and 22 are swapped; the single bytes at 14 to 17
  // have no order to swap.
  for (size_t off : {10, 12, 18, 20, 22}) Reverse(p + off, 2);
  // The 32-bit text size.
  Reverse(p + 24, 4);
  // Custom channel records start at 28, right after the header, and are 44 bytes each; in each
  // record the number at 32, the type at 36 and the unique ID at 40 are swapped, and the 32-byte
  // name is not.
  size_t at = 28;
  for (size_t i = 0; i < plan.temps.size(); ++i, at += 44) {
    Reverse(p + at + 32, 4);
    Reverse(p + at + 36, 2);
    Reverse(p + at + 40, 4);
  }
  // Source records follow at 168 bytes each, and only the two 32-bit chanID fields at 160 and 164
  // are swapped.
  for (size_t i = 0; i < plan.sources.size(); ++i, at += 168) {
    Reverse(p + at + 160, 4);
    Reverse(p + at + 164, 4);
  }
  return b;
}

// Input for BuildV11Block; a stored count or text size left negative means the real array or text
// length is written instead.
struct V11Plan {
  std::vector<TempPlan> temps;      // type in the low byte
  std::vector<SourcePlan> sources;  // channel counted from 0
  std::string text;
  // A 16-bit word, of which the conversion test expects only the low byte to reach the new
  // header's autoUpdate.
  int16_t autoUpdate = 6;
  int16_t updateAllFrames = 0;
  // Stored counts, when a test wants them to disagree with the arrays.
  int32_t tempCount = -1, sourceCount = -1, textSize = -1;
  // The final length of the block: a value below v11::kBlockSize truncates it, and a larger one
  // pads it with zeros.
  size_t size = v11::kBlockSize;
};

// memcpy stores in host byte order at any offset, with no alignment needed.
inline void PutInt32(Bytes& b, uint64_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline void PutInt16(Bytes& b, uint64_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

inline Bytes BuildV11Block(const V11Plan& plan) {
  // The buffer is built at the full v11 size at least, so every fixed offset below is writable,
  // and it is cut or padded to plan.size at the end.
  Bytes b(std::max<size_t>(plan.size, v11::kBlockSize), 0);
  PutInt32(b, 0, int32_t(kControlOwnerType));
  PutInt32(b, 4, kControlVersion11);
  PutInt32(b, v11::kTempCount, plan.tempCount >= 0 ? plan.tempCount : int32_t(plan.temps.size()));
  // Records past the fixed array capacity are dropped, while the stored count written above may
  // still claim them.
  for (size_t i = 0; i < plan.temps.size() && i < v11::kMaxTempChannels; ++i) {
    const uint64_t at = v11::kTempChannels + i * v11::kTempChannelSize;
    PutName(b.data() + at, 32, plan.temps[i].name);
    PutInt32(b, at + v11::kTempNum, plan.temps[i].number);
    // The old layout keeps the type in one byte, so only its low byte is written; 0x84 stays 0x84.
    b[at + v11::kTempType] = uint8_t(plan.temps[i].type);
    PutInt32(b, at + v11::kTempUniqueID, plan.temps[i].uniqueID);
  }
  PutInt32(b, v11::kSourceCount, plan.sourceCount >= 0 ? plan.sourceCount : int32_t(plan.sources.size()));
  for (size_t i = 0; i < plan.sources.size() && i < v11::kMaxSources; ++i) {
    const uint64_t at = v11::kSources + i * v11::kSourceSize;
    PutName(b.data() + at + v11::kSourceVariable, 256, plan.sources[i].variable);
    PutName(b.data() + at + v11::kSourceObject, 64, plan.sources[i].object);
    PutInt32(b, at + v11::kSourceChannel, plan.sources[i].channel);
  }
  // The text is clipped to v11::kMaxText bytes, while the stored size below may claim more.
  std::memcpy(b.data() + v11::kText, plan.text.data(), std::min<size_t>(plan.text.size(), v11::kMaxText));
  PutInt32(b, v11::kTextSize, plan.textSize >= 0 ? plan.textSize : int32_t(plan.text.size()));
  PutInt16(b, v11::kAutoUpdate, plan.autoUpdate);
  PutInt16(b, v11::kUpdateAllFrames, plan.updateAllFrames);
  // Cutting the block here is how tests get v11 blocks too short to read.
  b.resize(plan.size);
  return b;
}

// Readers of a block for checks.
inline ControlDataRec Header(const Bytes& b) {
  // Copies at most the block's size into a zeroed header, so a short or empty block reads zeros in
  // the missing fields.
  ControlDataRec h{};
  std::memcpy(&h, b.data(), std::min(b.size(), sizeof h));
  return h;
}
inline TempChannelRec TempAt(const Bytes& b, size_t i) {
  TempChannelRec r{};
  // There is no bounds check, so the caller must know the block holds record i.
  std::memcpy(&r, b.data() + ChannelOffset(i), sizeof r);
  return r;
}
inline ChannelRec SourceAt(const Bytes& b, size_t i) {
  ChannelRec r{};
  // Sources start after as many custom channel records as the header counts.
  std::memcpy(&r, b.data() + ChannelOffset(Header(b).__counttempchannels) + sizeof(ChannelRec) * i, sizeof r);
  return r;
}
inline std::string TextOf(const Bytes& b) {
  const ControlDataRec h = Header(b);
  const uint64_t at = ExpressionOffset(h.__counttempchannels, h.__countsources);
  // Reads exactly __expressionsize bytes from the text offset, so the NUL after the text is not
  // included.
  return std::string(reinterpret_cast<const char*>(b.data() + at), h.__expressionsize);
}
inline std::string NameOf(const unsigned char* field) {
  // The length byte comes first, then that many characters.
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}
