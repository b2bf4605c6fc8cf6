/*
 * Converts between stored bytes, each one character of ISO 8859-1, and UTF-8. A byte of 0x80 or
 * above becomes two UTF-8 bytes. Going back, only a C2 or C3 lead byte followed by a continuation
 * byte is folded into one byte; all other bytes pass through unchanged.
 */
#include "host/stored_text_codec.h"

namespace host {

std::string StoredBytesToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      // 0xE9 becomes C3 A9: 0xC0 | (0xE9 >> 6) is 0xC3, and 0x80 | (0xE9 & 0x3F) is 0xA9.
      out.push_back(char(0xC0 | (b >> 6)));
      out.push_back(char(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::string Utf8ToStoredBytes(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const bool twoByteLatin1 =
        (b == 0xC2 || b == 0xC3) && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
    if (twoByteLatin1) {
      out.push_back(char(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      ++i;
    } else {
      out.push_back(utf8[i]);
    }
  }
  return out;
}

}  // namespace host
