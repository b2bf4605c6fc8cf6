/*
 * Helpers behind channel values. Each looks up a type in the records' channel type table.
 * BlendsBetweenKeys and ValuesBlend decide whether two key values can be interpolated, and
 * BlendValues interpolates them double by double. DescribeValue turns a value into transcript
 * text, choosing its formatter from the type's layout, with FormatDouble writing each double.
 */
#include "host/channel_format.h"

#include <charconv>
#include <cstring>

#include "records/kv_types.h"

namespace host {

bool BlendsBetweenKeys(uint32_t dataType) {
  const ChannelType* type = FindChannelType(dataType);
  return type != nullptr && type->blends;
}

bool ValuesBlend(uint32_t dataType, std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return BlendsBetweenKeys(dataType) && a.size() == b.size() && a.size() % sizeof(double) == 0;
}

void BlendValues(const uint8_t* a, const uint8_t* b, size_t n, double w, uint8_t* out) {
  // Only whole doubles are processed; fewer than eight leftover bytes are skipped. For example,
  // with x = 2, y = 6 and w = 0.25, the result is 2 + 4 × 0.25 = 3.
  for (size_t i = 0; i + sizeof(double) <= n; i += sizeof(double)) {
    double x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    const double v = x + (y - x) * w;
    std::memcpy(out + i, &v, sizeof v);
  }
}

std::string FormatDouble(double value) {
  char buf[64];
  // std::to_chars with no format writes the shortest text that reads back to the same double,
  // without consulting the locale. A failure gives "?".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "?";
  return std::string(buf, end);
}

namespace {

template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::string Doubles(const uint8_t* data, int n) {
  // A single double is printed bare; a count of more than one is parenthesised.
  if (n == 1) return FormatDouble(Load<double>(data));
  std::string s = "(";
  for (int i = 0; i < n; ++i) {
    if (i) s += ", ";
    s += FormatDouble(Load<double>(data + 8 * i));
  }
  return s + ")";
}

std::string Words(const uint8_t* data, int n) {
  std::string s = "(";
  for (int i = 0; i < n; ++i) {
    if (i) s += ", ";
    s += std::to_string(Load<uint16_t>(data + 2 * i));
  }
  return s + ")";
}

}  // namespace

std::string DescribeValue(uint32_t dataType, const uint8_t* data) {
  const ChannelType* type = FindChannelType(dataType);
  // Null data is reported before the type is checked, so it prints "null" even for an unknown
  // type.
  if (data == nullptr) return "null";
  if (type == nullptr) return "-";
  switch (type->layout) {
    case ValueLayout::Doubles: return Doubles(data, type->count);
    case ValueLayout::Byte: return std::to_string(data[0]);
    case ValueLayout::Signed: return std::to_string(Load<int32_t>(data));
    case ValueLayout::Unsigned: return std::to_string(Load<uint32_t>(data));
    case ValueLayout::Words: return Words(data, type->count);
    // Text values start with a length byte, followed by that many characters.
    case ValueLayout::Text: return "\"" + std::string(reinterpret_cast<const char*>(data + 1), data[0]) + "\"";
  }
  return "-";
}

}  // namespace host
