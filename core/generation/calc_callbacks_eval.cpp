// The callbacks the interpreter uses: errors, channel values at other frames and
// absolute positions.
#include <climits>
#include <cstring>

#include "core/generation/calc_callbacks.h"
#include "records/channel_data_record.h"
#include "core/scene/channel_values.h"
#include "core/host_link/diagnostics.h"
#include "core/generation/failed_reads.h"
#include "core/host_link/host_call.h"
#include "core/scene/host_sync.h"
#include "core/control_data/plugin_data.h"
#include "engine/eval_state.h"
#include "engine/expression_error.h"
#include "engine/symbol.h"
#include "engine/value.h"
#include "platform/platform.h"

// The whole record is copied, and then tickCount is overwritten with the current tick count, so an
// incoming tickCount is never kept.
extern "C" void ErrorCallback(PluginInfoRec* theInfo, ExpressionErrorRec* err) {
  PluginDataRec* theData = theInfo != nullptr ? UsablePluginData(theInfo) : nullptr;
  if (theData == nullptr || err == nullptr) return;
  std::memcpy(&theData->lastCalculatorError, err, sizeof(ExpressionErrorRec));
  theData->lastCalculatorError.tickCount = int32_t(platform::TickCount());
}

extern "C" void IndexedVariableCallback(PluginInfoRec* theInfo, value* v, int32_t frame) {
  if (v == nullptr) return;
  symbol* var = v->var;
  if (var == nullptr) {
    SysBeep(1);
    DebugMessageFormat("KV: IndexedVariableCallback: no symbol associated");
    return;
  }
  if (var->channelRec == nullptr) {
    SysBeep(1);
    DebugMessageFormat("KV: IndexedVariableCallback: no channel associated");
    return;
  }
  // A negative frame is reported, then read as frame 0 rather than rejected.
  if (frame < 0) {
    SysBeep(1);
    DebugMessageFormat("KV: IndexedVariableCallback: frame < 0");
    frame = 0;
  }
  // Without an object there is nothing to ask the host for, and v is left as it was, with no beep.
  if (var->object == nullptr) return;

  auto r = ChannelDataRecord<HostGetChannelFrameRec>(var->object, var->channelRec->chanID.channelnum,
                                                     uint32_t(var->channelType), nullptr);
  // The frame index counts from 1; the last frame a 32-bit index can name is the limit.
  r.theFrameIndex = frame < INT32_MAX ? frame + 1 : INT32_MAX;
  // A failed request or missing data is recorded under the variable's name and leaves v unchanged.
  if (SendToHost(theInfo, fourcc("GCHF"), r) != 0 || r.theData == nullptr) {
    NoteFailedChannelRead(var->name);
    return;
  }

  // d starts at zeros and kind at none, so a data type GetBufferValue does not know reaches the
  // default branch and beeps instead of using stale values.
  double d[4] = {0.0, 0.0, 0.0, 0.0};
  int8_t kind = kChannelKindNone;
  GetBufferValue(d, &kind, r.theData, r.theDataType);

  // The member is saved first and written back at the end, so v selects the same member even after
  // a tag change in between.
  const int32_t member = v->getMember();
  switch (kind) {
    case kChannelKindNumber:
      switch (member) {
        // With no member, the whole value becomes a plain number with its other parts cleared.
        // With a member, only that part takes the channel's number: member_Y with 2.5 sets
        // floatval.y to 2.5 and keeps x, z and a.
        case member_NONE:
          if (v->tag != value_FLOAT) v->setTag(value_FLOAT);
          v->floatval = {d[0], 0.0, 0.0};
          v->floatval_a = 0.0;
          break;
        case member_A: v->floatval_a = d[0]; break;
        case member_X: v->floatval.x = d[0]; break;
        case member_Y: v->floatval.y = d[0]; break;
        case member_Z: v->floatval.z = d[0]; break;
        default: break;
      }
      break;
    case kChannelKindVector:
      if (v->tag != value_VECTOR) v->setTag(value_VECTOR);
      v->floatval = {d[0], d[1], d[2]};
      break;
    case kChannelKindColorAlpha:
      if (v->tag != value_VECTOR4) v->setTag(value_VECTOR4);
      v->floatval = {d[0], d[1], d[2]};
      // Alpha was the first stored word but arrives in d[3], as GetBufferValue arranges.
      v->floatval_a = d[3];
      break;
    default:
      SysBeep(1);
      DebugMessageFormat("KV: error: IndexedVariableCallback: unknown variable type");
      break;
  }
  v->setMember(member);
}

extern "C" void AbsPositionCallback(absPositionRec* request) {
  if (request == nullptr) return;
  // The position is cleared first, so every early return leaves the origin.
  request->position = {0.0, 0.0, 0.0};
  CalculatorDataRec* run = request->CalcData != nullptr ? request->CalcData->CalcData : nullptr;
  if (run == nullptr) return;
  // The project is synced only when the frame differs from the last one synced for this run.
  // synchedToFrame moves only after a successful sync, so a failed sync is retried on the next
  // call.
  if (request->frame != run->synchedToFrame) {
    if (SyncProjectFrame(request->theInfo, request->frame) != 0) return;
    run->synchedToFrame = request->frame;
  }
  HostObjectTransformRec t{};
  t.theTransformOwner = request->owner;
  if (SendToHost(request->theInfo, fourcc("TOBJ"), t) != 0) return;
  // The translation is the fourth row of the object's transform matrix.
  request->position = {t.theTransform.m[3][0], t.theTransform.m[3][1], t.theTransform.m[3][2]};
}
