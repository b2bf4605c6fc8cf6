/*
 * Computes "random" from the shared generator state nextrandom, for numbers or vectors alike. With
 * one bound it scales a draw from 0 up to that bound, and with two bounds it picks a value between
 * them.
 */
#include "engine/builtins/random_builtin.h"

#include "engine/builtins/random_numbers.h"
#include "engine/builtins/report.h"
#include "engine/call_rule.h"
#include "engine/kernels/random_kernels.h"

namespace builtins {

bool _random(value* args, int32_t argc, calcDataRec* data) {
  if (argc != 1 && argc != 2) {
    return fail(data, argumentsSpan(args, argc), error_text::kOneOrTwoArguments, ErrorId::ArgumentCount);
  }
  // Returns false at the first argument that is neither a number nor a vector.
  for (int32_t i = 1; i <= argc; ++i)
    if (!numberOrVectorArgument(data, args[i])) return false;
  const value& first = args[1];
  if (argc == 1) {
    if (first.isVector()) {
      args[0].setVector(kvk::scaledDraw(nextrandom, first.getVector()));
    } else {
      args[0].setFloat(kvk::scaledDraw(nextrandom, first.getFloat()));
    }
    return true;
  }
  const value& second = args[2];
  // The form is chosen by the first argument alone; the kind of the second is not compared with
  // it.
  if (first.isVector()) {
    args[0].setVector(kvk::_rand(nextrandom, first.getVector(), second.getVector()));
  } else {
    args[0].setFloat(_rand(first.getFloat(), second.getFloat()));
  }
  return true;
}

}  // namespace builtins
