// How the run table shows a written value: one case per data type and the edges of
// the six-digit form, and the agreement with the value as the JSON report gives it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "records/kv_types.h"
#include "host/run_report_json.h"
#include "host/value_text.h"
#include "tests/host/host_test_support.h"

namespace {

std::string Cell(uint32_t type, const host::Bytes& data) {
  std::string out = "x";  // appended, never replaced
  host::AppendCellText(out, type, data.data(), data.size());
  return out.substr(1);
}

host::Bytes Text(const std::string& s) {
  host::Bytes b(256, 0);
  b[0] = uint8_t(s.size());
  std::memcpy(b.data() + 1, s.data(), s.size());
  return b;
}

host::Bytes Int32(int32_t v) {
  host::Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

struct CellCase {
  const char* name;
  uint32_t type;
  host::Bytes data;
  const char* expected;
};

TEST(CellText, ShowsEachTypeAsTheTableDoes) {
  const CellCase cases[] = {
      {"number", fourcc("REAL"), host_test::Double(2.5), "2.5"},
      {"six digits", fourcc("UREL"), host_test::Double(10.27864045), "10.2786"},
      {"large", fourcc("REAL"), host_test::Double(1e22), "1e+22"},
      {"small", fourcc("REAL"), host_test::Double(-1.25e-7), "-1.25e-07"},
      {"negative zero", fourcc("REAL"), host_test::Double(-0.0), "-0"},
      {"rounding", fourcc("REAL"), host_test::Double(0.1 + 0.2), "0.3"},
      {"vector", fourcc("CORD"), host_test::Coord(10.4481, 2.07912, 0), "(10.4481, 2.07912, 0)"},
      {"boolean", fourcc("BOOL"), host::Bytes{1}, "1"},
      {"boolean other byte", fourcc("BOOL"), host::Bytes{7}, "7"},
      {"signed", fourcc("SINT"), Int32(-42), "-42"},
      {"unsigned", fourcc("UINT"), Int32(-1), "4294967295"},
      {"colour", fourcc("CRGB"), host::Bytes{0x64, 0x64, 0x00, 0x00, 0xFF, 0xFF}, "(25700, 0, 65535)"},
      {"colour with alpha", fourcc("AHSV"), host::Bytes{1, 0, 2, 0, 3, 0, 4, 0}, "(1, 2, 3, 4)"},
      {"text", fourcc("PSTR"), Text("hi"), "\"hi\""},
      {"too short", fourcc("REAL"), host::Bytes{1, 2}, "-"},
      {"short text", fourcc("PSTR"), host::Bytes{2, 'h', 'i'}, "-"},
      {"no value", fourcc("LABL"), host::Bytes{}, "-"},
      {"unknown type", fourcc("ABCD"), host_test::Double(1), "-"},
  };
  for (const CellCase& c : cases) EXPECT_EQ(Cell(c.type, c.data), c.expected) << c.name;
}

// Whole numbers take a shorter road than the six-digit form; at its edges (six and
// seven digits, signs, -0, halves and values just off a whole number) both must agree
// with what "%.6g" prints.
TEST(CellText, WholeNumbersReadAsTheSixDigitForm) {
  const double values[] = {0.0,       -0.0,      1.0,        -1.0,        7.0,      42.0,          999999.0,
                           -999999.0, 1000000.0, -1000000.0, 999999.5,    123456.0, 1234567.0,     100000.0,
                           0.5,       -0.5,      1e-300,     2.0 - 1e-15, 3e9,      -2147483648.0, 4294967296.0};
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6g", v);
    EXPECT_EQ(Cell(fourcc("REAL"), host_test::Double(v)), expected) << v;
  }
}

TEST(CellText, IgnoresADecimalCommaLocale) {
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const std::string cell = Cell(fourcc("CORD"), host_test::Coord(0.5, 1.25, -2.75));
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(cell, "(0.5, 1.25, -2.75)");
}

// The table and the JSON report show the same values: every whole number the JSON
// view gives appears in the cell as it stands.
TEST(CellText, AgreesWithTheJsonView) {
  const CellCase cases[] = {
      {"colour", fourcc("CHSV"), host::Bytes{9, 1, 0, 0, 0xFF, 0x7F}, nullptr},
      {"alpha", fourcc("ARGB"), host::Bytes{0xFF, 0xFF, 1, 0, 0x80, 0, 0, 0x80}, nullptr},
      {"signed", fourcc("SINT"), Int32(std::numeric_limits<int32_t>::min()), nullptr},
      {"unsigned", fourcc("UINT"), Int32(123456), nullptr},
  };
  for (const CellCase& c : cases) {
    std::string fromJson = host::WrittenValueJson(c.type, c.data).dump();
    if (fromJson.front() == '[') {
      fromJson.front() = '(';
      fromJson.back() = ')';
      for (size_t at = 0; (at = fromJson.find(',', at)) != std::string::npos; at += 2) fromJson.insert(at + 1, " ");
    }
    EXPECT_EQ(Cell(c.type, c.data), fromJson) << c.name;
  }
}

// The report's text, written value by value, is the document's own layout to the
// byte: values of every kind and type, keys with their times, numbers the shortest
// form of which is long, writes past the scene's end, and a report without values.
TEST(ReportText, IsTheDocumentAsItsWriterLaysItOut) {
  const host::Bytes position = host_test::Coord(116.05656573862029, -0.0, 1e22);
  const host::Bytes real = host_test::Double(2.5177795440463832e+16);
  const host::Bytes colour = {0x64, 0x64, 0x00, 0x00, 0xFF, 0xFF};
  const host::Bytes flag = {1};
  const host::Bytes count = Int32(-7);
  const host::Bytes text = Text("caf\xc3\xa9 \"quoted\"\n");
  const host::Bytes shortData = {1, 2};
  struct Target {
    const char* object;
    const char* channel;
    uint32_t type;
    const host::Bytes* data;
  };
  const Target targets[] = {
      {"Moon", "Position", fourcc("CORD"), &position}, {"Earth \"big\"", "Size", fourcc("REAL"), &real},
      {"Lamp", "Colour", fourcc("CRGB"), &colour},     {"Lamp", "On", fourcc("BOOL"), &flag},
      {"Ctr", "Count", fourcc("SINT"), &count},        {"Sign", "Text", fourcc("PSTR"), &text},
      {"Odd", "#7", fourcc("REAL"), &shortData},
  };
  host::RunReport report;
  report.from = 0;
  report.to = 3;
  report.sceneFrames = 2;  // the last frame's writes lie past the scene's end
  EXPECT_EQ(host::RunReportJsonText(report), host::RunReportToJson(report).dump(2)) << "no values";
  for (const Target& t : targets) {
    host::WriteTarget target;
    target.objectName = t.object;
    target.channel = t.channel;
    target.type = t.type;
    report.targets.push_back(target);
  }
  for (int32_t frame = 0; frame < 3; ++frame) {
    for (uint32_t i = 0; i < report.targets.size(); ++i) {
      const auto kind = frame == 1 ? host::WriteKind::Key : frame == 2 ? host::WriteKind::SetupKey : host::WriteKind::Value;
      report.AddWrite(kind, frame, frame / 30.0, i, targets[i].data->data(), targets[i].data->size());
    }
  }
  EXPECT_EQ(host::RunReportJsonText(report), host::RunReportToJson(report).dump(2));
}

}  // namespace
