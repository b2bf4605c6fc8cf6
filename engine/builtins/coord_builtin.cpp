#include "engine/builtins/coord_builtin.h"

#include "records/control_data.h"
#include "engine/builtins/number_conversion.h"
#include "engine/builtins/report.h"
#include "engine/call_rule.h"
#include "engine/symbol.h"

namespace builtins {

namespace {

// The position channel number of the argument's source, or 0 when it has none.
int32_t positionChannel(const value& arg) {
  if (arg.var == nullptr || arg.var->channelRec == nullptr) return 0;
  const int32_t channel = arg.var->channelRec->chanID.channelnum;
  switch (channel) {
    case kChannelPosition:
    case kChannelPositionX:
    case kChannelPositionY:
    case kChannelPositionZ:
      return channel;
    default:
      return 0;
  }
}

}  // namespace

bool _coord(value* args, int32_t argc, calcDataRec* data) {
  if (argc < 1) return fail(data, argumentsSpan(args, argc), error_text::kOneOrTwoArguments, ErrorId::ArgumentCount);
  const value& source = args[1];
  // The kind of the first argument is checked before the count.
  const int32_t channel = positionChannel(source);
  if (channel == 0) return fail(data, argumentSpan(source), ErrorId::PositionVariableExpected);
  if (argc > 2) return fail(data, argumentsSpan(args, argc), error_text::kOneOrTwoArguments, ErrorId::ArgumentCount);
  if (argc == 2 && !numberArgument(data, args[2])) return false;

  CalculatorDataRec* run = data->CalcData;
  absPositionRec request{};
  request.theInfo = run->theInfo;
  request.CalcData = data;
  request.owner = source.var->object;
  request.frame = argc == 2 ? truncToInt32Saturated(args[2].getFloat()) : run->frame;
  request.position = {0, 0, 0};
  if (run->AbsPositionCallback != nullptr) run->AbsPositionCallback(&request);

  const DCoordinate p = request.position;
  args[0].setVector(p);
  int32_t component = member_NONE;
  switch (channel) {
    case kChannelPositionX: component = member_X; break;
    case kChannelPositionY: component = member_Y; break;
    case kChannelPositionZ: component = member_Z; break;
    default: component = source.getMember(); break;  // the selected member of the vector
  }
  switch (component) {
    case member_X: args[0].setFloat(p.x); break;
    case member_Y: args[0].setFloat(p.y); break;
    case member_Z: args[0].setFloat(p.z); break;
    default: break;  // no selection, or the fourth component: the vector stays
  }
  return true;
}

}  // namespace builtins
