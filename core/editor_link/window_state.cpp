/*
 * Setters that write the editor window's state into an instance's PluginDataRec, one field or
 * small group per call. Flags are stored as 1 or 0. Filter names are copied with PStrCpy, and an
 * empty filter is a zero first byte. The error text is cut to fit its field. The list and cache
 * setters store the caller's pointers as given, so the data refers to those buffers rather than
 * owning copies.
 */
#include "core/editor_link/window_state.h"

#include <cstdio>

#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"

namespace window_state {

namespace {

// A filter text: the name given, or empty for null.
void SetFilter(unsigned char* field, const unsigned char* name) {
  // A null name clears the filter instead of leaving the previous text in place.
  if (name == nullptr) {
    field[0] = 0;
    return;
  }
  PStrCpy(field, name);
}

}  // namespace

void SetWindowPlacement(PluginDataRec* data, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (data == nullptr) return;
  data->lastPosX = x;
  data->lastPosY = y;
  data->lastSizeX = width;
  data->lastSizeY = height;
}

void SetEditorOpen(PluginDataRec* data, bool open) {
  // While DoInterface is 1, wxAddChannel sorts the buffer after each add and, for a repeated name,
  // resets the list filters and shows the existing row.
  if (data != nullptr) data->DoInterface = open ? 1 : 0;
}
void SetWriteProtect(PluginDataRec* data, bool on) {
  if (data != nullptr) data->writeProtect = on ? 1 : 0;
}
void SetExecutePressed(PluginDataRec* data, bool on) {
  if (data != nullptr) data->executePressed = on ? 1 : 0;
}
void SetAddChannelsWhileExecute(PluginDataRec* data, bool on) {
  if (data != nullptr) data->addChannelsWhileExecute = on ? 1 : 0;
}

void SetSourceNameFilter(PluginDataRec* data, const unsigned char* name) {
  // The name filter is set independently of the type range, so each can change without touching
  // the other.
  if (data != nullptr) SetFilter(data->lastSourceNameFilter, name);
}
void SetSourceTypeFilter(PluginDataRec* data, int32_t low, int32_t high) {
  if (data == nullptr) return;
  data->lastSourceTypeFilterLow = low;
  data->lastSourceTypeFilterHigh = high;
}
void SetObjectNameFilter(PluginDataRec* data, const unsigned char* name) {
  if (data != nullptr) SetFilter(data->actualObjectNameFilter, name);
}
void SetObjectTypeFilter(PluginDataRec* data, int32_t filter) {
  if (data != nullptr) data->actualObjectTypeFilter = filter;
}
void SetChannelTypeFilter(PluginDataRec* data, int32_t filter) {
  if (data != nullptr) data->actualChannelTypeFilter = filter;
}
void SetAnimatableOnly(PluginDataRec* data, bool on) {
  if (data != nullptr) data->animatableOnlyCheckboxItemStatus = on ? 1 : 0;
}

void SetLastError(PluginDataRec* data, int32_t id, const char* explanation) {
  if (data == nullptr) return;
  data->lastCalculatorError.ID = id;
  char* text = data->lastCalculatorError.explanationString;
  // snprintf with the field's own size cuts a longer explanation and still terminates it. A null
  // explanation stores an empty string.
  std::snprintf(text, sizeof data->lastCalculatorError.explanationString, "%s",
                explanation != nullptr ? explanation : "");
}
void SetSavedExpressionFile(PluginDataRec* data, EI_FileRef ref) {
  if (data != nullptr) data->lastSavedExpressionFile = ref;
}
void SetSavedExpressionTime(PluginDataRec* data, int32_t time) {
  if (data != nullptr) data->lastSavedExpressionTime = time;
}
void SetTextSelection(PluginDataRec* data, int32_t start, int32_t end) {
  if (data == nullptr) return;
  data->lastTextSelection_start = start;
  data->lastTextSelection_end = end;
}
void SetCompiledFileRef(PluginDataRec* data, EI_FileRef ref) {
  if (data != nullptr) data->lastCompiledFileRef = ref;
}

void SetSourceCount(PluginDataRec* data, uint16_t count) {
  // This can only shrink or keep the count. For example, with 5 sources, 3 sets 3 and 7 leaves 5.
  if (data != nullptr && count <= data->_countsources) data->_countsources = count;
}
void SetSourceRowIndex(PluginDataRec* data, int32_t* rows) {
  // The row array is stored, not copied, so the caller keeps it alive for as long as the data
  // points to it.
  if (data != nullptr) data->_sourceChannelRealIndex = rows;
}
void SetDisplayedObjects(PluginDataRec* data, cachedObjectRec* objects, int32_t count) {
  if (data == nullptr) return;
  // Pointer and count are set in one call so the count always describes the list it arrived with.
  data->__displayedObjects = objects;
  data->countDisplayedObjects = count;
}
void SetChannelCache(PluginDataRec* data, cachedChannelRec* channels, ChannelIDRec* ids) {
  if (data == nullptr) return;
  // Both cache arrays are replaced together; their count is set separately through
  // SetCachedChannelCount.
  data->cachedChannelsP = channels;
  data->channelIDlistP = ids;
}
void SetCachedChannelCount(PluginDataRec* data, int32_t count) {
  if (data != nullptr) data->countCachedChannels = count;
}

}  // namespace window_state
