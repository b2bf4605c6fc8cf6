#include "engine/builtins/noise_builtin.h"

#include "engine/builtins/noise.h"
#include "engine/builtins/report.h"

namespace builtins {

bool PerlinNoise_4D_wrap(value* args, int32_t argc, calcDataRec* data) {
  if (argc != 2) return fail(data, callSpan(args, argc), "2 arguments needed", -1);
  if (!args[1].isVector()) return fail(data, argumentSpan(args[1]), "Vector expected", -1);
  if (!args[2].isFloat()) return fail(data, argumentSpan(args[2]), "Float expected", -1);
  const DCoordinate v = args[1].getVector();
  args[0].setFloat(PerlinNoise_4D(v.x, v.y, v.z, args[2].getFloat()));
  return true;
}

}  // namespace builtins
