// The channel data types: how a value of each lies in the host's bytes, whether it
// blends between keys, and what it becomes in the expression language. The plug-in,
// its editor and the substitute host all answer their per-type questions from this
// one table; a switch over the codes belongs only where the code does something that
// no column says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "records/kv_types.h"

// How a value lies in its bytes: `count` elements of one kind.
enum class ChannelLayout : uint8_t {
  Doubles,   // 8-byte doubles: a number, a position
  Byte,      // one unsigned byte: a flag
  Signed,    // a signed 32-bit integer
  Unsigned,  // an unsigned 32-bit integer (the plug-in reads it as signed)
  Words,     // 16-bit words: the colour components, alpha first when there are four
  Text,      // a length byte and up to 255 characters, in 256 bytes
};

// What a value of the type becomes in the language. The plug-in hands the numbers
// 1 to 3 to the engine as a converted value's kind; text is held by compiled code
// only as a string and is not converted.
enum class ChannelValueKind : int8_t {
  None = 0,
  Number = 1,
  Vector = 2,      // three components: a position or a colour
  ColorAlpha = 3,  // four components, the alpha last (x, y, z, a)
  Text = 4,
};

struct ChannelTypeRec {
  uint32_t code;  // the data type code
  ChannelLayout layout;
  uint8_t count;  // elements of the layout's kind
  uint16_t size;  // bytes of a value (text: the host's whole block)
  bool blends;    // values blend between keys; the others hold the earlier key
  ChannelValueKind kind;
  const char* markers;       // the editor's component letters after a leading space
  const char* socketSuffix;  // after a socket's name in the list, or null: "unknown"
};

// A channel group ("LABL") carries no value, so it has no row.
constexpr uint32_t kChannelGroupType = fourcc("LABL");

inline constexpr ChannelTypeRec kChannelTypes[] = {
    {fourcc("REAL"), ChannelLayout::Doubles, 1, 8, true, ChannelValueKind::Number, " ", " (double)"},
    {fourcc("UREL"), ChannelLayout::Doubles, 1, 8, true, ChannelValueKind::Number, " ", nullptr},
    {fourcc("CORD"), ChannelLayout::Doubles, 3, 24, true, ChannelValueKind::Vector, " XYZ", " (vec)"},
    {fourcc("BOOL"), ChannelLayout::Byte, 1, 1, false, ChannelValueKind::Number, " ", nullptr},
    {fourcc("SINT"), ChannelLayout::Signed, 1, 4, false, ChannelValueKind::Number, " ", nullptr},
    {fourcc("UINT"), ChannelLayout::Unsigned, 1, 4, false, ChannelValueKind::Number, " ", nullptr},
    {fourcc("CRGB"), ChannelLayout::Words, 3, 6, false, ChannelValueKind::Vector, " RGB", " (RGB)"},
    {fourcc("CHSV"), ChannelLayout::Words, 3, 6, false, ChannelValueKind::Vector, " HSV", nullptr},
    {fourcc("ARGB"), ChannelLayout::Words, 4, 8, false, ChannelValueKind::ColorAlpha, " ARGB", " (RGBA)"},
    {fourcc("AHSV"), ChannelLayout::Words, 4, 8, false, ChannelValueKind::ColorAlpha, " AHSV", nullptr},
    {fourcc("PSTR"), ChannelLayout::Text, 1, 256, false, ChannelValueKind::Text, " ", " (string)"},
};

// The row of a data type code; null for a group or a code no row names.
constexpr const ChannelTypeRec* FindChannelType(uint32_t code) {
  for (const ChannelTypeRec& type : kChannelTypes)
    if (type.code == code) return &type;
  return nullptr;
}

// Whether the type's value is converted to the language's doubles (numbers, vectors,
// colours); text and groups are not.
constexpr bool ConvertsToDoubles(const ChannelTypeRec* type) {
  return type != nullptr && (type->kind == ChannelValueKind::Number || type->kind == ChannelValueKind::Vector ||
                             type->kind == ChannelValueKind::ColorAlpha);
}

namespace channel_types_detail {

constexpr size_t ElementSize(ChannelLayout layout) {
  switch (layout) {
    case ChannelLayout::Doubles: return sizeof(double);
    case ChannelLayout::Byte: return 1;
    case ChannelLayout::Signed:
    case ChannelLayout::Unsigned: return sizeof(int32_t);
    case ChannelLayout::Words: return sizeof(uint16_t);
    case ChannelLayout::Text: return 256;
  }
  return 0;
}

// A value's components: what a converted value of the kind fills.
constexpr int Components(ChannelValueKind kind) {
  switch (kind) {
    case ChannelValueKind::Number: return 1;
    case ChannelValueKind::Vector: return 3;
    case ChannelValueKind::ColorAlpha: return 4;
    default: return 1;
  }
}

constexpr size_t Length(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Every row agrees with itself: its size is its elements', only doubles blend, its
// kind has as many components as it has elements, one marker letter each beyond one.
constexpr bool RowsAgree() {
  for (const ChannelTypeRec& t : kChannelTypes) {
    if (t.size != ElementSize(t.layout) * t.count) return false;
    if (t.blends != (t.layout == ChannelLayout::Doubles)) return false;
    if ((t.layout == ChannelLayout::Text) != (t.kind == ChannelValueKind::Text)) return false;
    if (t.kind != ChannelValueKind::Text && Components(t.kind) != t.count) return false;
    if (t.markers[0] != ' ' || Length(t.markers) != (t.count == 1 ? 1 : 1 + size_t(t.count))) return false;
  }
  return true;
}

constexpr bool CodesDistinct() {
  for (size_t i = 0; i < std::size(kChannelTypes); ++i)
    for (size_t j = i + 1; j < std::size(kChannelTypes); ++j)
      if (kChannelTypes[i].code == kChannelTypes[j].code) return false;
  return true;
}

}  // namespace channel_types_detail

static_assert(std::size(kChannelTypes) == 11, "every channel data type the host knows has one row");
static_assert(channel_types_detail::CodesDistinct());
static_assert(channel_types_detail::RowsAgree());
static_assert(FindChannelType(kChannelGroupType) == nullptr);
