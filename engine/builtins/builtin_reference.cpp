/*
 * Holds the reference text for every built-in and reads an argument count back out of it.
 * builtinReference hands the whole table to callers as a span over static storage, so the span
 * stays valid for the life of the program. ArgumentCountOf parses one entry's `arguments` text
 * into the same ArgumentCount form that the registry's entries carry. It tells statements from
 * functions by that text alone.
 */
#include "engine/builtins/builtin_reference.h"

#include <cstring>
#include <string_view>

namespace {

// Grouped as a reader looks for them; the registry's order is its own.
constexpr BuiltinReference kReference[] = {
    // Numbers.
    {"abs", "x", "number", "x without its sign"},
    {"sign", "x", "number", "1 for x > 0, -1 for x < 0, else 0"},
    {"floor", "x", "number", "the largest whole number not above x"},
    {"ceil", "x", "number", "the smallest whole number not below x"},
    {"round", "x", "number", "x rounded to the nearest whole number, halves away from 0"},
    {"trunc", "x", "number", "x rounded toward 0"},
    {"fmod", "x, y", "number", "the remainder of x / y, with the sign of x; NaN when y is 0"},
    {"min", "x, more...", "number or vector",
     "the smallest of its arguments; of vectors, the smallest of each component"},
    {"max", "x, more...", "number or vector",
     "the largest of its arguments; of vectors, the largest of each component"},
    {"av", "x, more...", "number or vector", "the mean of its arguments; of vectors, the mean vector"},
    {"clamp", "min, max, x", "number", "x limited to min..max (note the order: x comes last)"},
    {"sqr", "x", "number", "x * x"},
    {"sqrt", "x", "number", "the square root of x without its sign (sqrt(-16) is 4)"},
    {"pow", "x, y", "number",
     "x to the power y; NaN for a negative x and a fractional y, infinity for 0 to a negative power"},
    {"exp", "x", "number", "e to the power x"},
    {"log", "x", "number", "the natural logarithm of x; NaN below 0, minus infinity at 0"},
    {"log10", "x", "number", "the base-10 logarithm of x; NaN below 0, minus infinity at 0"},
    {"fact", "n", "number",
     "n! of n cut to a whole number, in 32-bit arithmetic: 1 below 2 (fact(-3) is 1), 0 from 34 on"},
    // Angles, in degrees.
    {"sin", "degrees", "number", "the sine of an angle in degrees"},
    {"cos", "degrees", "number", "the cosine of an angle in degrees"},
    {"tan", "degrees", "number", "the tangent of an angle in degrees"},
    {"asin", "x", "degrees", "the arc sine, x limited to -1..1"},
    {"acos", "x", "degrees", "the arc cosine, x limited to -1..1"},
    {"atan", "x", "degrees", "the arc tangent, x limited to -1..1 (so -45 to 45)"},
    {"sinh", "x", "number", "the hyperbolic sine of x times 180 / pi"},
    {"cosh", "x", "number", "the hyperbolic cosine of x times 180 / pi"},
    {"tanh", "x", "number", "the hyperbolic tangent of x times 180 / pi"},
    {"rad", "degrees", "number", "the angle in radians"},
    {"deg", "radians", "number", "the angle in degrees"},
    // Vectors.
    {"vec", "x, y, z", "vector", "the vector (x, y, z)"},
    {"vec4", "x, y, z, a", "vector of four", "the four-component vector (x, y, z, a)"},
    {"length", "v", "number", "the length of v"},
    {"unit", "v", "vector", "v scaled to length 1; the zero vector stays zero"},
    {"distance", "a, b", "number", "the length of a - b"},
    {"angle", "a, b", "degrees", "the angle between a and b; NaN when either is the zero vector"},
    {"cross", "a, b", "vector", "the cross product a x b"},
    {"spat", "a, b, c", "number", "the triple product (a x b) . c"},
    {"coord", "position, [frame]", "vector", "the world position of a listed position channel, at the frame"},
    // Curves.
    {"linstep", "start, end, x", "number", "0 up to start, 1 from end, a straight line between"},
    {"smoothstep", "start, end, x", "number", "0 up to start, 1 from end, a smooth curve between"},
    {"hermite", "start, end, tangent_start, tangent_end, x", "number or vector",
     "the point at x (0 to 1) of the cubic curve from start to end; the tangents place its inner control "
     "points: start + tangent_start, and end - tangent_end for numbers but end + tangent_end for vectors"},
    // Noise and chance.
    {"noise", "x", "number", "smooth noise of x, within about -0.6 to 0.6 (20,000 samples: -0.61 to 0.57)"},
    {"noise2d", "v", "number", "smooth noise of v's x and y"},
    {"noise3d", "v", "number", "smooth noise of v"},
    {"noise4d", "v, w", "number", "smooth noise of the vector v and the number w"},
    {"dnoise", "v", "vector", "noise of v's x, y and z, one each"},
    {"random", "bound, [other_bound]", "number or vector",
     "0 to bound, or between the two bounds; the same numbers each time a frame runs"},
    {"rand", "bound, [other_bound]", "number or vector", "the same as random"},
    {"seed", "x", "number", "x; the rest of the frame draws other random numbers"},
    // Change over frames.
    {"speed", "channel", "number or vector", "the channel's change per second since the frame before (not at frame 0)"},
    {"vspeed", "channel", "number or vector", "the same as speed"},
    {"delta", "channel", "number or vector", "the channel's change since the frame before (not at frame 0)"},
    // Text and output.
    {"string", "[x], ignored...", "text",
     "x as text; of a vector, its first component only (string(vec(1, 2, 3)) is \"1\")"},
    {"console", "values...", "number", "0; writes its arguments as one diagnostic line"},
    {"beep", "ignored...", "number", "0; plays the system sound"},
    {"alias", "name, variable", "nothing", "makes name stand for the variable for the rest of the frame"},
    // Objects, made once each (by name); positions and rotations are vectors.
    {"create_cross", "name, parent, position, rotation", "nothing", "a null object (cross)"},
    {"create_box", "name, parent, position, rotation, boxsize", "nothing", "a box effector of that size"},
    {"create_joint", "name, parent, position, rotation, size", "nothing", "a joint of that size"},
    {"create_bone", "name, parent, position, rotation, length", "nothing", "a bone of that length"},
    {"create_camera", "name, parent, position, reference, roll", "nothing", "a camera aimed at the reference point"},
    {"create_cameralight", "name, parent, position, reference", "nothing", "a camera light"},
    {"create_parallellight", "name, parent, position, reference", "nothing", "a parallel light"},
    {"create_radiallight", "name, parent, position", "nothing", "a radial light"},
    {"create_ambientlight", "name, parent, position", "nothing", "an ambient light"},
    {"create_spotlight", "name, parent, position, reference", "nothing", "a spot light"},
    {"create_tubelight", "name, parent, position1, position2", "nothing", "a tube light between two points"},
    {"create_radialdomeilluminator", "name, parent, position, rotation", "nothing", "a radial dome illuminator"},
    {"create_radialboxilluminator", "name, parent, position, rotation", "nothing", "a radial box illuminator"},
    {"begin_setup", "ignored...", "nothing",
     "opens the set-up phase: assignments with = to channels go to the host as keys at once"},
    {"end_setup", "ignored...", "nothing", "closes the set-up phase"},
    // Statements.
    {"if", "if (condition) statement", "-", "runs the statement when the condition is at least 0.5"},
    {"else", "else statement", "-", "after an if: runs when the condition was not met"},
    {"while", "while (condition) statement", "-", "repeats the statement while the condition holds"},
    {"for", "for (start; condition; step) statement", "-", "as in C"},
};

}  // namespace

// The span covers all of kReference in its source order; nothing here sorts the table or indexes
// it by name.
std::span<const BuiltinReference> builtinReference() { return kReference; }

// Splits the list at each ", " and counts each part by its shape. A part ending in "..." makes
// most unlimited and adds nothing to least, a part starting with "[" adds only to most, and any
// other part adds to both. Traces: "bound, [other_bound]" gives {1, 2}; "x, more..." gives {1,
// kUnlimited}; "[x], ignored..." gives {0, kUnlimited}; "name, parent, position, rotation" gives
// {4, 4}.
ArgumentCount ArgumentCountOf(const BuiltinReference& entry) {
  const std::string_view arguments = entry.arguments;
  const std::string_view name = entry.name;
  // A statement's entry begins with its own name and a space, as "if (condition) statement" does
  // for "if", and it gets kStatementParts instead of a count. The size test keeps
  // arguments[name.size()] in range when the list is exactly the name.
  if (arguments.substr(0, name.size()) == name && arguments.size() > name.size() && arguments[name.size()] == ' ')
    return kStatementParts;
  ArgumentCount count{0, 0};
  // An empty list allows no arguments. Returning here also keeps the loop from calling front() on
  // an empty list.
  if (arguments.empty()) return count;
  // `from` is the start of the part being read. The loop ends only after the part that has no
  // separator after it.
  size_t from = 0;
  for (;;) {
    const size_t comma = arguments.find(", ", from);
    // When no separator follows, a length of npos makes substr take the rest of the list, so the
    // last part needs no special case.
    const std::string_view part = arguments.substr(from, comma == std::string_view::npos ? comma : comma - from);
    // A part must have text before its dots to count as a repeat. A bare "..." falls to the else
    // branch and counts as a required argument.
    if (part.size() > 3 && part.substr(part.size() - 3) == "...") {
      count.most = ArgumentCount::kUnlimited;
    } else {
      // An optional part is known by its leading "[" alone; the closing bracket is not checked.
      if (part.front() != '[') ++count.least;
      // Once a repeat has made most kUnlimited it stays so, and any later part raises only least.
      if (count.most != ArgumentCount::kUnlimited) ++count.most;
    }
    if (comma == std::string_view::npos) break;
    // Steps past both characters of the separator to the first character of the next part.
    from = comma + 2;
  }
  return count;
}
