// The plugin data: an instance's run-time state, kept by the host beside the control
// data and never saved. Native LP64 layout with the members in protocol order; the
// host is always asked for exactly sizeof(PluginDataRec) bytes, and validation
// insists on that size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/control_data.h"
#include "records/ei_api.h"
#include "records/host_records.h"
#include "engine/expression_error.h"
#include "records/kv_types.h"

struct NamedValueRec;
struct cachedObjectRec;
struct cachedChannelRec;
struct wxGadgetPointersRec;
struct CalculatorDataRec;

extern "C" {
// The compiler package's entry: 3, the null-ended list of paths, the build tool's
// own path and the time-out in seconds; 0 when the build succeeded.
typedef int32_t (*CallCompilerProcPtr)(int32_t version, char** paths, const char* toolPath,
                                       int32_t timeOut);
// A built expression library's per-frame entry; its result is not used.
typedef void (*KelvationProcPtr)(CalculatorDataRec* calcData);  // the library reports through the record
}

struct PluginDataRec {
  Matrix4 theMatrix;
  Matrix4 theRotMatrix;
  Matrix4 theBlurMatrix;
  int32_t lastFrame;
  PluginInfoRec* permanentInfo;
  unsigned char lastSourceNameFilter[256];
  int32_t lastSourceTypeFilterLow;
  int32_t lastSourceTypeFilterHigh;
  EI_Control sourceChannelFilterTextEditItem;
  EI_Control sourceChannelTypeFilterPulldownItem;
  int32_t* _sourceChannelRealIndex;
  uint16_t numberOfChildren;
  double frameDelta;
  uint16_t fps;
  unsigned char thisPluginName[256];
  ObjectHandle myHandle;
  EI_Timer autoUpdateTimer;
  NamedValueRec* sourceValues;
  uint8_t addChannelsWhileExecute;
  ExpressionErrorRec lastCalculatorError;
  uint16_t _countsources;
  ChannelRec* sources;
  int32_t actualClockPointer;
  uint8_t AutoUpdateTimerFunc;
  uint8_t DoInterface;
  uint8_t DoGenerate;
  uint8_t DoSetup;
  uint8_t writeProtect;
  wxGadgetPointersRec* wxGadgets;
  int32_t lastPosX;
  int32_t lastPosY;
  int32_t lastSizeX;
  int32_t lastSizeY;
  uint8_t executePressed;
  EI_Cursor internetCursor;
  EI_FileRef lastSavedExpressionFile;
  int32_t lastSavedExpressionTime;
  int32_t lastTextSelection_start;
  int32_t lastTextSelection_end;
  uint8_t animatableOnlyCheckboxItemStatus;
  unsigned char lastObjectName[256];
  ChannelIDRec lastChannelID;
  unsigned char actualObjectNameFilter[256];
  int32_t actualObjectTypeFilter;
  int32_t actualChannelTypeFilter;
  int32_t countDisplayedObjects;
  cachedObjectRec* __displayedObjects;
  ChannelIDRec* channelIDlistP;
  int32_t countCachedChannels;
  cachedChannelRec* cachedChannelsP;
  EI_FileRef lastCompiledFileRef;
  char compiled_DLL_path[2000];
  uint8_t expression_md5[16];
  void* compilerDLL;
  void* compiledDLL;
  CallCompilerProcPtr callCompiler;
  KelvationProcPtr compiledKelvation;
};

static_assert(sizeof(PluginDataRec) == 5760);
static_assert(offsetof(PluginDataRec, lastFrame) == 384);
static_assert(offsetof(PluginDataRec, permanentInfo) == 392);
static_assert(offsetof(PluginDataRec, frameDelta) == 696);
static_assert(offsetof(PluginDataRec, fps) == 704);
static_assert(offsetof(PluginDataRec, thisPluginName) == 706);
static_assert(offsetof(PluginDataRec, myHandle) == 968);
static_assert(offsetof(PluginDataRec, autoUpdateTimer) == 976);
static_assert(offsetof(PluginDataRec, lastCalculatorError) == 996);
static_assert(offsetof(PluginDataRec, AutoUpdateTimerFunc) == 3060);
static_assert(offsetof(PluginDataRec, DoInterface) == 3061);
static_assert(offsetof(PluginDataRec, DoGenerate) == 3062);
static_assert(offsetof(PluginDataRec, DoSetup) == 3063);
static_assert(offsetof(PluginDataRec, writeProtect) == 3064);
static_assert(offsetof(PluginDataRec, compiled_DLL_path) == 3712);
static_assert(offsetof(PluginDataRec, expression_md5) == 5712);
static_assert(offsetof(PluginDataRec, compiledKelvation) == 5752);

constexpr int32_t kPluginDataSize = int32_t(sizeof(PluginDataRec));

// The plugin data of a record, or null unless the host holds a block of exactly
// the plugin data's size there.
PluginDataRec* UsablePluginData(const PluginInfoRec* theInfo);

// Writes the defaults; members without a default keep their content.
void DefaultData(PluginDataRec* theData);
// Puts lastCalculatorError into the cleared state: ID 0, frame -1, the rest 0 or empty.
void ClearExpressionError(PluginDataRec* theData);
// The same for a record known to have been cleared once: one that no writer touched
// since is left as it is. Every writer of the record sets its id, its frame, its tick
// count, an offset, or a text from its first byte, so a record whose id, frame, tick
// count, offsets and first text bytes are those of the cleared state holds nothing
// else either. A pass starts with this, and costs a few loads where nothing failed
// rather than a clear of the whole record.
void ResetExpressionError(PluginDataRec* theData);

