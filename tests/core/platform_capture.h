// This test program plays host for the platform layer: it exports the hooks, so
// diagnostic lines and beeps are captured here, the clock can be set and Escape and
// Alt can be held down. Every test that looks at them starts with a CaptureScope.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_capture {

const std::vector<std::string>& DebugLines();
int BeepCount();
// A fixed clock, or the real one (nullopt, the default).
void SetTickCount(std::optional<uint32_t> ms);
void SetKeyDown(int32_t key, bool down);
// Forgets lines and beeps, releases the keys and gives the real clock back.
void Reset();

struct CaptureScope {
  CaptureScope() { Reset(); }
  ~CaptureScope() { Reset(); }
};

}  // namespace test_capture
