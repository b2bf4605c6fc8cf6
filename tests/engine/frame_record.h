// The calculator record as the pass fills it before a frame of a text: 25 frames a
// second, three child groups, nothing synchronised yet, the test's own callbacks.
#pragma once

#include <cstdint>
#include <vector>

#include "records/calculator_data.h"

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

}  // namespace engine_test
