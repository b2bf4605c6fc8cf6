/*
 * Carries out a call once its arguments are on the value stack. The function's symbol is bound to
 * the slot just below the arguments; the result replaces that slot, and the arguments are popped.
 * Fixed-form functions have their argument count and kinds checked here and receive plain numbers
 * or vectors. FUNCTION handlers receive the raw slots and check them themselves through
 * numberArgument and numberOrVectorArgument.
 */
#include "engine/call_rule.h"

#include "engine/operator_rules.h"
#include "engine/reduce_support.h"
#include "engine/symbol.h"

using namespace reduce;

namespace {
// Indexed by the required count: 1 uses ArgumentCount's main text and 2 to 4 the further texts;
// index 0 is never read.
constexpr const char* kCountText[] = {"", errorText(ErrorId::ArgumentCount), error_text::kTwoArguments,
                                      error_text::kThreeArguments, error_text::kFourArguments};

// -1 marks FUNCTION and every other form whose handler counts its own arguments.
int requiredArguments(t_symbol form) {
  switch (form) {
    case symbol_FFUNC1: case symbol_VVFUNC1: case symbol_FVFUNC1: return 1;
    case symbol_FFUNC2: case symbol_VVFUNC2: case symbol_FVFUNC2: return 2;
    case symbol_FFUNC3: case symbol_FVFUNC3: case symbol_VFFUNC3: return 3;
    case symbol_V4FFUNC4: return 4;
    default: return -1;
  }
}

// Whether the fixed form takes vectors (a number given for one reads as (number, 0, 0)).
bool takesVectors(t_symbol form) {
  switch (form) {
    case symbol_VVFUNC1: case symbol_VVFUNC2: case symbol_FVFUNC1: case symbol_FVFUNC2: case symbol_FVFUNC3:
      return true;
    default: return false;
  }
}

// Numbers, vectors and four-component vectors pass; each report is placed over the argument's
// text.
bool argumentHolds(calcDataRec* d, const value& arg, ErrorId otherwise) {
  if (arg.isNone()) return overValue(d, arg, ErrorId::Uninitialized);
  if (arg.isString() || arg.isData()) return overValue(d, arg, otherwise);
  return true;
}
}  // namespace

bool numberArgument(calcDataRec* d, const value& arg) { return argumentHolds(d, arg, ErrorId::DoublesOnly); }

bool numberOrVectorArgument(calcDataRec* d, const value& arg) {
  return argumentHolds(d, arg, ErrorId::DoublesAndVectorsOnly);
}

bool callFunction(calcDataRec* d, int32_t argc) {
  // With v_sp 5 and argc 2, f = 5 - 1 - 2 = 2, so the function sits at 2 and its arguments at 3
  // and 4.
  const int32_t f = d->v_sp - 1 - argc;
  // Fewer slots than a function plus argc arguments is reported as a syntax error at the last
  // character.
  if (f < 0) return atLastChar(d, ErrorId::SyntaxError);
  value* args = &d->v_stack[f];
  value& slot = args[0];
  symbol* s = slot.var;
  if (!s || !s->func) return overValue(d, slot, ErrorId::InvalidCall);
  if (argc == 1 && s->tag == symbol_FFUNC1 && isPlainNumber(args[1])) {
    // The call met most: one plain number, which every check below lets through.
    slot.setFloat(s->function<FFunc1>()(args[1].floatval.x));
    d->v_sp = f + 1;
    slot.var = nullptr;
    slot.posEnd = int32_t(d->pos);
    return true;
  }

  const int required = requiredArguments(s->tag);
  // For example, three arguments to a two-number form report kTwoArguments under id 19.
  if (required > 0 && argc != required) return overValue(d, slot, kCountText[required], ErrorId::ArgumentCount);
  if (required > 0) {
    const bool vectors = takesVectors(s->tag);
    for (int32_t i = 1; i <= argc; ++i)
      if (!(vectors ? numberOrVectorArgument(d, args[i]) : numberArgument(d, args[i]))) return false;
  }
  // These are read only after the checks above, so a string or data slot never reaches a
  // fixed-form function.
  auto num = [&](int i) { return args[i].getFloat(); };
  auto vec = [&](int i) { return args[i].getVector(); };

  switch (s->tag) {
    case symbol_FFUNC1: slot.setFloat(s->function<FFunc1>()(num(1))); break;
    case symbol_FFUNC2: slot.setFloat(s->function<FFunc2>()(num(1), num(2))); break;
    case symbol_FFUNC3: slot.setFloat(s->function<FFunc3>()(num(1), num(2), num(3))); break;
    case symbol_VVFUNC1: slot.setVector(s->function<VVFunc1>()(vec(1))); break;
    case symbol_VVFUNC2: slot.setVector(s->function<VVFunc2>()(vec(1), vec(2))); break;
    case symbol_FVFUNC1: slot.setFloat(s->function<FVFunc1>()(vec(1))); break;
    case symbol_FVFUNC2: slot.setFloat(s->function<FVFunc2>()(vec(1), vec(2))); break;
    case symbol_FVFUNC3: slot.setFloat(s->function<FVFunc3>()(vec(1), vec(2), vec(3))); break;
    case symbol_VFFUNC3: slot.setVector(s->function<VFFunc3>()(num(1), num(2), num(3))); break;
    case symbol_V4FFUNC4: slot.setVector4(s->function<V4FFunc4>()(num(1), num(2), num(3), num(4))); break;
    case symbol_FUNCTION:
      // A failing handler has already reported its own error, and the stack is left unpopped.
      if (!s->function<FunctionHandler>()(args, argc, d)) return false;
      symbol::noteAliases(args, argc);
      break;
    // Statement forms and unknown tags cannot be called as a value.
    default: return overValue(d, slot, ErrorId::InvalidCall);
  }
  // Drops the arguments, so the function's slot, now holding the result, becomes the new top.
  d->v_sp = f + 1;
  slot.var = nullptr;
  slot.posEnd = int32_t(d->pos);  // the call's value stands for its text up to the ")"
  return true;
}
