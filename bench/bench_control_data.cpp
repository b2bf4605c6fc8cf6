/*
 * Lays out a control-data block in one zero-filled buffer sized by ControlDataSize: the header
 * record first, then one channel record per source starting at ChannelOffset(0), then the
 * expression text at ExpressionOffset(0, count). Each record is filled on the stack and copied in
 * with memcpy, and PutName fills the two name fields of each channel record.
 */
#include "bench/bench_control_data.h"

#include <algorithm>
#include <cstring>

#include "records/control_data.h"

namespace bench {

void PutName(unsigned char* field, size_t size, const std::string& s) {
  // Keeps one byte for the length, so a 40-character name in a 32-byte field keeps its first 31
  // characters.
  const size_t n = std::min(s.size(), size - 1);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, s.data(), n);
}

host::Bytes ControlData(const std::string& text, const std::vector<Source>& sources, uint16_t options) {
  const auto count = int32_t(sources.size());
  host::Bytes block(ControlDataSize(0, count, text.size()), 0);
  ControlDataRec h{};
  h.ownerType = kControlOwnerType;
  h.ownerVersion = kControlVersion;
  h.platform = kControlPlatformPC;
  h.endFrame = kOpenEndFrame;
  h.nthFrame = 1;
  h.autoUpdate = 1;
  h.__countsources = uint16_t(count);
  h.options = uint16_t((1u << kOptionConvertedOptions) | options);
  h.__expressionsize = uint32_t(text.size());
  std::memcpy(block.data(), &h, sizeof h);
  for (int32_t i = 0; i < count; ++i) {
    ChannelRec r{};
    PutName(r.variablename, sizeof r.variablename, sources[i].variable);
    PutName(r.objectname, sizeof r.objectname, sources[i].object);
    r.chanID.channelnum = sources[i].channel;
    std::memcpy(block.data() + ChannelOffset(0) + i * sizeof r, &r, sizeof r);
  }
  std::memcpy(block.data() + ExpressionOffset(0, count), text.data(), text.size());
  return block;
}

}  // namespace bench
