/*
 * Builds the "console" line and emits it, and plays "beep"; both built-ins give 0 as their result.
 * consoleLine feeds each argument through a BoundedLine that writes into the caller's buffer and
 * drops any text past 255 characters. _consolemsg then hands the finished line to
 * platform::DebugLine.
 */
#include "engine/builtins/diagnostic_builtins.h"

#include <algorithm>
#include <cstring>

#include "engine/text_utils.h"
#include "platform/platform.h"

namespace builtins {

namespace {

// 255 characters leave one byte of a 256-byte buffer for the terminating NUL. 255 is also the
// largest length the first byte of a length-prefixed string can hold.
constexpr size_t kMaxTextLength = 255;

// A line that never grows past its limit, however much is appended.
class BoundedLine {
 public:
  explicit BoundedLine(char* buffer) : buffer_(buffer) {}

  void append(const char* text, size_t n) {
    // take is cut to the room that is left, so once the line is full every append copies nothing.
    // length_ never exceeds kMaxTextLength, so the subtraction cannot wrap.
    const size_t take = std::min(n, kMaxTextLength - length_);
    std::memcpy(buffer_ + length_, text, take);
    length_ += take;
  }
  void append(const char* text) { append(text, std::strlen(text)); }
  void appendNumber(double x) {
    unsigned char text[kMaxTextLength + 1];
    // floatStrBetter fills a length-prefixed buffer: text[0] holds the count and the characters
    // start at text[1]. That is why the append skips one byte and takes its length from the first
    // byte.
    engine_text::floatStrBetter(x, text);
    append(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  bool full() const { return length_ == kMaxTextLength; }
  void finish() { buffer_[length_] = '\0'; }

 private:
  char* buffer_;
  size_t length_ = 0;
};

}  // namespace

void consoleLine(const value* args, int32_t argc, char* line) {
  BoundedLine out(line);
  out.append("KV: ");
  // Arguments are written one after another with no separator between them. The loop stops as soon
  // as the line is full, so the remaining arguments are never read.
  for (int32_t i = 1; i <= argc && !out.full(); ++i) {
    const value& arg = args[i];
    // A vector shows only its x, y and z, between "<<" and ">>".
    if (arg.isVector()) {
      const DCoordinate v = arg.getVector();
      out.append("<<");
      out.appendNumber(v.x);
      out.append(",");
      out.appendNumber(v.y);
      out.append(",");
      out.appendNumber(v.z);
      out.append(">>");
    } else if (arg.isFloat()) {
      out.appendNumber(arg.getFloat());
    } else if (arg.isString()) {
      // Strings are length-prefixed the same way, so no NUL is needed to find where they end.
      const unsigned char* s = arg.getString();
      out.append(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    // Any other kind (a four-component vector, data, nothing) appends nothing.
  }
  out.finish();
}

bool _consolemsg(value* args, int32_t argc, calcDataRec*) {
  // 256 bytes hold the 255-character line plus its NUL, as consoleLine requires.
  char line[256];
  consoleLine(args, argc, line);
  platform::DebugLine(line);
  args[0].setFloat(0);
  return true;
}

bool _beep(value* args, int32_t, calcDataRec*) {
  platform::Beep();
  args[0].setFloat(0);
  return true;
}

}  // namespace builtins
