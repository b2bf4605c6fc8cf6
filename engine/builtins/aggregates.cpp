#include "engine/builtins/aggregates.h"

#include "engine/call_rule.h"
#include "engine/kernels/vector_kernels.h"

namespace builtins {

namespace {

// Folds the arguments: over x, y and z of every argument when the first is a plain
// vector (whatever the others are), else over their numbers. No argument (also the
// empty one of «max()»): the result slot stays as it is. An argument that holds neither
// a number nor a vector is an error.
template <class Start, class Step, class Finish>
bool fold(value* args, int32_t argc, calcDataRec* data, Start start, Step step, Finish finish) {
  if (noArguments(args, argc)) return true;
  for (int32_t i = 1; i <= argc; ++i)
    if (!numberOrVectorArgument(data, args[i])) return false;
  if (args[1].isVector()) {
    DCoordinate acc = args[1].getVector();
    double x = start(acc.x), y = start(acc.y), z = start(acc.z);
    for (int32_t i = 2; i <= argc; ++i) {
      const DCoordinate v = args[i].getVector();
      x = step(x, v.x);
      y = step(y, v.y);
      z = step(z, v.z);
    }
    args[0].setVector({finish(x, argc), finish(y, argc), finish(z, argc)});
  } else {
    double acc = start(args[1].getFloat());
    for (int32_t i = 2; i <= argc; ++i) acc = step(acc, args[i].getFloat());
    args[0].setFloat(finish(acc, argc));
  }
  return true;
}

double keep(double first) { return first; }
double unchanged(double v, int32_t) { return v; }

}  // namespace

bool _average(value* args, int32_t argc, calcDataRec* data) {
  // Summed from 0 in argument order, then divided by the count.
  return fold(
      args, argc, data, kvk::averageStart, kvk::averageStep, kvk::averageFinish);
}

// Only a strictly smaller (larger) value replaces: of equal values the first stays,
// and a NaN candidate never replaces.
bool _min(value* args, int32_t argc, calcDataRec* data) {
  return fold(args, argc, data, keep, kvk::minStep, unchanged);
}

bool _max(value* args, int32_t argc, calcDataRec* data) {
  return fold(args, argc, data, keep, kvk::maxStep, unchanged);
}

}  // namespace builtins
