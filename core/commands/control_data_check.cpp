#include "core/commands/control_data_check.h"

#include <cstring>

#include "core/commands/auto_update_timer.h"
#include "core/compile/compiled_code_seam.h"
#include "core/control_data/control_data_resize.h"
#include "core/control_data/control_data_v11.h"
#include "core/host_link/diagnostics.h"
#include "core/host_link/host_memory.h"
#include "core/commands/instance_count.h"
#include "core/commands/instance_holdings.h"
#include "core/scene/instance_registry.h"
#include "core/base/module_state.h"
#include "core/scene/own_object.h"
#include "core/host_link/host_exports.h"
#include "core/control_data/plugin_data.h"
#include "core/control_data/reset_notices.h"

namespace {

uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
uint16_t Swap16(uint16_t v) { return __builtin_bswap16(v); }
void Swap(uint32_t& v) { v = Swap32(v); }
void Swap(int32_t& v) { v = int32_t(Swap32(uint32_t(v))); }
void Swap(uint16_t& v) { v = Swap16(v); }

ControlDataRec* Control(PluginInfoRec* theInfo) { return static_cast<ControlDataRec*>(theInfo->theControlData); }

enum class Verdict { Good, Bad, Version11 };

// Every name of the block holds a length byte that fits its field: a longer one would
// have each later copy or compare of the name read past the record. The block holds
// what its counts say.
bool NamesFit(ControlDataRec* c) {
  const TempChannelRec* temps = GetTempChannelPtr(c);
  for (uint16_t i = 0; i < c->__counttempchannels; ++i)
    if (temps[i].channelname[0] >= sizeof temps[i].channelname) return false;
  const ChannelRec* sources = GetChannelPtr(c);
  for (uint16_t i = 0; i < c->__countsources; ++i)
    if (sources[i].variablename[0] >= sizeof sources[i].variablename ||
        sources[i].objectname[0] >= sizeof sources[i].objectname)
      return false;
  return true;
}

void Line(const char* who, const char* what) { DebugMessageFormat("KV: %s: %s", who, what); }

// Steps shared by both checks: the byte-order conversion, the version 12 upgrade,
// owner type, version, the size the counts need, and the platform. The block holds
// at least 30 bytes.
Verdict Inspect(PluginInfoRec* theInfo, const char* who) {
  ControlDataRec* c = Control(theInfo);
  const int32_t size = theInfo->theControlDataSize;
  CheckForOtherPlatform(c, size);
  if (c->ownerType == kControlOwnerType && c->ownerVersion == kControlVersion12) {
    c->options = 0;
    c->ownerVersion = kControlVersion;
  }
  Verdict verdict = Verdict::Good;
  if (c->ownerType != kControlOwnerType) {
    Line(who, "wrong ownertype");
    verdict = Verdict::Bad;
  } else if (c->ownerVersion != kControlVersion) {
    Line(who, "wrong ownerversion");
    if (c->ownerVersion == kControlVersion11) {
      verdict = Verdict::Version11;
    } else {
      SysBeep(1);
      Line(who, "unidentified ownerversion");
      verdict = Verdict::Bad;
    }
  } else if (uint64_t(size) < ControlDataSize(c)) {
    Line(who, "control data too small");
    verdict = Verdict::Bad;
  } else if (!NamesFit(c)) {
    Line(who, "a name is longer than its field");
    verdict = Verdict::Bad;
  }
  // A block that reads "KVRS" in this byte order but names another platform is not
  // one of ours in another byte order: swapping it would only scramble it further.
  if (verdict != Verdict::Version11 && c->platform != kControlPlatformPC) {
    Line(who, "wrong platform");
    verdict = Verdict::Bad;
  }
  return verdict;
}

// The host holds a control block with at least one byte that is not 0.
bool HoldsBytes(const PluginInfoRec* theInfo) {
  const auto* bytes = static_cast<const unsigned char*>(theInfo->theControlData);
  if (bytes == nullptr || theInfo->theControlDataSize <= 0) return false;
  for (int32_t i = 0; i < theInfo->theControlDataSize; ++i)
    if (bytes[i] != 0) return true;
  return false;
}

// The control data is there and of a size that need accepts. A size without a block
// proves nothing: the block counts as missing.
bool SizeFits(const PluginInfoRec* theInfo, uint64_t need) {
  const int32_t size = theInfo->theControlDataSize;
  return theInfo->theControlData != nullptr && size >= 0 && uint64_t(size) >= need &&
         uint64_t(size) <= RoundUpTo8(need);
}

// Before the plugin data of a live instance is reset, what it holds is released: its
// timer stopped, its files and caches freed, its libraries unloaded. Its permanent
// record copy is kept (the registry and the timer refer to it) and refreshed later.
void ReleaseBeforeReset(PluginInfoRec* theInfo, PluginDataRec* data) {
  ReleaseInstanceHoldings(theInfo, data);
  UnloadCompiledCode(data);
}

// Makes or refreshes the permanent record copy; false without memory.
bool RefreshPermanentInfo(PluginInfoRec* theInfo, PluginDataRec* data) {
  if (data->permanentInfo == nullptr) {
    data->permanentInfo = static_cast<PluginInfoRec*>(EImalloc(theInfo, uint32_t(sizeof(PluginInfoRec))));
    if (data->permanentInfo == nullptr) {
      DebugMessageFormat("%s", "KV: fatal: CheckData: could not alloc permanentInfo");
      return false;
    }
  }
  *data->permanentInfo = *theInfo;
  return true;
}

}  // namespace

ControlDataRec* ConvertMAC2PC(ControlDataRec* theControl, int32_t blockSize) {
  if (theControl == nullptr || blockSize < int32_t(sizeof(ControlDataRec))) return theControl;
  const uint64_t size = uint64_t(blockSize);
  ControlDataRec* c = theControl;
  Swap(c->ownerType);
  Swap(c->ownerVersion);
  Swap(c->startFrame);
  Swap(c->endFrame);
  Swap(c->__counttempchannels);
  Swap(c->__countsources);
  Swap(c->options);
  Swap(c->__expressionsize);
  c->platform = kControlPlatformPC;

  const uint64_t t = c->__counttempchannels, s = c->__countsources;
  TempChannelRec* temps = GetTempChannelPtr(c);
  for (uint64_t i = 0; i < t && ChannelOffset(i + 1) <= size; ++i) {
    Swap(temps[i].channelnum);
    Swap(temps[i].channeltype);
    Swap(temps[i].channeluniqueID);
  }
  ChannelRec* sources = GetChannelPtr(c);
  for (uint64_t i = 0; i < s && ExpressionOffset(t, i + 1) <= size; ++i) {
    Swap(sources[i].chanID.channelnum);
    Swap(sources[i].chanID.object);
  }
  return c;
}

void CheckForOtherPlatform(ControlDataRec* theControl, int32_t blockSize) {
  if (theControl == nullptr || blockSize < int32_t(sizeof(ControlDataRec))) return;
  if (theControl->ownerType == Swap32(kControlOwnerType) && theControl->platform == kControlPlatformMacSwapped) {
    DebugMessageFormat("%s", "KV: CheckForOtherPlatform: Converting from Mac to PC");
    ConvertMAC2PC(theControl, blockSize);
  }
}

int32_t CheckData(PluginInfoRec* theInfo, bool setControlData, bool) {
  return CheckDataCountingCopy(theInfo, setControlData, nullptr);
}

int32_t CheckDataCountingCopy(PluginInfoRec* theInfo, bool setControlData, bool* copyCounted) {
  if (copyCounted) *copyCounted = false;
  if (theInfo == nullptr || theInfo->theHostProc == nullptr) return kResultBadRecord;

  bool bad = setControlData || theInfo->theControlData == nullptr ||
             theInfo->theControlDataSize < int32_t(kControlDataFixedSize);
  unsigned char* v11copy = nullptr;
  if (!bad) {
    const Verdict verdict = Inspect(theInfo, "CheckData");
    if (verdict == Verdict::Version11) {
      // The old block must hold everything the conversion reads.
      if (uint64_t(theInfo->theControlDataSize) < v11::kBlockSize) {
        DebugMessageFormat("%s", "KV: CheckData: control data too small");
      } else {
        v11copy = static_cast<unsigned char*>(EImalloc(theInfo, uint32_t(v11::kBlockSize)));
        if (v11copy) std::memcpy(v11copy, theInfo->theControlData, v11::kBlockSize);
      }
    }
    bad = verdict != Verdict::Good;
  }

  const uint64_t need = bad ? kControlDataFixedSize : ControlDataSize(Control(theInfo));
  const bool sizeFits = SizeFits(theInfo, need);
  const bool controlFits = !bad && sizeFits;
  const bool dataFits = UsablePluginData(theInfo) != nullptr;
  // A block with something in it that is about to be replaced by the defaults was
  // damaged (a new instance has none, and a version 11 block is converted instead).
  const bool damaged = !controlFits && !setControlData && v11copy == nullptr && HoldsBytes(theInfo);

  if (!sizeFits || !dataFits) {
    const int32_t result = HostAllocateBlocks(theInfo, need);
    if (result != 0 || !SizeFits(theInfo, need) || UsablePluginData(theInfo) == nullptr) {
      DebugMessageFormat("%s", "KV: fatal: CheckData: could not alloc plugin data");
      EIfree(theInfo, v11copy);
      return result != 0 ? result : kResultNoMemory;
    }
  }
  ControlDataRec* control = Control(theInfo);
  PluginDataRec* data = UsablePluginData(theInfo);

  // Whose plugin data is this? A block whose stored object handle is not the one the
  // host reports for this instance was copied along with another instance.
  const ObjectHandle handle = global_IsCamera ? nullptr : GetMyHandle(theInfo);
  const bool foreign = dataFits && data->myHandle != nullptr && data->myHandle != handle;
  const bool isCopy = !global_IsCamera && foreign && handle != nullptr;

  if (!controlFits) {
    if (dataFits && !foreign) {
      PluginInfoRec* keep = data->permanentInfo;
      ReleaseBeforeReset(theInfo, data);
      DefaultControl(control);
      DefaultData(data);
      data->permanentInfo = keep;
    } else {
      if (!dataFits) std::memset(data, 0, sizeof *data);
      DefaultControl(control);
      DefaultData(data);
    }
    if (damaged) NoteControlReset(data);
  } else if (!dataFits) {
    std::memset(data, 0, sizeof *data);
    DefaultData(data);
  }

  if (v11copy) {
    ConvertVersion11(theInfo, v11copy);
    EIfree(theInfo, v11copy);
    control = Control(theInfo);
    data = UsablePluginData(theInfo);
    if (data == nullptr) return kResultNoMemory;
  }

  if (global_IsCamera) {
    data->myHandle = nullptr;
  } else if (isCopy) {
    // The copy shares the original's timer, permanent copy and libraries: they are
    // dropped, not freed, and the copy gets its own.
    DefaultData(data);
    data->myHandle = handle;
    // Without its own permanent copy the copy is not counted: its "FINI" will not
    // count down either.
    if (!RefreshPermanentInfo(theInfo, data)) return kResultNoMemory;
    CountInstance(data->permanentInfo);
    if (copyCounted) *copyCounted = true;
    RegisterKV(theInfo);
    StartAutoUpdateTimer(theInfo);
  } else if (data->myHandle == nullptr) {
    data->myHandle = handle;
  }

  if (!RefreshPermanentInfo(theInfo, data)) return kResultNoMemory;
  return kResultOK;
}

int32_t CheckData_nofix(PluginInfoRec* theInfo) {
  if (theInfo == nullptr) return kResultBadRecord;
  bool bad = theInfo->theControlData == nullptr || theInfo->theControlDataSize < int32_t(kControlDataFixedSize);
  if (!bad) bad = Inspect(theInfo, "CheckData_nofix") != Verdict::Good;
  const uint64_t need = bad ? kControlDataFixedSize : ControlDataSize(Control(theInfo));
  if (!SizeFits(theInfo, need) || UsablePluginData(theInfo) == nullptr) return kResultBadRecord;
  return kResultOK;
}
