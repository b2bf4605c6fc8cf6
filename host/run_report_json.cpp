#include "host/run_report_json.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "host/channel_format.h"
#include "host/fourcc_text.h"
#include "host/json_layout.h"
#include "host/json_teardown.h"
#include "host/value_text.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

json ColumnJson(const ExpressionErrorRec& e, const std::string& expression) {
  const auto place = ErrorPlaceOf(e, expression);
  return place ? json(place->column) : json(nullptr);
}

json ErrorJson(const InstanceOutcome& o) {
  const ExpressionErrorRec& e = o.error;
  const std::string& expression = o.expression;
  if (e.ID == 0) return nullptr;
  json j;
  j["id"] = e.ID;
  j["text"] = std::string(e.explanationString, strnlen(e.explanationString, sizeof e.explanationString));
  j["start"] = e.textStartOfs;
  j["end"] = e.textEndOfs;
  j["line"] = e.textLineNum;
  j["column"] = ColumnJson(e, expression);
  // The record counts a failed evaluation's frame from 1; frames here count from 0.
  j["frame"] = e.frame > 0 ? json(e.frame - 1) : json(nullptr);
  j["hint"] = o.hint.text.empty() ? json(nullptr) : json(o.hint.text);
  j["page"] = o.page.empty() ? json(nullptr) : json(o.page);
  return j;
}

// A failure without an expression error, in the shape of one: the plug-in's line as
// its text, and no id or place in the expression.
json FailureJson(const InstanceOutcome& o) {
  json j;
  j["id"] = nullptr;
  j["text"] = o.failure;
  j["start"] = nullptr;
  j["end"] = nullptr;
  j["line"] = nullptr;
  j["column"] = nullptr;
  j["frame"] = o.failureFrame >= 0 ? json(o.failureFrame) : json(nullptr);
  return j;
}

std::string OverallResult(const RunReport& report) {
  auto any = [&](const char* result) {
    return std::any_of(report.instances.begin(), report.instances.end(),
                       [result](const InstanceOutcome& o) { return o.result == result; });
  };
  if (any("error")) return "error";
  if (any("interrupted") || report.interrupted) return "interrupted";
  if (any("skipped")) return "skipped";
  return "ok";
}

}  // namespace

json WrittenValueJson(uint32_t type, const Bytes& data) { return WrittenValueJson(type, data.data(), data.size()); }

json WrittenValueJson(uint32_t type, const uint8_t* data, size_t size) {
  const ChannelType* layout = FindChannelType(type);
  if (layout == nullptr || size < DataSize(type)) return nullptr;
  auto get = [&](size_t offset, auto v) {
    std::memcpy(&v, data + offset, sizeof v);
    return v;
  };
  json list = json::array();
  switch (layout->layout) {
    case ValueLayout::Doubles:
      if (layout->count == 1) return get(0, 0.0);
      for (size_t i = 0; i < layout->count; ++i) list.push_back(get(8 * i, 0.0));
      return list;
    case ValueLayout::Byte:
      return int(data[0]);
    case ValueLayout::Signed:
      return get(0, int32_t(0));
    case ValueLayout::Unsigned:
      return get(0, uint32_t(0));
    case ValueLayout::Text:
      return std::string(reinterpret_cast<const char*>(data + 1), data[0]);
    case ValueLayout::Words:
      for (size_t i = 0; i < layout->count; ++i) list.push_back(get(2 * i, uint16_t(0)));
      return list;
  }
  return nullptr;
}

namespace {

json WritesJson(const RunReport& report) {
  // A long run's lists are freed without taking memory when it runs out (json_teardown.h).
  json writes = json::array();
  TakenApartAtEnd<json> doneWrites(writes);
  for (const WrittenValue& w : report.writes) {
    const WriteTarget& t = report.targets[w.target];
    json e;
    ReserveKeys(e, 8);
    e["kind"] = WriteKindText(w.Kind());
    e["frame"] = w.frame;
    if (w.Kind() != WriteKind::Value) e["time"] = w.Time();
    e["object"] = t.objectName;
    e["channel"] = t.channel;
    e["type"] = FourccText(t.type);
    e["value"] = WrittenValueJson(t.type, w.data, w.Size());
    if (w.frame >= report.sceneFrames) e["pastEnd"] = true;
    writes.push_back(std::move(e));
  }
  json done = std::move(writes);
  return done;
}

// Takes the text of a document in pieces as it is made.
using TextSink = std::function<void(std::string_view)>;

// The written values as the document's writer lays out its "writes" list, at the
// key's indent: a long run writes them by the thousand, too many for a document each.
// `out` goes to the sink whenever it has grown large, so the list is never held whole.
void AppendWritesText(std::string& out, const RunReport& report, size_t indent, const TextSink& sink) {
  constexpr size_t kPieceSize = 64 * 1024;
  if (report.writes.empty()) {
    out += "[]";
    return;
  }
  const std::string item(indent + 2, ' '), field(indent + 4, ' ');
  // Each target's fields, as text, made when it is first written.
  std::vector<std::string> targetFields(report.targets.size());
  out += "[\n";
  for (size_t i = 0; i < report.writes.size(); ++i) {
    const WrittenValue& w = report.writes[i];
    const WriteTarget& t = report.targets[w.target];
    if (i) out += ",\n";
    out += item;
    out += "{\n";
    out += field;
    out += "\"kind\": ";
    out += JsonText(WriteKindText(w.Kind()));
    out += ",\n";
    out += field;
    out += "\"frame\": ";
    out += std::to_string(w.frame);
    out += ",\n";
    if (w.Kind() != WriteKind::Value) {
      out += field;
      out += "\"time\": ";
      AppendJsonNumber(out, w.Time());
      out += ",\n";
    }
    std::string& fields = targetFields[w.target];
    if (fields.empty()) {
      fields = field + "\"object\": " + JsonText(t.objectName) + ",\n" + field + "\"channel\": " +
               JsonText(t.channel) + ",\n" + field + "\"type\": " + JsonText(FourccText(t.type)) + ",\n" +
               field + "\"value\": ";
    }
    out += fields;
    AppendJsonValue(out, t.type, w.data, w.Size(), indent + 4);
    if (w.frame >= report.sceneFrames) {
      out += ",\n";
      out += field;
      out += "\"pastEnd\": true";
    }
    out += '\n';
    out += item;
    out += '}';
    if (out.size() >= kPieceSize) {
      sink(out);
      out.clear();
    }
  }
  out += '\n';
  out.append(indent, ' ');
  out += ']';
}

// The document of a report, its written values given apart.
json ReportJson(const RunReport& report, json writes) {
  json j;
  TakenApartAtEnd<json> doneJ(j);
  ReserveKeys(j, 9);
  j["frames"] = Record<json>("from", report.from, "to", report.to);
  j["result"] = OverallResult(report);
  j["writes"] = std::move(writes);
  j["created"] = report.created;
  json notWritten = json::array();
  for (const NotWritten& n : report.notWritten)
    notWritten.push_back(Record<json>("variable", n.variable, "frame", n.frame, "why", n.why));
  j["notWritten"] = std::move(notWritten);
  json instances = json::array();
  TakenApartAtEnd<json> doneInstances(instances);
  json warnings = json::array();
  TakenApartAtEnd<json> doneWarnings(warnings);
  for (const InstanceOutcome& o : report.instances) {
    json entry;
    TakenApartAtEnd<json> doneEntry(entry);
    ReserveKeys(entry, 8);
    entry["object"] = o.name;
    entry["result"] = o.result;
    entry["error"] = o.failure.empty() ? ErrorJson(o) : FailureJson(o);
    if (!o.description.empty()) entry["description"] = o.description;
    if (o.initResult != 0) entry["initResult"] = o.initResult;
    if (o.result == "skipped") entry["note"] = kSkippedNote;
    entry["evaluation"] = o.Evaluation();
    if (!o.buildLogs.empty()) entry["buildLogs"] = o.buildLogs;
    instances.push_back(std::move(entry));
    if (o.controlDataReset)
      warnings.push_back(Record<json>("object", o.name, "text", "control data damaged: the plug-in reset it to defaults",
                                      "plugin", o.said));
  }
  j["instances"] = std::move(instances);
  j["warnings"] = std::move(warnings);
  j["diagnostics"] = report.diagnostics;
  json dialogs = json::array();
  TakenApartAtEnd<json> doneDialogs(dialogs);
  for (const DialogRun& d : report.dialogs) {
    json controls = json::array();
    TakenApartAtEnd<json> doneControls(controls);
    for (const DialogControl& c : d.controls) controls.push_back(Record<json>("id", c.id, "text", c.text, "shown", c.visible));
    dialogs.push_back(Record<json>("resourceId", d.resourceId, "title", d.title, "controls", std::move(controls)));
  }
  j["dialogs"] = std::move(dialogs);
  json done = std::move(j);
  return done;
}

}  // namespace

json RunReportToJson(const RunReport& report) { return ReportJson(report, WritesJson(report)); }

namespace {

// The document of a report, in pieces: the report's parts laid out by the document's
// writer, with the written values put in where the mark stands for them.
void EmitReportJson(const RunReport& report, const TextSink& sink) {
  // A mark no report text holds stands in the document for the written values.
  const std::string mark = "\x01writes\x01";
  std::string text;
  {
    json document = ReportJson(report, mark);
    TakenApartAtEnd<json> doneDocument(document);
    text = JsonText(document, 2);
  }
  const std::string placeholder = "\"writes\": " + JsonText(mark);
  const size_t at = text.find(placeholder);
  sink(std::string_view(text).substr(0, at));
  std::string writes = "\"writes\": ";
  AppendWritesText(writes, report, 2, sink);
  sink(writes);
  sink(std::string_view(text).substr(at + placeholder.size()));
}

}  // namespace

std::string RunReportJsonText(const RunReport& report) {
  std::string text;
  EmitReportJson(report, [&text](std::string_view piece) { text += piece; });
  return text;
}

void WriteRunReportJson(const RunReport& report, std::FILE* out) {
  EmitReportJson(report, [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
}

}  // namespace host
