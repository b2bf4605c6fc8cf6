// What every control data test starts from: the module state as a fresh module has
// it, a host holding one instance's blocks, and captured diagnostic lines and
// beeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/commands/instance_count.h"
#include "core/scene/instance_registry.h"
#include "core/base/module_state.h"
#include "tests/core/block_host.h"
#include "tests/core/control_data_builders.h"
#include "tests/core/platform_capture.h"

inline void ResetModuleState() {
  ForgetCountedInstances();
  global_IsCamera = false;
  global_LazyObjectCache = true;
  Init_RegisterKV();
}

class ControlDataTest : public ::testing::Test {
 protected:
  ControlDataTest() { ResetModuleState(); }
  ~ControlDataTest() override { ResetModuleState(); }

  static bool HasLine(const std::string& line) {
    const auto& lines = test_capture::DebugLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  test_capture::CaptureScope capture_;
  BlockHost host_;
};
