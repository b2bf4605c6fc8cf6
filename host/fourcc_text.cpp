/*
 * Converts between a 32-bit code and four printable ASCII characters, most significant byte first.
 */
#include "host/fourcc_text.h"

namespace host {

std::string FourccText(uint32_t code) {
  std::string text(4, '?');
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(code >> (24 - 8 * i));
    if (c >= 0x20 && c < 0x7F) text[i] = static_cast<char>(c);
  }
  return text;
}

std::optional<uint32_t> ParseFourcc(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  uint32_t code = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) return std::nullopt;
    // Each character shifts in below the earlier ones, so the first character lands in the top
    // byte.
    code = (code << 8) | c;
  }
  return code;
}

}  // namespace host
