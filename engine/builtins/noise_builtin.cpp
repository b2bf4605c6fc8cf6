/*
 * Checks that noise4d got a vector followed by a number, and each error marks the text of the
 * argument at fault. It then passes the vector's x, y and z, with the number as w, to
 * PerlinNoise_4D.
 */
#include "engine/builtins/noise_builtin.h"

#include "engine/builtins/noise.h"
#include "engine/builtins/report.h"

namespace builtins {

bool PerlinNoise_4D_wrap(value* args, int32_t argc, calcDataRec* data) {
  if (argc != 2) return failOwnText(data, callSpan(args, argc), error_text::kTwoArgumentsNeeded);
  if (!args[1].isVector()) return failOwnText(data, argumentSpan(args[1]), error_text::kVectorExpected);
  if (!args[2].isFloat()) return failOwnText(data, argumentSpan(args[2]), error_text::kFloatExpected);
  const DCoordinate v = args[1].getVector();
  args[0].setFloat(PerlinNoise_4D(v.x, v.y, v.z, args[2].getFloat()));
  return true;
}

}  // namespace builtins
