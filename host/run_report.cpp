/*
 * Builds and reads the report of a run. AddWrite stores each value in `values` behind a small
 * header of kind, length and, for keys, time, and keeps only a pointer to its bytes, from which
 * WrittenValue reads the header back. NotWrittenValues parses the plug-in's diagnostic lines into
 * dropped values, and the other functions turn outcomes into the texts the report prints.
 */
#include "host/run_report.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace host {

// Judged by pass counts; an instance that ran no pass counts as compiled only when a library was
// loaded at start.
std::string InstanceOutcome::Evaluation() const {
  if (compiledPasses > 0 && interpretedPasses > 0) return "compiled, then interpreted";
  if (compiledPasses > 0 || (interpretedPasses == 0 && compiledAtStart)) return "compiled";
  return notBuilt.empty() ? "interpreted" : "interpreted (not built: " + notBuilt + ")";
}

// Any result other than "ok" counts, so a skipped instance fails the run too.
bool RunReport::Failed() const {
  return interrupted || std::any_of(instances.begin(), instances.end(),
                                    [](const InstanceOutcome& o) { return o.result != "ok"; });
}

namespace {

// What a written value's bytes are preceded by in the store, nearest first: its kind,
// its length, and for a key its time.
constexpr size_t kKindBefore = 1;
// Store layout, lowest address first: time (8 bytes, keys only), length (4), kind (1), then the
// value's bytes.
constexpr size_t kSizeBefore = kKindBefore + sizeof(uint32_t);
constexpr size_t kTimeBefore = kSizeBefore + sizeof(double);

}  // namespace

void RunReport::AddWrite(WriteKind kind, int32_t frame, double time, uint32_t target, const uint8_t* data,
                         size_t size) {
  // A 4-byte key takes 13 + 4 = 17 bytes: time at 0, length at 8, kind at 12, value from 13; a
  // plain value skips the time.
  const size_t before = kind == WriteKind::Value ? kSizeBefore : kTimeBefore;
  uint8_t* at = values.Take(before + size) + before;
  if (kind != WriteKind::Value) std::memcpy(at - kTimeBefore, &time, sizeof time);
  const auto length = static_cast<uint32_t>(size);
  std::memcpy(at - kSizeBefore, &length, sizeof length);
  at[-1] = static_cast<uint8_t>(kind);
  if (size > 0) std::memcpy(at, data, size);
  writes.push_back({at, frame, target});
}

WriteKind WrittenValue::Kind() const { return static_cast<WriteKind>(data[-1]); }

uint32_t WrittenValue::Size() const {
  uint32_t size;
  std::memcpy(&size, data - kSizeBefore, sizeof size);
  return size;
}

// A plain value has no time bytes, so reading them would hit the previous record.
double WrittenValue::Time() const {
  if (Kind() == WriteKind::Value) return 0;
  double time;
  std::memcpy(&time, data - kTimeBefore, sizeof time);
  return time;
}

const char* WriteKindText(WriteKind kind) {
  switch (kind) {
    case WriteKind::Value: return "value";
    case WriteKind::Key: return "key";
    case WriteKind::SetupKey: return "setup key";
  }
  return "value";
}

// No error (ID 0) or no line means the error lies in no text.
std::optional<ErrorPlace> ErrorPlaceOf(const ExpressionErrorRec& e, const std::string& expression) {
  // A built-in's own error (id -1) points into the text as the others do.
  if (e.ID == 0 || e.textLineNum == 0) return std::nullopt;
  return LocateError(expression, e.textStartOfs, e.textEndOfs);
}

std::vector<NotWritten> NotWrittenValues(const std::vector<std::string>& diagnostics) {
  static constexpr std::string_view kSaid = "KV: not written: ";
  static constexpr std::string_view kAt = " at frame ";
  std::vector<NotWritten> found;
  for (const std::string& line : diagnostics) {
    if (line.rfind(kSaid, 0) != 0) continue;
    // The last " at frame " is taken, so a variable name containing it stays whole: "KV: not
    // written: x at frame 3: NaN" gives x, 3, "NaN".
    const size_t at = line.rfind(kAt);
    if (at == std::string::npos || at < kSaid.size()) continue;
    const size_t colon = line.find(": ", at);
    if (colon == std::string::npos) continue;
    NotWritten n;
    n.variable = line.substr(kSaid.size(), at - kSaid.size());
    const char* digits = line.data() + at + kAt.size();
    // Skipped unless the frame's digits run exactly up to the ": ".
    if (std::from_chars(digits, line.data() + colon, n.frame).ptr != line.data() + colon) continue;
    n.why = line.substr(colon + 2);
    if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(std::move(n));
  }
  // Stable, so lines of one frame keep the order they came in.
  std::stable_sort(found.begin(), found.end(),
                   [](const NotWritten& a, const NotWritten& b) { return a.frame < b.frame; });
  return found;
}

std::string ResetWarning(const InstanceOutcome& outcome) {
  std::string text = "its control data is damaged; the plug-in reset it to defaults, so what it held did not run";
  if (!outcome.said.empty()) {
    text += " (";
    for (size_t i = 0; i < outcome.said.size(); ++i) text += (i ? "; " : "") + outcome.said[i];
    text += ")";
  }
  return text;
}

}  // namespace host
