// A small host for tests of the core that need a host callback: it answers "MMAL"
// and "MFRE" with real blocks (a resize always moves the block and frees the old
// one, so a stale pointer shows up under the sanitizers), records every callback,
// and refuses what a test asks it to. Every other selector is answered as unknown.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/host_records.h"

class FakeHost {
 public:
  struct Call {
    uint32_t selector;
    int32_t size;
  };

  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  PluginInfoRec info{};                   // its theHostProc and theHostReference lead here
  std::vector<Call> calls;
  std::map<uint32_t, int32_t> refusals;   // selector -> the code to answer with
  int32_t refuseResize = 0;               // non-zero: "MMAL" resizes get this code
  std::map<void*, uint32_t> blocks;       // live blocks and their sizes

  int CountOf(uint32_t selector) const;

 private:
  static int32_t Proc(uint32_t selector, int32_t size, void* record);
  int32_t Answer(uint32_t selector, int32_t size, void* record);
};
