// Channel values in the host's own formats, one per channel data type code: the raw
// bytes that "GCHF" hands out and "ACHF", "ACHK" and "SCHK" bring in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

using Bytes = std::vector<uint8_t>;

// How a value of a channel data type lies in its bytes: `count` elements of one kind.
enum class ValueLayout : uint8_t {
  Doubles,   // 8-byte doubles: a number, a position
  Byte,      // one unsigned byte: a flag
  Signed,    // a signed 32-bit integer
  Unsigned,  // an unsigned 32-bit integer
  Words,     // 16-bit words: the colour components
  Text,      // a length byte and up to 255 characters, in 256 bytes
};

struct ChannelType {
  uint32_t code;  // the data type code
  ValueLayout layout;
  uint8_t count;  // elements of the layout's kind
};

// The data type that carries a value, from the one table of them; null for types that
// carry none (a "LABL" group or a code the host does not know).
const ChannelType* FindChannelType(uint32_t dataType);

// Bytes a value of the type occupies; 0 for types that carry no value.
size_t DataSize(uint32_t dataType);

// Whether values of the type are blended between keys (the types of doubles); the
// others hold the earlier key.
bool BlendsBetweenKeys(uint32_t dataType);

// Whether two key values blend: a type that blends, and doubles of the same count.
bool ValuesBlend(uint32_t dataType, std::span<const uint8_t> a, std::span<const uint8_t> b);
// The first n bytes (a whole number of doubles) of the value a fraction w of the way
// from a to b, into out.
void BlendValues(const uint8_t* a, const uint8_t* b, size_t n, double w, uint8_t* out);

// Readable form of a value, for the transcript: "2.5", "(1, 2, 3)", "\"text\"".
std::string DescribeValue(uint32_t dataType, const uint8_t* data);

// Shortest text that reads back as the same double, whatever the C locale.
std::string FormatDouble(double value);

}  // namespace host
