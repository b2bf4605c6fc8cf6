// This test program exports the host's EI_ functions for folders, file references,
// streams and timers, over an in-memory file system and timers that tests fire by
// hand. Opening a stream for writing alone empties the file, as the substitute host
// does. It also takes the platform layer's whole-file writes into the same files.
// Tests that use them start with an EIScope.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "records/ei_api.h"

namespace fake_ei {

constexpr char kPreferencesFolder[] = "/prefs/";

struct Timer {
  EI_TimerProc proc = nullptr;
  void* extra = nullptr;
  int32_t period = -1;  // -1: never started
  bool running = false;
  bool destroyed = false;
};

std::map<std::string, std::string>& Files();  // full path -> content
std::map<EI_Timer, Timer>& Timers();         // destroyed timers stay listed
int LiveHandles();                            // folders, file refs and streams not yet released
bool& FailReads();                            // every read of a stream fails, as on a bad disk
bool& FailReplaces();                         // every whole-file write fails, as on a full disk
// Runs a timer's callback once, as the host would when its period ends.
void Fire(EI_Timer timer);
void Reset();

struct EIScope {
  EIScope() { Reset(); }
  ~EIScope() { Reset(); }
};

}  // namespace fake_ei
