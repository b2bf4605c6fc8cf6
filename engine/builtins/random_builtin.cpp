#include "engine/builtins/random_builtin.h"

#include "engine/builtins/random_numbers.h"
#include "engine/builtins/report.h"

namespace builtins {

namespace {

double scaledDraw(double bound) { return myrand() * bound / kRandomDivisor; }

}  // namespace

bool _random(value* args, int32_t argc, calcDataRec* data) {
  if (argc != 1 && argc != 2) {
    return fail(data, argumentsSpan(args, argc), error_text::kOneOrTwoArguments, ErrorId::ArgumentCount);
  }
  const value& first = args[1];
  if (argc == 1) {
    if (first.isVector()) {
      // The draws go z, y, x: scenes depend on which component gets which number.
      const DCoordinate v = first.getVector();
      DCoordinate r;
      r.z = scaledDraw(v.z);
      r.y = scaledDraw(v.y);
      r.x = scaledDraw(v.x);
      args[0].setVector(r);
    } else {
      args[0].setFloat(scaledDraw(first.getFloat()));
    }
    return true;
  }
  const value& second = args[2];
  if (first.isVector()) {
    const DCoordinate a = first.getVector(), b = second.getVector();
    DCoordinate r;
    r.x = _rand(a.x, b.x);
    r.y = _rand(a.y, b.y);
    r.z = _rand(a.z, b.z);
    args[0].setVector(r);
  } else {
    args[0].setFloat(_rand(first.getFloat(), second.getFloat()));
  }
  return true;
}

}  // namespace builtins
