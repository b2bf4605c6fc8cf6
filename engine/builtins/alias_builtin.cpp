#include "engine/builtins/alias_builtin.h"

#include "engine/builtins/report.h"
#include "engine/symbol.h"

namespace builtins {

bool _alias(value* args, int32_t argc, calcDataRec* data) {
  // A channel variable cannot be renamed: only a plain variable may become an alias.
  if (argc == 2 && args[1].var != nullptr && args[2].var != nullptr && args[1].var->tag == symbol_VARIABLE) {
    args[1].var->real_symbol = args[2].var;
    return true;
  }
  return failOwnText(data, callSpan(args, argc), errorText(ErrorId::BuiltinOwnText));
}

}  // namespace builtins
