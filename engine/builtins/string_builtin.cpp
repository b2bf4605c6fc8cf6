#include "engine/builtins/string_builtin.h"

#include "engine/text_utils.h"

namespace builtins {

bool _num2str(value* args, int32_t argc, calcDataRec*) {
  unsigned char text[256];
  text[0] = 0;
  if (argc >= 1) engine_text::floatStrBetter(args[1].getFloat(), text);
  value& result = args[0];
  result.setPString(text);
  result.var = nullptr;
  return true;
}

}  // namespace builtins
