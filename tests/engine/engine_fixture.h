// A stand-in for the generation driver: fresh symbol tables, a hand-built calculator
// record with sources, an error callback that keeps every report, and doubles for
// the core's linking seam and the Escape key.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/control_data.h"
#include "records/host_records.h"
#include "engine/calc.h"
#include "records/calculator_data.h"
#include "engine/core_link.h"
#include "engine/escape_poll.h"
#include "engine/eval_state.h"
#include "engine/expression_error.h"
#include "engine/run_context.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"

namespace engine_test {

// Everything the doubles saw, reset by every fixture.
struct Recorder {
  std::vector<ExpressionErrorRec> errors;
  std::vector<std::string> linked;
  std::vector<int32_t> indexedFrames;
  bool strict = false;
  bool linkMovesText = false;
  int escapeAfterPolls = -1;  // -1: never
  int polls = 0;
  // What the host's "SCHK" received.
  std::vector<HostSetChannelKeyRec> keys;
  std::vector<std::vector<double>> keyValues;
  // Every callback in the order it came, as a line each (polls in a row share one):
  // what two ways of running a text must agree on.
  std::vector<std::string> transcript;
};
Recorder& rec();

void ErrorCallback(PluginInfoRec* info, ExpressionErrorRec* err);
// Answers frame * 10 in every component the channel has.
void IndexedCallback(PluginInfoRec* info, value* v, int32_t frame);

// A bound source channel of the run.
struct Source {
  std::string name;
  int8_t type;  // 1 number, 2 vector, 3 vector4, 0 none
  double x = 0, y = 0, z = 0, a = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `text` as the driver would run one frame (the user table is emptied first).
  // Every run is made four times from the same start: read token by token with
  // nothing kept on a new record, then the fast way: on a new record (it makes what it
  // keeps), on that record again (replayed), and on a new record that ran the next
  // frame first (replayed where the values differ). All must agree on the outcome and
  // the callbacks; the state is the last one's.
  bool run(const std::string& text, int32_t frame = 0);
  // The value of the last completed expression.
  const value& result() const { return state_->result; }
  double number() const { return state_->result.getFloat(); }
  std::string text() const {
    const unsigned char* s = state_->result.string;
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  // A user variable after the run.
  value* var(const char* name);
  const ExpressionErrorRec& lastError() const { return rec().errors.back(); }
  std::string middle() const;

  void addSource(const Source& s) { sources_.push_back(s); }
  NamedValueRec& sourceRecord(size_t i) { return records_[i]; }
  CalculatorDataRec& calcData() { return calcData_; }

  // What one run left that another way of running the same text must match.
  struct Outcome {
    bool ok = false;
    std::string state;  // the result, the user variables, the sources' records
    std::vector<std::string> transcript;
  };
  Outcome runOnce(const std::string& text, int32_t frame, bool scanningOnly);
  std::string describeState() const;
  // Runs one frame on the kept record (a new one when there is none), as an
  // instance's pass does.
  bool runFrame(const std::string& text, int32_t frame);

  std::vector<Source> sources_;
  std::vector<NamedValueRec> records_;
  std::vector<ChannelRec> channels_;
  std::unique_ptr<calcDataRec> state_;
  // runFrame empties the user table first, as the driver does before every frame.
  bool emptyUserTable_ = true;
  std::string textBuffer_;
  CalculatorDataRec calcData_{};
  PluginInfoRec info_{};
  EngineCoreLink link_{};
};

}  // namespace engine_test
