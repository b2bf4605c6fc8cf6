#include "core/generation/generate_pass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/generation/calc_callbacks.h"
#include "records/channel_data_record.h"
#include "core/scene/channel_values.h"
#include "core/compile/compiled_call.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/generation/failed_reads.h"
#include "records/ei_api.h"
#include "core/generation/frame_filter.h"
#include "core/host_link/host_call.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/scene/host_sync.h"
#include "core/base/module_state.h"
#include "core/generation/pass_state.h"
#include "core/control_data/plugin_data.h"
#include "core/scene/scene_lookup.h"
#include "core/control_data/stored_handles.h"
#include "core/strings/cstrings.h"
#include "engine/calc.h"
#include "records/calculator_data.h"
#include "engine/error_ids.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"
#include "platform/platform.h"

namespace {

constexpr size_t kRawBufferSize = sizeof(NamedValueRec::rawbuffer);

// The id and text of a failure the core finds itself; the record's other fields
// keep what they held. The name, length-prefixed, is appended to the id's text.
void SetPassError(PluginDataRec* theData, ErrorId id, const unsigned char* name) {
  ExpressionErrorRec& e = theData->lastCalculatorError;
  e.ID = errorNumber(id);
  const char* text = errorText(id);
  if (name != nullptr) {
    std::snprintf(e.explanationString, sizeof e.explanationString, "%s%.*s", text, int(name[0]),
                  reinterpret_cast<const char*>(name + 1));
  } else {
    CStrCpy(e.explanationString, sizeof e.explanationString, text);
  }
}

// The shared record head for one source's channel on `object`.
template <class Rec>
Rec SourceDataRecord(ObjectHandle object, const NamedValueRec* nv, void* data) {
  return ::ChannelDataRecord<Rec>(object, nv->channelRec->chanID.channelnum, uint32_t(nv->channelType), data);
}

// "GCHF" for one object of a source at pass frame F into `out`; false when the
// host cannot give the value.
bool ReadChannelData(PluginInfoRec* theInfo, ObjectHandle object, const NamedValueRec* nv, int32_t F,
                     unsigned char* out) {
  auto r = SourceDataRecord<HostGetChannelFrameRec>(object, nv, nullptr);
  r.theFrameIndex = F;
  if (SendToHost(theInfo, fourcc("GCHF"), r) != 0 || r.theData == nullptr) return false;
  CopyChannelDataInline(out, kRawBufferSize, r.theData, r.theDataType);
  return true;
}

// Sends the data in rawbuffer as a frame value or, with the keyframes option, as a
// key at the frame's time; the host's answer.
int32_t SendChannelData(PluginInfoRec* theInfo, ObjectHandle object, NamedValueRec* nv, int32_t F,
                        bool keys, uint16_t fps) {
  if (keys) {
    auto r = SourceDataRecord<HostAddChannelKeyRec>(object, nv, nv->rawbuffer);
    r.theTime = FrameSeconds(int64_t(F) - 1, fps);
    return SendToHost(theInfo, fourcc("ACHK"), r);
  }
  auto r = SourceDataRecord<HostAddChannelFrameRec>(object, nv, nv->rawbuffer);
  r.theFrameIndex = F - 1;
  return SendToHost(theInfo, fourcc("ACHF"), r);
}

// Converts the value for an object whose current data could not be read: there is
// nothing to compare with, so the value is sent whenever it converts at all (a NaN
// or a type without conversion gives nothing to send). A value whose host data is
// all zero bytes, or all 0xFF bytes, tells "unchanged" against one start but not
// against the other.
bool ConvertWithoutComparison(NamedValueRec* nv) {
  std::memset(nv->rawbuffer, 0, kRawBufferSize);
  if (SetBufferValue(nv->rawbuffer, uint32_t(nv->channelType), nv->value)) return true;
  unsigned char probe[kRawBufferSize];
  std::memset(probe, 0xFF, sizeof probe);
  if (!SetBufferValue(probe, uint32_t(nv->channelType), nv->value)) return false;
  return true;  // it encodes to all zero bytes, which rawbuffer holds already
}

// A stored name is length-prefixed in a field of fixed size. A length byte beyond its
// field (a damaged block) must not send a read past the record: the copy stops at
// the field's end.
void CopyStoredName(unsigned char* out, const unsigned char* field, size_t fieldSize) {
  const size_t n = std::min<size_t>(field[0], fieldSize - 1);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, field + 1, n);
}

// Names are a few characters long: a plain loop, not a call into the C library.
bool HasNumberSign(const unsigned char* pstr) {
  const unsigned char* end = pstr + 1 + pstr[0];
  return std::find(pstr + 1, end, '#') != end;
}

// Writes one changed source: to its bound object, or with a '#' in the variable
// name to every object of its object name. Failures are recorded and the write-back
// goes on.
void WriteBackSource(PluginInfoRec* theInfo, ControlDataRec* theControl, PluginDataRec* theData,
                     NamedValueRec* nv, int32_t F, int32_t* theResult) {
  ChannelRec* src = nv->channelRec;
  if (src == nullptr) return;
  const bool everyObject = HasNumberSign(nv->name);
  unsigned char objectName[sizeof src->objectname];
  if (everyObject) CopyStoredName(objectName, src->objectname, sizeof src->objectname);
  const bool keys = Options_GetSetKeyframes(theControl);

  // The bound object's data as this frame's read pass found it. A failed read leaves
  // rawbuffer as it was, so only a walk over every object of the name, which reads
  // other objects into it first, needs a copy to compare with.
  unsigned char boundData[kRawBufferSize];
  if (everyObject) std::memcpy(boundData, nv->rawbuffer, sizeof boundData);

  for (int32_t k = 0;; ++k) {
    ObjectHandle object = everyObject ? FindObjectNum(theInfo, objectName, k)
                                      : (k == 0 ? nv->object : nullptr);
    if (object == nullptr) break;

    bool send;
    if (ReadChannelData(theInfo, object, nv, F, nv->rawbuffer)) {
      send = SetBufferValueInline(nv->rawbuffer, uint32_t(nv->channelType), nv->value);
    } else {
      *theResult = kPassFailed;
      SetPassError(theData, ErrorId::CannotRead, nv->name);
      // Compare with this object's own data, never with the previous object's.
      if (object == nv->object) {
        if (everyObject) std::memcpy(nv->rawbuffer, boundData, sizeof boundData);
        send = SetBufferValueInline(nv->rawbuffer, uint32_t(nv->channelType), nv->value);
      } else {
        send = ConvertWithoutComparison(nv);
      }
    }
    if (!send) {
      // Not a change but a value the host cannot take: the user is told, once per frame.
      if (k == 0 && HoldsUnwritableNaN(uint32_t(nv->channelType), nv->value))
        DebugMessageFormat("KV: not written: %.*s at frame %d: the value is not a number (NaN)", int(nv->name[0]),
                           reinterpret_cast<const char*>(nv->name + 1), int(F - 1));
      continue;
    }
    if (SendChannelData(theInfo, object, nv, F, keys, theData->fps) != 0) {
      *theResult = kPassFailed;
      SetPassError(theData, ErrorId::NotAnimatable, nv->name);
    }
  }
}

// Binds every source to its object and channel type, in stored order, until the
// first failure; the result of the pass so far.
int32_t BindSources(PluginInfoRec* theInfo, ControlDataRec* theControl, PluginDataRec* theData,
                    NamedValueRec* values, int32_t count) {
  const bool lazycache = Options_GetLazyObjectCache(theControl);
  ChannelRec* sources = GetChannelPtr(theControl);
  for (int32_t i = 0; i < count; ++i) {
    ChannelRec* src = &sources[i];
    NamedValueRec* nv = &values[i];
    nv->channelRec = src;
    // The object's name is needed only to look it up or to name it in an error.
    unsigned char objectName[sizeof src->objectname];
    ObjectHandle object = HandleFromStored(src->chanID.object);
    if (!global_IsCamera && !(lazycache && src->chanID.object != 0)) {
      CopyStoredName(objectName, src->objectname, sizeof src->objectname);
      object = FindObject(theInfo, objectName);
      src->chanID.object = StoredFromHandle(object);
    }
    nv->object = object;
    if (object == nullptr) {
      CopyStoredName(objectName, src->objectname, sizeof src->objectname);
      SetPassError(theData, ErrorId::ObjectNotFound, objectName);
      DebugMessageFormat("%s", theData->lastCalculatorError.explanationString);
      return kPassFailed;
    }
    nv->channelType = int32_t(GetChannelType(theInfo, object, src->chanID.channelnum));
    CopyStoredName(nv->name, src->variablename, sizeof src->variablename);
    if (nv->channelType == 0) {
      SetPassError(theData, ErrorId::ChannelNotFound, nv->name);
      DebugMessageFormat("%s", theData->lastCalculatorError.explanationString);
      return kPassFailed;
    }
  }
  return 0;
}

// Where the control data stood and what it held when the source records were last
// found. Linking a channel name during an evaluation adds a source record, and may
// first add a custom channel, whose record lies before the sources; either resizes
// the block, which the host may move. While the block keeps its place, its size and
// both counts, every record is where it was.
struct ControlPlace {
  const void* block = nullptr;
  int32_t size = 0;
  int32_t temps = 0;
  int32_t sources = 0;

  static ControlPlace Of(const PluginInfoRec* theInfo) {
    ControlPlace p;
    p.block = theInfo->theControlData;
    p.size = theInfo->theControlDataSize;
    const auto* c = static_cast<const ControlDataRec*>(p.block);
    p.temps = c->__counttempchannels;
    p.sources = c->__countsources;
    return p;
  }
  bool operator==(const ControlPlace&) const = default;
};

// After an evaluation the blocks may have moved (linking a channel name resizes
// them): every pointer into them is taken afresh. A source record is found again
// by its variable name, since linking may also have added records before it.
void RebindAfterEvaluation(PluginInfoRec* theInfo, CalculatorDataRec* calcdata, NamedValueRec* values,
                           int32_t count, ControlPlace* place, ControlDataRec** theControl,
                           PluginDataRec** theData) {
  *theData = static_cast<PluginDataRec*>(theInfo->thePluginData);
  calcdata->theData = *theData;
  const ControlPlace now = ControlPlace::Of(theInfo);
  if (now == *place) return;
  *place = now;
  *theControl = static_cast<ControlDataRec*>(theInfo->theControlData);
  calcdata->formel = GetExpressionPtr(*theControl);
  ChannelRec* sources = GetChannelPtr(*theControl);
  const int32_t stored = (*theControl)->__countsources;
  for (int32_t i = 0; i < count; ++i) {
    NamedValueRec* nv = &values[i];
    auto sameName = [nv](const ChannelRec& r) {
      const size_t n = std::min<size_t>(r.variablename[0], sizeof r.variablename - 1);
      return n == nv->name[0] && std::memcmp(r.variablename + 1, nv->name + 1, n) == 0;
    };
    if (i < stored && sameName(sources[i])) {
      nv->channelRec = &sources[i];
      continue;
    }
    nv->channelRec = nullptr;
    for (int32_t j = 0; j < stored; ++j) {
      if (sameName(sources[j])) {
        nv->channelRec = &sources[j];
        break;
      }
    }
  }
}

void FillCalculatorData(CalculatorDataRec* calcdata, PluginInfoRec* theInfo, ControlDataRec* theControl,
                        PluginDataRec* theData, NamedValueRec* values, int32_t count, bool geometry) {
  // Every field named once: the record is written in one go rather than cleared and
  // then filled.
  *calcdata = CalculatorDataRec{
      .validID1 = kCalculatorValidID1,
      .validID2 = kCalculatorValidID2,
      .theInfo = theInfo,
      .theData = theData,
      .IndexedVariableDLL = nullptr,
      .AddLineDLL = nullptr,
      .AddFacetDLL = nullptr,
      .forkOff = 0,
      .result = 0,
      .formel = GetExpressionPtr(theControl),
      .countSource = count,
      .sourceValues = values,
      .frame = 0,
      .reserved1 = 0,
      .fps = double(theData->fps),
      .time = 0,
      .childGroups = theData->numberOfChildren,
      .generateGeometry = geometry ? 1 : 0,
      .IndexedVariableCallback = IndexedVariableCallback,
      .ErrorCallback = ErrorCallback,
      .AddFacetCallback = AddFacetCallback,
      .ChildModifierCallback = ChildModifierCallback,
      .AddCharacterCallback = AddCharacterCallback,
      .AbsPositionCallback = AbsPositionCallback,
      .synchedToFrame = -1,
      .AddLineCallback = AddLineCallback,
      .IsCamera = global_IsCamera ? 1 : 0,
      .reserved2 = 0,
  };
}

}  // namespace

int32_t DoGenerate_(PluginInfoRec* theInfo, int32_t startFrame, int32_t endFrame, bool syntaxCheck) {
  auto* theControl = static_cast<ControlDataRec*>(theInfo->theControlData);
  auto* theData = static_cast<PluginDataRec*>(theInfo->thePluginData);

  ResetExpressionError(theData);
  if (theControl->__expressionsize == 0) {
    Options_SetExpressionStatus(theControl, kExpressionClean);
    return 0;
  }
  Options_SetExpressionStatus(theControl, kExpressionFailed);

  const int32_t count = theControl->__countsources;
  NamedValueRec* values = nullptr;
  if (count > 0) {
    const uint32_t bytes = uint32_t(sizeof(NamedValueRec)) * uint32_t(count);
    values = static_cast<NamedValueRec*>(EImallocFixed(theInfo, bytes));
    if (values == nullptr) return 1;
    // One clear of the whole array: record by record, leaving out the names that
    // binding writes, measured slower.
    std::memset(values, 0, bytes);
  }
  theData->sourceValues = values;

  const int64_t framesAhead = theData->DoInterface ? 0 : 1;
  int32_t theResult = BindSources(theInfo, theControl, theData, values, count);

  // One evaluation state for the whole pass, taken over from this instance's pass
  // before when it ended cleanly: it keeps the sources bound between frames and passes.
  PassStateHold hold(theData->permanentInfo);
  CalculatorDataRec& calcdata = hold.get().calcdata;
  calcDataRec& state = hold.get().state;
  FillCalculatorData(&calcdata, theInfo, theControl, theData, values, count,
                     !syntaxCheck && !theData->AutoUpdateTimerFunc && startFrame == endFrame);
  const bool useCompiledDLL = theData->compiledKelvation != nullptr;
  ControlPlace place = ControlPlace::Of(theInfo);
  // The host numbers frames in 32 bits: past the largest there is no frame ahead to read.
  const int64_t lastPassFrame = std::min<int64_t>(int64_t(endFrame) + framesAhead, INT32_MAX);
  for (int64_t F = startFrame; F <= lastPassFrame && theResult == 0; ++F) {
    if (FrameTakesPart(theControl, F - 1)) {
      if (!useCompiledDLL) freeUserVars();
      if (theData->DoInterface && (F - startFrame) % 50 == 0) NextClockCursor(theData);
      calcdata.frame = int32_t(F - 1);
      calcdata.time = FrameSeconds(F - 1, calcdata.fps);

      for (int32_t i = 0; i < count; ++i) {
        NamedValueRec* nv = &values[i];
        nv->changed = 0;
        if (nv->channelRec != nullptr &&
            ReadChannelData(theInfo, nv->object, nv, int32_t(F), nv->rawbuffer)) {
          GetBufferValueInline(nv->value, &nv->type, nv->rawbuffer, uint32_t(nv->channelType));
        } else {
          theResult = kPassFailed;
          SetPassError(theData, ErrorId::CannotRead, nv->name);
        }
      }

      global_setup_phase = false;
      if (theResult == 0) {
        if (F > endFrame) calcdata.generateGeometry = 0;
        ClearFailedChannelRead();
        const bool ok = useCompiledDLL ? CallDLL(theData, &calcdata) : calc(&state);
        RebindAfterEvaluation(theInfo, &calcdata, values, count, &place, &theControl, &theData);
        if (ok && FailedChannelRead() != nullptr) {
          theResult = kPassFailed;
          SetPassError(theData, ErrorId::CannotRead, nullptr);
          CStrAppend(theData->lastCalculatorError.explanationString,
                     sizeof theData->lastCalculatorError.explanationString, FailedChannelRead());
          theData->lastCalculatorError.frame = int32_t(F);
        } else if (!ok) {
          theResult = kPassFailed;
          theData->lastCalculatorError.frame = int32_t(F);
        }
      }
      if (theResult == 0 && !global_IsCamera && !theData->writeProtect) {
        for (int32_t i = 0; i < count; ++i) {
          if (values[i].changed) WriteBackSource(theInfo, theControl, theData, &values[i], int32_t(F), &theResult);
        }
      }
    }

    if (!global_IsCamera && platform::EscapeDown()) {
      SetPassError(theData, ErrorId::Interrupted, nullptr);
      theResult = kPassInterrupted;
    }
  }

  if (theData->DoInterface) EI_SetCursor(nullptr);
  if (theResult == 0) {
    Options_SetExpressionStatus(theControl, kExpressionClean);
  } else {
    hold.discard();
  }
  EIfreeFixed(theInfo, values);
  theData->sourceValues = nullptr;
  return theResult;
}
