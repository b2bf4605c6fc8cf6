// Channel values in the host's own formats, one per channel data type code: the raw
// bytes that "GCHF" hands out and "ACHF", "ACHK" and "SCHK" bring in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/channel_types.h"

namespace host {

using Bytes = std::vector<uint8_t>;

// The channel data types are the records' table; the host names them as it always has.
using ValueLayout = ChannelLayout;
using ChannelType = ChannelTypeRec;
using ::FindChannelType;

// Bytes a value of the type occupies; 0 for types that carry no value. Asked several
// times by every callback about a value, so the table's few rows are searched inline.
inline size_t DataSize(uint32_t dataType) {
  const ChannelType* type = FindChannelType(dataType);
  return type != nullptr ? type->size : 0;
}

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
