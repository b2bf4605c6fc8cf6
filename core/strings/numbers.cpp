/*
 * Formats integers and doubles as text in scratch ring buffers; the double forms are written by
 * engine_text.
 */
#include "core/strings/numbers.h"

#include <charconv>

#include "core/strings/pstrings.h"
#include "core/strings/scratch_ring.h"
#include "engine/text_utils.h"

unsigned char* PStrLongStr(int32_t num) {
  unsigned char* out = PStrNext();
  char* text = reinterpret_cast<char*>(out + 1);
  // An int32_t needs at most 11 characters, so the 255-byte room always suffices and the length is
  // the distance to result.ptr.
  const auto result = std::to_chars(text, text + kPStrMaxLength, num);
  out[0] = static_cast<unsigned char>(result.ptr - text);
  return out;
}

unsigned char* PStrFloatStrBetter(double theNum) {
  unsigned char* out = PStrNext();
  engine_text::floatStrBetter(theNum, out);
  return out;
}

char* CStrFloatStrBetter(double theNum) {
  char* out = reinterpret_cast<char*>(PStrNext());
  out[engine_text::floatText(theNum, out)] = '\0';
  return out;
}
