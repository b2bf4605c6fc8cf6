// The expressions the benchmarks compare engines on, each in the expression language,
// in muParser's and Lua's forms and as hand-written C++, with the three inputs a, b, c
// that every engine gets per frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace comparison {

struct Inputs {
  double a, b, c;
};
inline Inputs inputsAt(int32_t frame) { return {1.0 + frame * 0.001, 0.5 + frame * 0.002, 2.0 - frame * 0.0005}; }

struct Case {
  const char* name;
  const char* kelvane;  // in the expression language
  const char* muparser;  // null: muParser has no form of it
  const char* lua;       // a Lua chunk reading a, b, c and setting x
  double (*cpp)(const Inputs&);
};

// The language's sin takes degrees: the others are given the same conversion.
constexpr double kRadPerDeg = 0.017453292519943295;
inline double cppSin(const Inputs& in) { return in.a * std::sin(in.b * kRadPerDeg) + in.c * 0.5; }
inline double cppArith(const Inputs& in) { return (in.a + in.b) * (in.c - in.a) / (in.b + 1.0) + in.a * in.c; }
inline double cppBranch(const Inputs& in) {
  const double len = std::sqrt(in.a * in.a + in.b * in.b + in.c * in.c);
  return len > 2.3 ? in.a * 2 : in.b;
}
inline double cppTen(const Inputs& in) {
  return in.a + in.b * in.c - in.a / in.b + in.c * in.a - in.b + in.a * in.c + in.b - in.c * in.a + in.b * 2 + in.c;
}
inline double cppLoop(const Inputs& in) {
  double s = 0;
  for (int i = 0; i < 1000; ++i) s += in.a * i;
  return s;
}
// The loop a bake runs per frame, with the input a in the place of the frame number.
inline double cppSinLoop(const Inputs& in) {
  double s = 0;
  for (int i = 0; i < 200; ++i) s = s + std::sin(i * kRadPerDeg) * in.a;
  return s;
}
inline double cppCopy(const Inputs& in) { return in.a; }

inline const Case kCases[] = {
    {"copy", "x = a;", "x = a", "x = a", &cppCopy},
    {"sin", "x = a*sin(b)+c*0.5;", "x = a*sin(b*0.017453292519943295)+c*0.5",
     "x = a*sin(b*0.017453292519943295)+c*0.5", &cppSin},
    {"arith", "x = (a+b)*(c-a)/(b+1.0)+a*c;", "x = (a+b)*(c-a)/(b+1.0)+a*c", "x = (a+b)*(c-a)/(b+1.0)+a*c", &cppArith},
    {"vector_if",
     "vec v = vec(a, b, c);\rif (length(v) > 2.3) { x = v.X * 2; } else { x = v.Y; }",
     "x = sqrt(a*a+b*b+c*c) > 2.3 ? a*2 : b",
     "local vx, vy, vz = a, b, c\nif math.sqrt(vx*vx+vy*vy+vz*vz) > 2.3 then x = vx * 2 else x = vy end", &cppBranch},
    {"ten_terms", "x = a + b*c - a/b + c*a - b + a*c + b - c*a + b*2 + c;",
     "x = a + b*c - a/b + c*a - b + a*c + b - c*a + b*2 + c",
     "x = a + b*c - a/b + c*a - b + a*c + b - c*a + b*2 + c", &cppTen},
    {"loop_1000", "s = 0;\rfor (i = 0; i < 1000; i++) s += a*i;\rx = s;", nullptr,
     "local s = 0\nfor i = 0, 999 do s = s + a*i end\nx = s", &cppLoop},
    {"sin_loop_200", "s = 0; for (i = 0; i < 200; i++) { s = s + sin(i) * a; }\rx = s;", nullptr,
     "local s = 0\nfor i = 0, 199 do s = s + sin(i*0.017453292519943295) * a end\nx = s", &cppSinLoop},
};

// Results agree when they differ by rounding alone.
inline bool close(double x, double y) { return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(y)); }

}  // namespace comparison
