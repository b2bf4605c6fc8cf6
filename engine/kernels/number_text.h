// A number as the language shows it in text: fixed notation with ten decimals,
// trailing zeros and a trailing point removed, "-0" shown as "0". Shared by the
// interpreter and the run-time of built expression libraries.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>

namespace kvk {

// Writes the text of d into out (at least 255 bytes, not terminated); returns its length.
inline size_t floatText(double d, char* out) {
  // Fixed notation of the largest doubles needs a little over 300 digits.
  char text[400];
  auto [end, ec] = std::to_chars(text, text + sizeof(text), d, std::chars_format::fixed, 10);
  size_t n = ec == std::errc() ? size_t(end - text) : sizeof(text);
  if (ec == std::errc())
    if (const char* dot = static_cast<const char*>(std::memchr(text, '.', n))) {
      size_t first = size_t(dot - text);
      while (n > first && (text[n - 1] == '0' || text[n - 1] == '.')) --n;
    }
  // Cutting the digits would change the number; the exponent form keeps it exact.
  if (n > 255) n = size_t(std::to_chars(text, text + sizeof(text), d).ptr - text);
  if (n == 2 && text[0] == '-' && text[1] == '0') {
    text[0] = '0';
    n = 1;
  }
  std::memcpy(out, text, n);
  return n;
}

}  // namespace kvk
