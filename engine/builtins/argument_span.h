// Text spans of a built-in's arguments for error reports. args[0] is the call's
// own slot (it starts at the function name); args[1..argc] are the arguments.
#pragma once

#include <cstdint>

#include "engine/value.h"

namespace builtins {

struct TextSpan {
  uint32_t start, end;
};

// The last argument, or the call's own slot when there is none.
inline const value& lastArgument(const value* args, int32_t argc) { return args[argc > 0 ? argc : 0]; }

// From the start of the function name to the end of the last argument.
inline TextSpan callSpan(const value* args, int32_t argc) {
  return {static_cast<uint32_t>(args[0].pos), static_cast<uint32_t>(lastArgument(args, argc).posEnd)};
}

// From the start of the first argument to the end of the last.
inline TextSpan argumentsSpan(const value* args, int32_t argc) {
  const value& first = args[argc > 0 ? 1 : 0];
  return {static_cast<uint32_t>(first.pos), static_cast<uint32_t>(lastArgument(args, argc).posEnd)};
}

// One argument's own text.
inline TextSpan argumentSpan(const value& arg) {
  return {static_cast<uint32_t>(arg.pos), static_cast<uint32_t>(arg.posEnd)};
}

}  // namespace builtins
