#include "host/channel_format.h"

#include <charconv>
#include <cstring>

#include "engine/kv_types.h"

namespace host {

size_t DataSize(uint32_t dataType) {
  switch (dataType) {
    case fourcc("REAL"):
    case fourcc("UREL"):
      return 8;
    case fourcc("CORD"):
      return 24;
    case fourcc("BOOL"):
      return 1;
    case fourcc("SINT"):
    case fourcc("UINT"):
      return 4;
    case fourcc("CRGB"):
    case fourcc("CHSV"):
      return 6;
    case fourcc("ARGB"):
    case fourcc("AHSV"):
      return 8;
    case fourcc("PSTR"):
      return 256;
    default:
      return 0;
  }
}

bool BlendsBetweenKeys(uint32_t dataType) {
  return dataType == fourcc("REAL") || dataType == fourcc("UREL") || dataType == fourcc("CORD");
}

bool ValuesBlend(uint32_t dataType, const Bytes& a, const Bytes& b) {
  return BlendsBetweenKeys(dataType) && a.size() == b.size() && a.size() % sizeof(double) == 0;
}

void BlendValues(const uint8_t* a, const uint8_t* b, size_t n, double w, uint8_t* out) {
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
  if (data == nullptr) return "null";
  switch (dataType) {
    case fourcc("REAL"):
    case fourcc("UREL"):
      return Doubles(data, 1);
    case fourcc("CORD"):
      return Doubles(data, 3);
    case fourcc("BOOL"):
      return std::to_string(data[0]);
    case fourcc("SINT"):
      return std::to_string(Load<int32_t>(data));
    case fourcc("UINT"):
      return std::to_string(Load<uint32_t>(data));
    case fourcc("CRGB"):
    case fourcc("CHSV"):
      return Words(data, 3);
    case fourcc("ARGB"):
    case fourcc("AHSV"):
      return Words(data, 4);
    case fourcc("PSTR"):
      return "\"" + std::string(reinterpret_cast<const char*>(data + 1), data[0]) + "\"";
    default:
      return "-";
  }
}

}  // namespace host
