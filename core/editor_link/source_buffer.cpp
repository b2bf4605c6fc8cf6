#include "core/editor_link/source_buffer.h"

#include <cstring>
#include <utility>

#include "core/host_link/diagnostics.h"
#include "core/editor_link/editor_hooks.h"
#include "core/host_link/host_memory.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"

namespace {
// The type filter's range of its first row, "Display All".
constexpr int32_t kAllChannelsLow = -1000;
constexpr int32_t kAllChannelsHigh = 1000000;
// The buffer enlarged to `newCount` records, or null with the old buffer untouched.
// A refused resize falls back to a new block that takes a copy; the old block is
// freed only once the copy exists.
ChannelRec* GrowKeepingOld(PluginInfoRec* theInfo, ChannelRec* old, uint32_t oldCount, uint32_t newCount) {
  const uint32_t newSize = uint32_t(sizeof(ChannelRec)) * newCount;
  int32_t result = 0;
  void* resized = old;
  EIPluginMalloc(theInfo, &result, newSize, &resized);
  if (result == 0 && resized != nullptr) return static_cast<ChannelRec*>(resized);
  auto* fresh = static_cast<ChannelRec*>(EImalloc(theInfo, newSize));
  if (fresh == nullptr) return nullptr;
  if (old != nullptr) std::memcpy(fresh, old, sizeof(ChannelRec) * oldCount);
  EIfree(theInfo, old);
  return fresh;
}

}  // namespace

bool wxAddChannel(PluginInfoRec* permanentInfo, ChannelRec rec) {
  PluginDataRec* data = UsablePluginData(permanentInfo);
  if (data == nullptr) return false;
  rec.chanID.object = 0;

  for (int32_t k = 0; k < data->_countsources; ++k) {
    if (PStrCompare(data->sources[k].variablename, rec.variablename) != 0) continue;
    if (data->DoInterface) {
      data->lastSourceTypeFilterLow = kAllChannelsLow;
      data->lastSourceTypeFilterHigh = kAllChannelsHigh;
      data->lastSourceNameFilter[0] = 0;
      EditorShowSourceRow(permanentInfo, k);
    }
    return false;
  }

  const uint32_t count = data->_countsources;
  auto* grown = static_cast<ChannelRec*>(GrowKeepingOld(permanentInfo, data->sources, count, count + 1));
  if (grown == nullptr) {
    // The sources buffered so far stay; only this one is not added.
    DebugMessage_always(PS("KV: fatal: AddChannel: could not add channel (error with realloc)"));
    return false;
  }
  grown[count] = rec;
  data->sources = grown;
  data->_countsources = uint16_t(count + 1);
  if (data->DoInterface) SortEditSourceList(data);
  return true;
}

void SortEditSourceList(PluginDataRec* theData) {
  ChannelRec* s = theData->sources;
  const int32_t n = theData->_countsources;
  if (s == nullptr) return;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 0; i + 1 < n; ++i) {
      if (PStrCompareNoCase(s[i].variablename, s[i + 1].variablename) > 0) {
        std::swap(s[i], s[i + 1]);
        swapped = true;
      }
    }
  }
}

bool RemoveBufferedSource(PluginDataRec* theData, int32_t index) {
  if (theData == nullptr || theData->sources == nullptr || index < 0 || index >= theData->_countsources) return false;
  ChannelRec* s = theData->sources;
  std::memmove(s + index, s + index + 1, sizeof(ChannelRec) * size_t(theData->_countsources - index - 1));
  --theData->_countsources;
  return true;
}
