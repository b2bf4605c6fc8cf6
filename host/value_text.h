// Written channel values as the run report prints them, formatted straight into the
// caller's text: no stream and no intermediate document per value, since a long run
// prints one value per written channel and frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// A double with six significant digits, whatever the C locale: enough to read an
// animation. "?" when it cannot be formatted.
void AppendShortNumber(std::string& out, double value);

// A value of the data type as a table cell: numbers with six significant digits,
// several as "(x, y, z)", text in quotes, and "-" for data too short for its type or a
// type that carries no value.
void AppendCellText(std::string& out, uint32_t type, const uint8_t* data, size_t size);

}  // namespace host
