/*
 * Checks the five arguments of "hermite" and picks the number form or the vector form by the kind
 * of the first argument. The vector form needs three more vectors and a number, and the number
 * form needs five numbers. Any other first argument reports kHermiteForms over the text of all the
 * arguments.
 */
#include "engine/builtins/hermite_builtin.h"

#include "engine/builtins/curves.h"
#include "engine/builtins/report.h"

namespace builtins {

bool _hermite(value* args, int32_t argc, calcDataRec* data) {
  if (argc != 5) return failOwnText(data, callSpan(args, argc), error_text::kFiveArguments);
  const TextSpan all = argumentsSpan(args, argc);
  // t is read before the kinds are checked, but it is used only after args[5] has passed its
  // isFloat test.
  const double t = args[5].getFloat();
  if (args[1].isVector()) {
    if (!args[2].isVector() || !args[3].isVector() || !args[4].isVector() || !args[5].isFloat()) {
      return failOwnText(data, all, error_text::kHermiteKinds);
    }
    args[0].setVector(
        hermiteVector(args[1].getVector(), args[2].getVector(), args[3].getVector(), args[4].getVector(), t));
    return true;
  }
  if (args[1].isFloat()) {
    for (int32_t i = 2; i <= 5; ++i) {
      if (!args[i].isFloat()) return failOwnText(data, all, error_text::kHermiteKinds);
    }
    args[0].setFloat(hermiteNumber(args[1].getFloat(), args[2].getFloat(), args[3].getFloat(), args[4].getFloat(), t));
    return true;
  }
  return failOwnText(data, all, error_text::kHermiteForms);
}

}  // namespace builtins
