#include "host/control_data_view.h"

#include <cstring>
#include <string>

#include "core/control_data.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

std::string Name(const unsigned char* field, size_t fieldSize) {
  const size_t n = std::min<size_t>(field[0], fieldSize - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

const char* ChannelKind(uint16_t type) {
  switch (type) {
    case 1: return "number";
    case 2: return "vector";
    case 3: return "string";
    case 4: return "colour";
    case 5: return "colour with alpha";
    default: return "unknown";
  }
}

const char* StatusName(int status) {
  switch (status) {
    case 0: return "clean";
    case 1: return "failed";
    case 2: return "changed";
    default: return "3";
  }
}

// Stored line ends are CR; people read them as line ends.
std::string Readable(const char* text, size_t n) {
  std::string out(text, n);
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

}  // namespace

nlohmann::ordered_json DescribeControlData(const Bytes& block) {
  json j;
  ControlDataRec h{};
  if (block.size() < sizeof h) {
    j["format"] = block.empty() ? "none" : "too short to be control data";
    return j;
  }
  std::memcpy(&h, block.data(), sizeof h);
  if (h.ownerType != kControlOwnerType) {
    j["format"] = h.ownerType == __builtin_bswap32(kControlOwnerType) ? "big-endian, converted when the instance starts"
                                                                       : "not control data";
    return j;
  }
  if (h.ownerVersion != kControlVersion && h.ownerVersion != kControlVersion12) {
    j["format"] = h.ownerVersion == kControlVersion11 ? "version 11, converted when the instance starts"
                                                      : "unknown version " + std::to_string(h.ownerVersion);
    return j;
  }
  if (h.platform != kControlPlatformPC) {
    j["format"] = "another platform";
    return j;
  }
  if (ControlDataSize(&h) > block.size()) {
    j["format"] = "shorter than its counts say";
    return j;
  }

  j["format"] = "version " + std::to_string(h.ownerVersion);
  json frames;
  frames["start"] = h.startFrame;
  if (h.endFrame == kOpenEndFrame)
    frames["end"] = "open";
  else
    frames["end"] = h.endFrame;
  frames["every"] = h.nthFrame;
  j["frames"] = frames;
  j["update"] = {{"mode", UpdateMode(&h)}, {"periodSeconds", UpdatePeriodSeconds(&h)}};
  const uint16_t o = h.options;
  j["options"] = {
      {"compile", (o & 0x0001) != 0},
      {"expressionStatus", StatusName((o >> 1) & 3)},
      {"newChannelFormat", (o & 0x0008) != 0},
      {"lazyObjectCache", (o & 0x0010) == 0},
      {"renderInCamera", (o & 0x0020) != 0},
      {"strictSyntax", (o & 0x0040) != 0},
      {"keyframes", (o & 0x0080) != 0},
      {"updateAllFrames", (o & 0x0100) != 0},
      {"convertedOptions", (o & 0x8000) != 0},
  };

  json custom = json::array();
  for (size_t i = 0; i < h.__counttempchannels; ++i) {
    TempChannelRec r;
    std::memcpy(&r, block.data() + ChannelOffset(i), sizeof r);
    custom.push_back({{"name", Name(r.channelname, sizeof r.channelname)},
                      {"number", r.channelnum},
                      {"type", ChannelKind(r.channeltype)},
                      {"id", r.channeluniqueID}});
  }
  j["customChannels"] = custom;

  json sources = json::array();
  const uint64_t first = ChannelOffset(h.__counttempchannels);
  for (size_t i = 0; i < h.__countsources; ++i) {
    ChannelRec r;
    std::memcpy(&r, block.data() + first + i * sizeof r, sizeof r);
    sources.push_back({{"variable", Name(r.variablename, sizeof r.variablename)},
                       {"object", Name(r.objectname, sizeof r.objectname)},
                       {"channel", r.chanID.channelnum}});
  }
  j["sources"] = sources;
  const uint64_t textAt = ExpressionOffset(h.__counttempchannels, h.__countsources);
  j["expression"] = Readable(reinterpret_cast<const char*>(block.data() + textAt), h.__expressionsize);
  return j;
}

}  // namespace host
