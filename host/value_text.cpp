/*
 * Formats channel values from raw bytes by looking up each data type's layout, either as table
 * cells or as indented JSON. Both entry points make the same first check: an unknown type, or data
 * shorter than the type's size, yields a placeholder and nothing is read. Doubles go either
 * through a six-digit form or through the JSON library's own number writer.
 */
#include "host/value_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "records/kv_types.h"
#include "host/channel_format.h"
#include "host/json_layout.h"

namespace host {

namespace {

template <class T>
T Load(const uint8_t* p) {
  T v;
  // memcpy reads the value from bytes that need not be aligned for T.
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void AppendInteger(std::string& out, T value) {
  // 24 characters hold any 64-bit integer with its sign; the largest unsigned value has 20 digits.
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, size_t(end - buf));
}

// n elements of the given width, each appended by `one`, as "(a, b, c)".
template <class Append>
void AppendList(std::string& out, const uint8_t* data, size_t n, size_t width, Append one) {
  out += '(';
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    one(data + i * width);
  }
  out += ')';
}

}  // namespace

void AppendShortNumber(std::string& out, double value) {
  // A whole number of six digits or fewer reads the same in six significant digits
  // as it does whole; it is the common value of a long run's columns and costs far
  // less as an integer. -0 keeps its sign through the general form.
  if (std::fabs(value) < 1e6 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
    // 250000.0 prints as 250000, while 1e6 and 2.5 take the general form and print as 1e+06 and
    // 2.5.
    AppendInteger(out, int32_t(value));
    return;
  }
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  // On failure the buffer is not used, and a single "?" stands in for the value.
  if (ec != std::errc()) {
    out += '?';
    return;
  }
  out.append(buf, size_t(end - buf));
}

void AppendCellText(std::string& out, uint32_t type, const uint8_t* data, size_t size) {
  const ChannelType* layout = FindChannelType(type);
  if (layout == nullptr || size < DataSize(type)) {
    out += '-';
    return;
  }
  switch (layout->layout) {
    case ValueLayout::Doubles:
      if (layout->count == 1)
        AppendShortNumber(out, Load<double>(data));
      else
        AppendList(out, data, layout->count, sizeof(double), [&](const uint8_t* p) { AppendShortNumber(out, Load<double>(p)); });
      return;
    case ValueLayout::Byte:
      AppendInteger(out, int(data[0]));
      return;
    case ValueLayout::Signed:
      AppendInteger(out, Load<int32_t>(data));
      return;
    case ValueLayout::Unsigned:
      AppendInteger(out, Load<uint32_t>(data));
      return;
    case ValueLayout::Text:
      out += '"';
      // The first byte gives the text's length, and that many bytes follow it.
      out.append(reinterpret_cast<const char*>(data + 1), data[0]);
      out += '"';
      return;
    case ValueLayout::Words:
      AppendList(out, data, layout->count, sizeof(uint16_t),
                 [&](const uint8_t* p) { AppendInteger(out, Load<uint16_t>(p)); });
      return;
  }
}

void AppendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[64];
  // The library's writer returns the end of the text it wrote; that text is the shortest that
  // reads back as the same double.
  out.append(buf, size_t(nlohmann::detail::to_chars(buf, buf + sizeof buf, value) - buf));
}

void AppendJsonValue(std::string& out, uint32_t type, const uint8_t* data, size_t size, size_t indent) {
  const ChannelType* layout = FindChannelType(type);
  if (layout == nullptr || size < DataSize(type)) {
    out += "null";
    return;
  }
  // With indent 4, three doubles are written as "[", then each element on its own line after six
  // spaces, then "]" after four spaces, matching a writer that indents by two.
  auto list = [&](size_t n, size_t width, auto one) {
    out += "[\n";
    for (size_t i = 0; i < n; ++i) {
      if (i) out += ",\n";
      out.append(indent + 2, ' ');
      one(data + i * width);
    }
    out += '\n';
    out.append(indent, ' ');
    out += ']';
  };
  switch (layout->layout) {
    case ValueLayout::Doubles:
      if (layout->count == 1)
        AppendJsonNumber(out, Load<double>(data));
      else
        list(layout->count, sizeof(double), [&](const uint8_t* p) { AppendJsonNumber(out, Load<double>(p)); });
      return;
    case ValueLayout::Byte:
      AppendInteger(out, int(data[0]));
      return;
    case ValueLayout::Signed:
      AppendInteger(out, Load<int32_t>(data));
      return;
    case ValueLayout::Unsigned:
      AppendInteger(out, Load<uint32_t>(data));
      return;
    case ValueLayout::Text:
      // Text is escaped, a byte that is no valid UTF-8 replaced, as in the document.
      out += JsonText(std::string(reinterpret_cast<const char*>(data + 1), data[0]));
      return;
    case ValueLayout::Words:
      list(layout->count, sizeof(uint16_t), [&](const uint8_t* p) { AppendInteger(out, Load<uint16_t>(p)); });
      return;
  }
}

}  // namespace host
