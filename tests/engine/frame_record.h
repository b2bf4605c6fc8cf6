// The calculator record as the pass fills it before a frame of a text: 25 frames a
// second, three child groups, nothing synchronised yet, the test's own callbacks.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/calculator_data.h"
#include "records/control_data.h"

namespace engine_test {

inline void FillFrameRecord(CalculatorDataRec& record, PluginInfoRec* info, char* text,
                            std::vector<NamedValueRec>& sources, int32_t frame, IndexedVariableCallbackPtr indexed,
                            ErrorCallbackPtr error) {
  record.validID1 = kCalculatorValidID1;
  record.validID2 = kCalculatorValidID2;
  record.theInfo = info;
  record.formel = text;
  record.countSource = int32_t(sources.size());
  record.sourceValues = sources.data();
  record.frame = frame;
  record.fps = 25;
  record.time = frame / 25.0;
  record.childGroups = 3;
  record.IndexedVariableCallback = indexed;
  record.ErrorCallback = error;
  record.synchedToFrame = -1;
}

// Source i of a frame's record: its name and kind, its own channel numbered 100 + i,
// and an object handle of its own.
inline void FillSourceRecord(NamedValueRec& record, ChannelRec& channel, const std::string& name, int8_t type,
                             size_t i) {
  record.name[0] = uint8_t(name.size());
  std::memcpy(record.name + 1, name.data(), name.size());
  record.type = type;
  channel.chanID.channelnum = int32_t(100 + i);
  record.channelRec = &channel;
  record.object = reinterpret_cast<void*>(uintptr_t(0x5000 + i));
}

}  // namespace engine_test
