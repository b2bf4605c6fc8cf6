#include "host/error_place.h"

#include <algorithm>

namespace host {

namespace {

constexpr char kLineEnd = '\r';

// A byte that continues a UTF-8 character takes no column of its own on screen.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::optional<ErrorPlace> LocateError(const std::string& text, uint32_t start, uint32_t end) {
  if (start > text.size()) return std::nullopt;
  const size_t lineStart = start == 0 ? 0 : [&] {
    const size_t before = text.rfind(kLineEnd, start - 1);
    return before == std::string::npos ? size_t(0) : before + 1;
  }();
  size_t lineEnd = text.find_first_of("\r\n", start);
  if (lineEnd == std::string::npos) lineEnd = text.size();

  ErrorPlace place;
  place.column = uint32_t(start - lineStart + 1);
  place.line = text.substr(lineStart, lineEnd - lineStart);
  // A tab stays a tab so that the caret lines up however wide the terminal draws it.
  for (size_t i = lineStart; i < start; ++i) {
    if (Continues(text[i])) continue;
    place.marker += text[i] == '\t' ? '\t' : ' ';
  }
  place.marker += '^';
  // A span running on past its line is underlined to the line's end.
  const size_t spanEnd = std::min<size_t>(std::max(end, start), lineEnd);
  for (size_t i = size_t(start) + 1; i < spanEnd; ++i)
    if (!Continues(text[i])) place.marker += '~';
  return place;
}

const char* MendHint(int32_t id) {
  switch (id) {
    case 34:
      return "list the channel under the instance's \"sources\" (variable, object, channel number), or "
             "double-click it on the editor's Channels page";
    case 37:
      return "check the object's name, in the expression and in the source's \"object\", against the names "
             "of the scene's objects (case counts)";
    case 38:
      return "check the channel's name against the object's \"channels\" (blanks become _, case counts) and "
             "list it under \"sources\"; for a listed source, check that its \"channel\" number is a channel "
             "of that object";
    default:
      return nullptr;
  }
}

}  // namespace host
