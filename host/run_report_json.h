// A kvhost run's report as one JSON document, for programs: built whole, or written as
// it is made, with the written values laid out without a document each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "host/run_report.h"

namespace host {

nlohmann::ordered_json RunReportToJson(const RunReport& report);
// The document as text, indented by two: RunReportToJson(report).dump(2), written
// without a document per written value.
std::string RunReportJsonText(const RunReport& report);
// The same text written to `out` as it is made, without holding the whole of it.
void WriteRunReportJson(const RunReport& report, std::FILE* out);

// A value as the JSON document gives it: a number, a list of numbers or a text.
nlohmann::ordered_json WrittenValueJson(uint32_t type, const Bytes& data);
nlohmann::ordered_json WrittenValueJson(uint32_t type, const uint8_t* data, size_t size);

}  // namespace host
