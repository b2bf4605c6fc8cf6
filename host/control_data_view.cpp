/*
 * Describes a control data block as ordered JSON. The checks run in order: size, owner type
 * (including byte-swapped), version, platform, and the size the counts call for. The first check
 * that fails returns an object holding only "format". A block that passes gives its header, its
 * options through the shared field table, its custom channel records, its source records and its
 * expression text, in that order, at offsets from ChannelOffset and ExpressionOffset.
 */
#include "host/control_data_view.h"

#include <cstring>
#include <iterator>
#include <string>

#include "host/control_data_fields.h"
#include "host/json_teardown.h"
#include "host/stored_text_codec.h"
#include "records/control_data.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

// field[0] holds the length. It is clamped to the room after it, so for a 32-byte field a length
// byte of 40 yields 31 characters and never reads past the field.
std::string Name(const unsigned char* field, size_t fieldSize) {
  const size_t n = std::min<size_t>(field[0], fieldSize - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

// Stored line ends are CR; people read them as line ends, and the bytes as the
// editor shows them.
std::string Readable(const char* text, size_t n) {
  // CR is turned into LF before the bytes are recoded.
  std::string out(text, n);
  for (char& c : out)
    if (c == '\r') c = '\n';
  return StoredBytesToUtf8(out);
}

}  // namespace

nlohmann::ordered_json DescribeControlData(const Bytes& block) {
  json j;
  ControlDataRec h{};
  // The size is checked before the memcpy so that the header is never read past the end of the
  // block.
  if (block.size() < sizeof h) {
    j[key::kFormat] = block.empty() ? "none" : "too short to be control data";
    return j;
  }
  std::memcpy(&h, block.data(), sizeof h);
  if (h.ownerType != kControlOwnerType) {
    // An owner type that matches only when byte-swapped is a block in the other byte order.
    j[key::kFormat] = h.ownerType == __builtin_bswap32(kControlOwnerType) ? "big-endian, converted when the instance starts"
                                                                       : "not control data";
    return j;
  }
  // Both the current version and version 12 are described in full; version 11 gets its own text.
  if (h.ownerVersion != kControlVersion && h.ownerVersion != kControlVersion12) {
    j[key::kFormat] = h.ownerVersion == kControlVersion11 ? "version 11, converted when the instance starts"
                                                      : "unknown version " + std::to_string(h.ownerVersion);
    return j;
  }
  if (h.platform != kControlPlatformPC) {
    j[key::kFormat] = "another platform";
    return j;
  }
  // ControlDataSize follows the record counts, so this check keeps every channel, source and text
  // read below inside the block.
  if (ControlDataSize(&h) > block.size()) {
    j[key::kFormat] = "shorter than its counts say";
    return j;
  }

  // Every object here is given room for its keys and every part moved into place: an
  // object that grows, or a part freed whole, takes memory (json_teardown.h).
  ReserveKeys(j, 7);
  j[key::kFormat] = FormatName(h.ownerVersion);
  json frames;
  ReserveKeys(frames, 3);
  frames[key::kStart] = h.startFrame;
  // The open end is written as text so that a reader can tell it from a frame number.
  if (h.endFrame == kOpenEndFrame)
    frames[key::kEnd] = kOpenEndName;
  else
    frames[key::kEnd] = h.endFrame;
  frames[key::kEvery] = h.nthFrame;
  j[key::kFrames] = std::move(frames);
  j[key::kUpdate] = Record<json>(key::kMode, UpdateMode(&h), key::kPeriod, UpdatePeriodSeconds(&h));
  json options;
  ReserveKeys(options, std::size(kOptionFields));
  for (const OptionField& f : kOptionFields) {
    // The status takes its two bits after the shift; StatusName drops any higher bits.
    if (f.kind == OptionKind::Status)
      options[f.key] = StatusName(h.options >> f.bit);
    else
      options[f.key] = GetOption(h, f);
  }
  j[key::kOptions] = std::move(options);

  json custom = json::array();
  for (size_t i = 0; i < h.__counttempchannels; ++i) {
    TempChannelRec r;
    // The record is copied out because its bytes in the block need not be aligned for the record
    // type.
    std::memcpy(&r, block.data() + ChannelOffset(i), sizeof r);
    custom.push_back(Record<json>(key::kName, Name(r.channelname, sizeof r.channelname), key::kNumber, r.channelnum,
                                  key::kType, ChannelKindName(r.channeltype), key::kId, r.channeluniqueID));
  }
  j[key::kCustomChannels] = std::move(custom);

  json sources = json::array();
  // The sources start right after the last custom channel record.
  const uint64_t first = ChannelOffset(h.__counttempchannels);
  for (size_t i = 0; i < h.__countsources; ++i) {
    ChannelRec r;
    // Source records follow one another with no gaps.
    std::memcpy(&r, block.data() + first + i * sizeof r, sizeof r);
    sources.push_back(Record<json>(key::kVariable, Name(r.variablename, sizeof r.variablename), key::kObject,
                                   Name(r.objectname, sizeof r.objectname), key::kChannel, r.chanID.channelnum));
  }
  j[key::kSources] = std::move(sources);
  const uint64_t textAt = ExpressionOffset(h.__counttempchannels, h.__countsources);
  // The text is taken by its stored size, not up to a NUL.
  j[key::kExpression] = Readable(reinterpret_cast<const char*>(block.data() + textAt), h.__expressionsize);
  return j;
}

}  // namespace host
