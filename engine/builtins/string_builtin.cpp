#include "engine/builtins/string_builtin.h"

#include "engine/call_rule.h"
#include "engine/text_utils.h"

namespace builtins {

bool _num2str(value* args, int32_t argc, calcDataRec* data) {
  unsigned char text[256];
  text[0] = 0;
  // «string()» is the empty text; an argument must hold a number.
  if (!noArguments(args, argc)) {
    if (!numberArgument(data, args[1])) return false;
    engine_text::floatStrBetter(args[1].getFloat(), text);
  }
  value& result = args[0];
  result.setPString(text);
  result.var = nullptr;
  return true;
}

}  // namespace builtins
