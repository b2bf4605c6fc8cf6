// The editor window's state in an instance's plugin data, set through the plug-in's
// table (KvPluginTable in core/editor_link/editor_boundary.h): the window's place, its
// filters, its lists and the marks of a run it started. Each does nothing for null
// data.
#pragma once

#include <cstdint>

#include "records/ei_api.h"

struct PluginDataRec;
struct cachedObjectRec;
struct cachedChannelRec;
struct ChannelIDRec;

namespace window_state {

void SetWindowPlacement(PluginDataRec* data, int32_t x, int32_t y, int32_t width, int32_t height);
void SetEditorOpen(PluginDataRec* data, bool open);
void SetWriteProtect(PluginDataRec* data, bool on);
void SetExecutePressed(PluginDataRec* data, bool on);
void SetAddChannelsWhileExecute(PluginDataRec* data, bool on);
void SetSourceNameFilter(PluginDataRec* data, const unsigned char* name);
void SetSourceTypeFilter(PluginDataRec* data, int32_t low, int32_t high);
void SetObjectNameFilter(PluginDataRec* data, const unsigned char* name);
void SetObjectTypeFilter(PluginDataRec* data, int32_t filter);
void SetChannelTypeFilter(PluginDataRec* data, int32_t filter);
void SetAnimatableOnly(PluginDataRec* data, bool on);
void SetLastError(PluginDataRec* data, int32_t id, const char* explanation);
void SetSavedExpressionFile(PluginDataRec* data, EI_FileRef ref);
void SetSavedExpressionTime(PluginDataRec* data, int32_t time);
void SetTextSelection(PluginDataRec* data, int32_t start, int32_t end);
void SetCompiledFileRef(PluginDataRec* data, EI_FileRef ref);
// Never raises the count above the sources the instance holds.
void SetSourceCount(PluginDataRec* data, uint16_t count);
void SetSourceRowIndex(PluginDataRec* data, int32_t* rows);
void SetDisplayedObjects(PluginDataRec* data, cachedObjectRec* objects, int32_t count);
void SetChannelCache(PluginDataRec* data, cachedChannelRec* channels, ChannelIDRec* ids);
void SetCachedChannelCount(PluginDataRec* data, int32_t count);

}  // namespace window_state
