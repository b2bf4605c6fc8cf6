/*
 * Runs one fuzz round: the first input byte sets the camera and lazy-cache globals and chooses
 * which plugin data the host holds, and the rest becomes the control data block in a BlockHost.
 * The block goes through CheckData_nofix, then CheckData, then the two text routines, then both
 * checks again. Any broken expectation prints a message and aborts. The counted instances, the two
 * globals and the Init_RegisterKV registration are set at the start and again at the end, so one
 * round leaves nothing behind for the next.
 */
#include "tests/core/checkdata_fuzz.h"

#include <cstdio>
#include <cstdlib>

#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_v11.h"
#include "core/control_data/expression_text.h"
#include "core/commands/instance_count.h"
#include "core/scene/instance_registry.h"
#include "core/base/module_state.h"
#include "core/control_data/plugin_data.h"
#include "tests/core/block_host.h"

namespace {

// A failed expectation prints its message on stderr and ends the process with abort, so the
// failing input stops the run on the spot.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "checkdata fuzz: %s\n", what);
  std::abort();
}

}  // namespace

void FuzzCheckDataOnce(const uint8_t* data, size_t size) {
  // An empty input has no mode byte, so there is nothing to run.
  if (size == 0) return;
  const uint8_t mode = data[0];
  // Everything after the mode byte is the block, byte for byte; a one-byte input gives an empty
  // block.
  const Bytes block(data + 1, data + size);
  ForgetCountedInstances();
  // Bit 0x10 turns camera mode on, and the lazy object cache is on only while bit 0x20 is clear.
  global_IsCamera = (mode & 0x10) != 0;
  global_LazyObjectCache = (mode & 0x20) == 0;
  Init_RegisterKV();

  BlockHost host;
  host.SetControl(block);
  // The low two bits choose the plugin data: 0 gives none, 1 and 3 give the right size, and 2
  // gives a size 1 to 4 bytes short, because mode >> 6 adds 0 to 3 to the shortfall.
  switch (mode & 3) {
    case 0: host.SetPluginData(0); break;
    case 1: host.SetPluginData(kPluginDataSize); break;
    case 2: host.SetPluginData(kPluginDataSize - 1 - (mode >> 6)); break;
    default: host.SetPluginData(kPluginDataSize); break;
  }

  // The non-repairing check must answer 0 (passes) or 3 (fails), and it must never ask the host to
  // allocate.
  const int32_t nofix = CheckData_nofix(&host.info);
  Require(nofix == 0 || nofix == 3, "the non-repairing check answers 0 or 3");
  Require(host.CountOf(fourcc("ALOC")) == 0, "the non-repairing check never resizes");

  // Mode 3 also forces CheckData to reset even a good block.
  const bool forced = (mode & 3) == 3;
  const int32_t result = CheckData(&host.info, forced, false);
  Require(result == 0, "a willing host always validates");
  const auto* control = static_cast<ControlDataRec*>(host.info.theControlData);
  const int32_t controlSize = host.info.theControlDataSize;
  // 30 bytes is the 28-byte header plus the NUL after the text and one spare byte, which is
  // ControlDataSize for no records and no text.
  Require(control != nullptr && controlSize >= 30, "a validated block holds at least its header, NUL and spare byte");
  Require(control->ownerType == kControlOwnerType && control->ownerVersion == kControlVersion &&
              control->platform == kControlPlatformPC,
          "a validated block has the current header");
  // need is 64-bit, so huge counts cannot wrap to something below the host's size.
  const uint64_t need = ControlDataSize(control);
  Require(need <= uint64_t(controlSize), "a validated block holds what its counts say");
  Require(UsablePluginData(&host.info) != nullptr, "a validated instance has its plugin data");
  Require(UsablePluginData(&host.info)->permanentInfo != nullptr, "a validated instance has its permanent copy");

  // What runs on validated blocks.
  ValidateExpression(&host.info);
  // The line-end cleanup and the doubling may both change the block, so the two checks after them
  // show that the result still validates without repair.
  replaceANDbyANDAND(&host.info);
  Require(CheckData(&host.info, false, false) == 0, "a validated block validates again");
  Require(CheckData_nofix(&host.info) == 0, "a block validated twice passes the non-repairing check");

  // Release what the validation made, as "FINI" would.
  if (PluginDataRec* pd = UsablePluginData(&host.info)) {
    if (pd->permanentInfo) {
      HostMemFreeRec rec{&host, pd->permanentInfo};
      host.info.theHostProc(fourcc("MFRE"), int32_t(sizeof rec), &rec);
      pd->permanentInfo = nullptr;
    }
  }
  // Calls Init_RegisterKV again and puts the globals back to their defaults, undoing what the mode
  // byte set.
  Init_RegisterKV();
  ForgetCountedInstances();
  global_IsCamera = false;
  global_LazyObjectCache = true;
}
