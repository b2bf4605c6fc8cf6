// A scene on the substitute host with one plug-in instance, for tests of generation
// passes end to end through Main: the instance's control data is built from a short
// description, and the fixture sends "INIT", "SETM" and "GENM" as a host would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/host_records.h"
#include "engine/expression_error.h"
#include "host/host.h"
#include "tests/host/host_test_support.h"

namespace driver_test {

constexpr uint32_t kPluginObject = 1;  // handle of the object that carries the instance
constexpr int32_t kValueChannel = 200;  // a "REAL" channel every test object has
constexpr int32_t kColorChannel = 201;  // a "CRGB" channel every test object has
constexpr int32_t kStillChannel = 202;  // a "REAL" channel that takes no values

struct SourceDesc {
  std::string variable;
  std::string object;
  int32_t channel = kValueChannel;
};

struct ControlDesc {
  std::string text;  // line ends "\n" become the stored CR
  std::vector<SourceDesc> sources;
  uint16_t startFrame = 0;
  uint16_t endFrame = 0xFFFF;
  uint8_t nthFrame = 1;
  uint8_t autoUpdate = 1;  // mode 1: on "GENM" only, no timer
  bool keyframes = false;
  bool allFrames = false;
  bool compile = false;  // the Compile option
};

host::Bytes MakeControlData(const ControlDesc& desc);

double RealOf(const host::Bytes& b);

// A dialog control as a run showed it; null when the dialog has no such control.
const host::DialogControl* ControlOf(const host::DialogRun& run, int32_t id);

// A decoded "ACHF" or "ACHK" of the transcript.
struct Write {
  uint32_t owner = 0;
  int32_t channel = 0;
  int32_t frame = -1;  // "ACHF"
  double time = -1;    // "ACHK"
  std::string data;    // as the transcript describes it
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A scene object with the test channels; its value channel holds `value`.
  host::Object& AddObject(const std::string& name, double value = 0.0);
  // Puts the instance on the plug-in object and sends "INIT"; the scene's timing is
  // `frames` frames at `fps`.
  void Start(const ControlDesc& desc, int32_t frames = 10, double fps = 25.0);
  int32_t Setup(int32_t frame, double fps = 25.0);
  int32_t Generate(int32_t childGroups = 0);
  // "SETM" for the frame, then "GENM".
  int32_t GenerateFrame(int32_t frame);

  host::Instance& instance() { return *host_->instances().front(); }
  const ExpressionErrorRec& lastError();
  int32_t ExpressionStatus();
  void SetExpressionStatus(int32_t status);

  std::vector<Write> Writes(const char* selector = "ACHF") const;
  std::vector<int32_t> WrittenFrames() const;
  double ValueAt(uint32_t object, int32_t channel, int32_t frame);
  // Diagnostic lines that contain the text.
  int CountLines(const std::string& text) const;

  std::unique_ptr<host::Host> host_;
  host::Scene scene_;
  host_test::TempFolder temp_;
};

}  // namespace driver_test
