// Plug-in instances as the engine meets them, without the core: each has its own
// source records and its own evaluation state, kept from frame to frame as a pass
// keeps it, and each run reports everything a user could see of it. Two ways of
// running a text are held against each other by comparing the outcomes whole; a
// corpus file is held against its expectations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/calculator_data.h"
#include "records/host_records.h"

class calcDataRec;

namespace language {

// A bound source channel: a number (type 1), a vector (2) or a four-component vector (3).
struct Source {
  std::string name;
  int8_t type = 1;
  double v[4] = {0, 0, 0, 0};
};

struct ReportedError {
  int32_t id = 0;
  uint32_t start = 0, end = 0;  // byte offsets into the text, end exclusive
  std::string explanation;
};

// A value as a user reads it: its kind (engine/value.h's tags), components and text.
struct SeenValue {
  int kind = 0;
  double v[4] = {0, 0, 0, 0};  // x, y, z, a
  std::string text;            // of a string
};

// What one run of a text left.
struct Outcome {
  bool ok = false;
  std::vector<ReportedError> errors;
  std::vector<std::string> console;                          // the lines "console" wrote
  std::vector<NamedValueRec> records;                        // the sources after the run
  SeenValue result;                                          // of the last completed expression
  std::vector<std::pair<std::string, SeenValue>> variables;  // the user table's, by name
  // Exact description of the result, the user variables and the records: two ways of
  // running agree when these match.
  std::string state;
  // Every callback in the order it came (errors, links, indexed reads, keys, console
  // lines, beeps, Escape polls): what two ways of running must agree on as well.
  std::vector<std::string> transcript;
};

// The engine's tables and seams for the runs of this harness: made by a Session and
// given back when it ends. One Session at a time.
struct Options {
  bool strict = false;
  int escapeAfterPolls = -1;  // Escape goes down after that many polls of one run; -1 never
  // No poll of the test's own: the platform's key state, looked at once every few dozen
  // tokens, where each look counts as a poll.
  bool platformLooks = false;
};
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  Options options;
};

class Instance {
 public:
  explicit Instance(std::vector<Source> sources);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // One frame as the driver runs it: the user table emptied, the records filled from
  // the sources, calc on the state this instance kept (a failed run's state is not
  // used again). scanningOnly runs the text token by token with nothing kept.
  Outcome run(const std::string& text, int32_t frame, bool scanningOnly);

  // The sources of the runs from now on, as a driver hands another pass records of
  // other channels; what the state kept stays.
  void setSources(std::vector<Source> sources);

 private:
  std::vector<Source> sources_;
  std::vector<NamedValueRec> records_;
  std::vector<ChannelRec> channels_;
  std::string text_;
  PluginInfoRec info_{};
  CalculatorDataRec record_{};
  std::unique_ptr<calcDataRec> state_;
};

// Exact text of a double: NaN and the sign of zero included.
std::string exact(double x);

}  // namespace language
