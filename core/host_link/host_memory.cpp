/*
 * Wraps the host's "MMAL" and "MFRE" selectors. EIPluginMalloc and EIPluginFree keep a sticky
 * result word and update the block-size table on success. EImalloc, EIrealloc and EIfree build on
 * them and report each failure with a beep and a diagnostic line. The fixed pair calls the
 * selectors directly and never touches the table.
 */
#include "core/host_link/host_memory.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "core/host_link/diagnostics.h"
#include "core/host_link/host_block_sizes.h"
#include "core/host_link/host_call.h"

namespace {

// "MMAL" for a new block (*thePtr null) or a resize of *thePtr; the host's answer, its
// block in *thePtr.
int32_t AskForBlock(PluginInfoRec* theInfo, uint32_t theSize, void** thePtr) {
  HostMemMallocRec rec{};
  rec.theSize = theSize;
  rec.thePtr = *thePtr;
  // The host's block is copied back to *thePtr whatever the answer; BlockOrNull discards it when
  // the host refused.
  const int32_t result = SendToHost(theInfo, fourcc("MMAL"), rec);
  *thePtr = rec.thePtr;
  return result;
}

int32_t GiveBack(PluginInfoRec* theInfo, void* thePtr) {
  HostMemFreeRec rec{};
  rec.thePtr = thePtr;
  return SendToHost(theInfo, fourcc("MFRE"), rec);
}

// The block of a "MMAL" that answered `result`, or null after a beep and a diagnostic line.
void* BlockOrNull(int32_t result, void* p, uint32_t size) {
  if (result == 0) return p;
  SysBeep(1);
  DebugMessageFormat("KV: fatal: could not allocate %" PRIu32 " bytes. error = %" PRId32, size, result);
  // A host that refused hands out no block, whatever it left in the record.
  return nullptr;
}

void ReportRefusedFree(int32_t result, void* p) {
  if (result == 0) return;
  SysBeep(1);
  DebugMessageFormat("KV: could not free ptr 0x%08" PRIxPTR ". error = %" PRId32, reinterpret_cast<uintptr_t>(p),
                     result);
}

}  // namespace

void EIPluginMalloc(PluginInfoRec* theInfo, int32_t* theResult, uint32_t theSize, void** thePtr) {
  // A null result word stops the call with nothing sent; a nonzero one keeps an earlier failure.
  if (theResult == nullptr || *theResult != 0) return;
  if (thePtr == nullptr) {
    *theResult = kHostUnknownSelector;  // nowhere to put a block: nothing is asked
    return;
  }
  // The old entry is dropped only after the host agrees; after a refusal the old block is still
  // the caller's and keeps its recorded size.
  void* const old = *thePtr;
  *theResult = AskForBlock(theInfo, theSize, thePtr);
  if (*theResult == 0) {
    if (old != nullptr) ForgetHostBlock(old);
    RememberHostBlock(*thePtr, theSize);
  }
}

int32_t EIPluginFree(PluginInfoRec* theInfo, int32_t* theResult, void* thePtr) {
  if (theResult == nullptr || *theResult != 0) return 0;
  *theResult = GiveBack(theInfo, thePtr);
  // Only a freed block loses its entry, so a block whose free was refused can still be sized by a
  // later resize fallback.
  if (*theResult == 0) ForgetHostBlock(thePtr);
  return *theResult;
}

void* EImalloc(PluginInfoRec* theInfo, uint32_t size) {
  int32_t result = 0;
  void* p = nullptr;
  EIPluginMalloc(theInfo, &result, size, &p);
  return BlockOrNull(result, p, size);
}

void* EIrealloc(PluginInfoRec* theInfo, void* oldP, uint32_t size) {
  int32_t result = 0;
  void* p = oldP;
  EIPluginMalloc(theInfo, &result, size, &p);
  if (result != 0) {
    SysBeep(1);
    DebugMessageFormat("KV: fatal: could not reallocate ptr 0x%08" PRIxPTR " to size %" PRIu32
                       ". error = %" PRId32 ". trying to alloc",
                       reinterpret_cast<uintptr_t>(oldP), size, result);
    p = EImalloc(theInfo, size);
    if (p != nullptr && oldP != nullptr) {
      uint32_t oldSize = 0;
      if (HostBlockSize(oldP, &oldSize)) {
        // Copies the smaller of the two sizes: growing a 100-byte block to 300 copies 100 bytes,
        // and shrinking it to 40 copies 40.
        std::memcpy(p, oldP, std::min(oldSize, size));
      } else {
        DebugMessageFormat("KV: fatal: size of ptr 0x%08" PRIxPTR " unknown, nothing copied",
                           reinterpret_cast<uintptr_t>(oldP));
      }
    }
    // Runs whenever the resize was refused, even if EImalloc failed, so oldP is gone in either
    // case.
    EIfree(theInfo, oldP);
  }
  if (p == nullptr && size != 0) DebugMessageFormat("KV: fatal: reallocated to NULL");
  return p;
}

void EIfree(PluginInfoRec* theInfo, void* p) {
  if (p == nullptr) return;
  int32_t result = 0;
  ReportRefusedFree(EIPluginFree(theInfo, &result, p), p);
}

void* EImallocFixed(PluginInfoRec* theInfo, uint32_t size) {
  void* p = nullptr;
  // Skips EIPluginMalloc, so no size is recorded, and EIrealloc's fallback would copy nothing from
  // such a block.
  const int32_t result = AskForBlock(theInfo, size, &p);
  return BlockOrNull(result, p, size);
}

void EIfreeFixed(PluginInfoRec* theInfo, void* p) {
  if (p == nullptr) return;
  // No table entry exists to drop, so GiveBack is called directly.
  ReportRefusedFree(GiveBack(theInfo, p), p);
}
