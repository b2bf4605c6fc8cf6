// What a kvhost run found: the values the plug-in wrote, each instance's outcome, and
// what the plug-in said and showed. The run (run_command.h) fills it; the table
// (run_table.h) and the JSON document (run_report_json.h) print it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/error_hints.h"
#include "host/error_place.h"
#include "host/host.h"
#include "host/value_store.h"
#include "records/expression_error_record.h"

namespace host {

enum class WriteKind : uint8_t { Value, Key, SetupKey };

// "value", "key" or "setup key".
const char* WriteKindText(WriteKind kind);

// A channel that values were written to, named as it was then: a run writes the same
// few channels frame after frame, and names them once.
struct WriteTarget {
  uint32_t object = 0;  // handle
  int32_t number = 0;   // channel number
  std::string objectName;
  std::string channel;  // its name, or "#" and its number when it has none
  uint32_t type = 0;
};

// One value or key the host accepted from the plug-in. A run writes one per channel and
// frame, so the record holds no more than where to find the rest: the value's kind,
// length and a key's time lie in RunReport::values just before its bytes.
struct WrittenValue {
  const uint8_t* data = nullptr;  // the value's bytes, in RunReport::values
  int32_t frame = 0;    // a key's frame is its time times the rate, rounded
  uint32_t target = 0;  // in RunReport::targets

  WriteKind Kind() const;
  uint32_t Size() const;  // bytes of the value
  double Time() const;    // a key's time in seconds; 0 for a frame value
};
static_assert(sizeof(WrittenValue) == 16);
static_assert(offsetof(WrittenValue, frame) == 8 && offsetof(WrittenValue, target) == 12);

struct InstanceOutcome {
  std::string name;
  uint32_t object = 0;  // the object carrying the instance
  std::string result;   // "ok", "error", "interrupted" or "skipped" (switched off before the run)
  ExpressionErrorRec error{};
  int32_t initResult = 0;  // what "INIT" answered; an instance it refused never ran
  std::string description;  // what "DESC" gives for the failure, as a host shows it
  // "INIT" found the control data damaged and put a fresh block in its place, so what
  // the user wrote did not run; `said` holds the plug-in's lines about it.
  bool controlDataReset = false;
  std::vector<std::string> said;
  // A pass that failed without an expression error (a refused host call): the plug-in's
  // line about it, and the frame.
  std::string failure;
  int32_t failureFrame = -1;
  int32_t compiledPasses = 0;     // "GENM" sent while a built expression library was loaded
  int32_t interpretedPasses = 0;  // "GENM" sent without one
  bool compiledAtStart = false;   // a library was loaded once "INIT" and "LCHN" were answered
  std::vector<std::string> buildLogs;  // the logs of the instance's last build, when it failed
  std::string expression;  // the stored text the error's offsets count in ('\r' line ends)
  std::string notBuilt;  // why the plug-in would not build the expression ("a backslash at line 2")
  // Beside the plug-in's error: what kvhost can add (the name it is about, a near known
  // name, where a missing ";" belongs) and the manual page that explains it.
  ErrorHint hint;
  std::string page;
  // "compiled", "interpreted", or "compiled, then interpreted" when a library was dropped;
  // an expression the plug-in would not build adds why: "interpreted (not built: ...)".
  std::string Evaluation() const;
};

// A value the expression gave a channel that the plug-in could not write (a NaN), as
// its diagnostic line says: a run drops it, and the report says so.
struct NotWritten {
  std::string variable;
  int32_t frame = 0;
  std::string why;
  bool operator==(const NotWritten&) const = default;
};

// The values not written, from the plug-in's diagnostic lines: each variable and frame
// once (a pass evaluates the frame after its own too), in frame order.
std::vector<NotWritten> NotWrittenValues(const std::vector<std::string>& diagnostics);

struct RunReport {
  int32_t from = 0;
  int32_t to = -1;
  // The scene's frame count: every pass also evaluates the frame after its own, so
  // the last pass writes a frame the scene does not have.
  int32_t sceneFrames = 0;
  std::deque<WrittenValue> writes;  // grows without moving what it holds
  std::vector<WriteTarget> targets;
  ValueStore values;
  // Keeps a copy of the value and records the write.
  void AddWrite(WriteKind kind, int32_t frame, double time, uint32_t target, const uint8_t* data, size_t size);
  std::vector<InstanceOutcome> instances;
  std::vector<std::string> diagnostics;
  std::vector<NotWritten> notWritten;
  nlohmann::ordered_json created = nlohmann::ordered_json::array();
  std::vector<DialogRun> dialogs;  // the plug-in's dialogs, in the order it raised them
  bool interrupted = false;
  bool Failed() const;
};

// What the report says of an instance that was switched off before the run.
inline constexpr const char* kSkippedNote =
    "nothing ran: the expression failed in an earlier run and is switched off (\"expressionStatus\": \"failed\"); "
    "to run it again, set \"expressionStatus\" to \"changed\" in the readable form and remove \"controlData\"";

// The column (from 1) of an error's start in its line, when the text holds it.
// An error the core finds while binding the sources has no line: it lies in no text.
std::optional<ErrorPlace> ErrorPlaceOf(const ExpressionErrorRec& e, const std::string& expression);

// The warning kvhost gives for an instance whose control data was reset.
std::string ResetWarning(const InstanceOutcome& outcome);

}  // namespace host
