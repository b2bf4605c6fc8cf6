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

// A value of the data type as the report's JSON document holds it, laid out as the
// document's writer indents by two: a list has one element per line, each indented
// two past `indent`, its closing bracket at `indent`. Doubles are written by the
// document writer's own routine, so that a value reads the same whichever way it was
// written; "null" for a double that is no number, for data too short for its type and
// for a type that carries no value.
void AppendJsonValue(std::string& out, uint32_t type, const uint8_t* data, size_t size, size_t indent);

// A double as the document writer writes it ("null" when it is no number).
void AppendJsonNumber(std::string& out, double value);

}  // namespace host
