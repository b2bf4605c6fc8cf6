#include "engine/builtins/random_numbers.h"

#include "engine/builtins/number_conversion.h"

namespace builtins {

uint32_t nextrandom = 1;

int32_t myrand() {
  nextrandom = nextrandom * 1103515245u + 12345u;
  return static_cast<int32_t>((nextrandom >> 16) & 0x7FFFu);
}

void mysrand(uint32_t seed) { nextrandom = seed; }

void reseedRandomForFrame(int32_t frame) {
  mysrand(static_cast<uint32_t>(frame));
  mysrand(static_cast<uint32_t>(myrand()) * 1000000u);
  (void)myrand();
}

double _rand(double a, double b) {
  const double r = myrand();
  if (a < b) return a + r * (b - a) / kRandomDivisor;
  return b + r * (a - b) / kRandomDivisor;
}

double myseed(double x) {
  mysrand(truncLow32Bits(x));
  return x;
}

}  // namespace builtins
