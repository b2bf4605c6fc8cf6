// The substitute host's scene with one plug-in instance, driven in-process: the
// plug-in's core is linked into this program, so tests call its functions directly
// and send commands through Main, while the host answers every callback from its
// scene and records them in its transcript.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/control_data.h"
#include "records/host_records.h"
#include "core/control_data/plugin_data.h"
#include "host/host.h"
#include "tests/temp_folder.h"

namespace scene_test {

constexpr uint32_t kPluginObject = 1;  // carries the instance; named "Kelvane"
constexpr int32_t kValueChannel = 200;  // a "REAL" channel of every test object

struct SourceSpec {
  std::string variable;
  std::string object;
  int32_t channel = kValueChannel;
};

// A version 13 control data block: options already converted, update on "GENM"
// only, every frame.
host::Bytes MakeControlData(const std::string& text, const std::vector<SourceSpec>& sources = {});

// A length-prefixed string of a text (cut to 255 characters).
std::vector<unsigned char> P(const std::string& text);
std::string Text(const unsigned char* pstr);

host::Channel MakeChannel(int32_t number, const std::string& name, uint32_t type, int32_t parent = 0);

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A scene object; `withValue` gives it the "REAL" channel kValueChannel, "value".
  host::Object& AddObject(const std::string& name, uint32_t type = fourcc("GRUP"), uint32_t parent = 0,
                          bool withValue = true);
  // Puts the scene on the host with the instance on kPluginObject and sends "INIT".
  void Start(const std::string& text = "", const std::vector<SourceSpec>& sources = {}, int32_t frames = 10);
  // Sends "FINI" and takes the instance off the host.
  void Finish();
  // Sends a command to the instance through Main, as the host would.
  int32_t Send(uint32_t selector);
  // "SETM" for a frame, then "GENM".
  int32_t GenerateFrame(int32_t frame);

  // The instance's record head as the host hands it out now.
  PluginInfoRec& Info();
  PluginDataRec* Data();
  ControlDataRec* Control();
  std::string LastErrorText();

  host::Instance& instance() { return *host_->instances().front(); }
  host::Transcript& transcript() { return host_->transcript(); }
  uint32_t HandleOf(const std::string& name) const;

  test_support::TempFolder temp_;
  const std::string tempRoot_ = temp_.path();
  std::unique_ptr<host::Host> host_;
  host::Scene scene_;
  PluginInfoRec info_{};
};

}  // namespace scene_test
