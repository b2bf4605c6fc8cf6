/*
 * Computes speed and delta by reading the source variable twice through its indexed-variable
 * callback, once at the current frame and once at the frame before. Each time, the callback writes
 * the reading into the argument slot itself. sample keeps the first reading aside before the
 * second overwrites it, then subtracts the two. For speed the difference is also scaled by the
 * run's fps.
 */
#include "engine/builtins/frame_sampling.h"

#include "engine/builtins/report.h"
#include "engine/symbol.h"

namespace builtins {

namespace {

bool sample(value* args, int32_t argc, calcDataRec* data, bool perSecond) {
  if (argc != 1) return fail(data, argumentsSpan(args, argc), error_text::kOnlyOneArgument, ErrorId::ArgumentCount);
  value& arg = args[1];
  const symbol* source = arg.var;
  if (source == nullptr || !source->isINDEXEDVARIABLE()) {
    return fail(data, argumentSpan(arg), ErrorId::IndexableArgument);
  }
  const CalculatorDataRec* run = data->CalcData;
  const int32_t frame = run->frame;
  // "delta" is refused for every frame below 1, "speed" only at frame 0.
  if (perSecond ? frame == 0 : frame < 1) {
    return fail(data, callSpan(args, argc), ErrorId::IndexBeforeFrameZero);
  }

  const auto readAt = source->function<IndexedVariableCallbackPtr>();
  // With no callback the argument keeps what it already held, so both readings are the same value.
  auto read = [&](int32_t at) {
    if (readAt != nullptr) readAt(run->theInfo, &arg, at);
  };

  DCoordinate current{0, 0, 0};
  double currentNumber = 0;
  read(frame);
  if (arg.isVector()) {
    current = arg.getVector();
  } else if (arg.isFloat()) {
    currentNumber = arg.getFloat();
  }
  // The channel callback reads every negative frame as frame 0; only the lowest
  // frame number needs keeping from overflowing.
  read(frame == INT32_MIN ? frame : frame - 1);

  // Example: a number that goes from 10 to 12 between frames gives delta 2, and at 25 fps gives
  // speed 50.
  const double scale = perSecond ? run->fps : 1.0;
  if (arg.isVector()) {
    const DCoordinate previous = arg.getVector();
    args[0].setVector({(current.x - previous.x) * scale, (current.y - previous.y) * scale,
                       (current.z - previous.z) * scale});
  } else if (arg.isFloat()) {
    // An argument that reads as neither a vector nor a number leaves args[0] unset, but the call
    // still succeeds.
    args[0].setFloat((currentNumber - arg.getFloat()) * scale);
  }
  return true;
}

}  // namespace

bool _speed(value* args, int32_t argc, calcDataRec* data) { return sample(args, argc, data, true); }
bool _delta(value* args, int32_t argc, calcDataRec* data) { return sample(args, argc, data, false); }

}  // namespace builtins
