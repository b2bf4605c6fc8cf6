// "MMAL", "MFRE" and "ALOC": host memory and the instance's two blocks.
#include <array>

#include "host/callbacks.h"
#include "host/host_codes.h"

namespace host {

namespace {

// "MMAL" covers two cases. A null pointer asks for a new Memory block of theSize bytes, owned by
// the instance. A non-null pointer asks to move that block to theSize. The record's pointer is
// replaced only on success, so after kHostNoMemory the plug-in still holds its old pointer.
int32_t MemMalloc(Host& host, Instance& instance, void* record) {
  auto& r = *static_cast<HostMemMallocRec*>(record);
  if (r.thePtr == nullptr) {
    void* p = host.blocks().Allocate(r.theSize, &instance, BlockKind::Memory);
    if (!p) return kHostNoMemory;
    r.thePtr = p;
    return kHostOK;
  }
  // Only pointers the block table holds as Memory blocks may be moved here. The instance's control
  // or plug-in data block, or any unknown address, is answered with kHostBadRecord.
  if (!host.blocks().Contains(r.thePtr, BlockKind::Memory)) return kHostBadRecord;
  void* moved = host.blocks().Move(r.thePtr, r.theSize);
  if (!moved) return kHostNoMemory;
  r.thePtr = moved;
  return kHostOK;
}

// "old" is read from the record before the call and "ptr" from after it, so a failed move shows
// the same pointer in both fields.
void DecodeMemMalloc(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostMemMallocRec*>(before);
  auto& out = *static_cast<const HostMemMallocRec*>(after);
  e.fields.push_back({"size", std::to_string(in.theSize)});
  e.fields.push_back({"old", PointerText(in.thePtr)});
  e.fields.push_back({"ptr", PointerText(out.thePtr)});
}

// Freeing null succeeds and does nothing. A pointer that is not a live Memory block reports
// kHostBadRecord instead of being freed.
int32_t MemFree(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostMemFreeRec*>(record);
  if (r.thePtr == nullptr) return kHostOK;
  return host.blocks().Free(r.thePtr, BlockKind::Memory) ? kHostOK : kHostBadRecord;
}

void DecodeMemFree(const void* before, const void*, Event& e) {
  e.fields.push_back({"ptr", PointerText(static_cast<const HostMemFreeRec*>(before)->thePtr)});
}

// Moves (or first makes) one of the instance's blocks; false when it cannot be had.
bool ResizeBlock(Host& host, Instance& instance, void*& block, int32_t& blockSize, int32_t wanted, BlockKind kind) {
  // A block the instance does not have yet is allocated under the given kind; an existing one is
  // moved. The pointer and size references are written only on success, so on failure the instance
  // keeps its old block and size.
  void* moved = block ? host.blocks().Move(block, size_t(wanted))
                      : host.blocks().Allocate(size_t(wanted), &instance, kind);
  if (!moved) return false;
  block = moved;
  blockSize = wanted;
  return true;
}

// The record must name exactly the blocks the instance holds now, with non-negative sizes. Control
// data is resized first. If that fails, the || stops and plug-in data is left alone. If plug-in
// data fails, the control block has already taken its new size.
int32_t Allocate(Host& host, Instance& instance, void* record) {
  auto& r = *static_cast<HostAllocateRec*>(record);
  int32_t result = kHostOK;
  if (r.theControlData != instance.controlData || r.thePluginData != instance.pluginData ||
      r.theControlDataSize < 0 || r.thePluginDataSize < 0) {
    result = kHostBadRecord;
  } else if (!ResizeBlock(host, instance, instance.controlData, instance.controlDataSize, r.theControlDataSize,
                          BlockKind::ControlData) ||
             !ResizeBlock(host, instance, instance.pluginData, instance.pluginDataSize, r.thePluginDataSize,
                          BlockKind::PluginData)) {
    result = kHostNoMemory;
  }
  // This runs on every path, including bad records and failures, so the plug-in always gets back
  // the blocks and sizes the instance really holds.
  WriteBackBlocks(instance, r);
  return result;
}

void DecodeAllocate(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostAllocateRec*>(before);
  auto& out = *static_cast<const HostAllocateRec*>(after);
  e.fields.push_back({"controlSize", std::to_string(in.theControlDataSize)});
  e.fields.push_back({"pluginSize", std::to_string(in.thePluginDataSize)});
  e.fields.push_back({"oldControl", PointerText(in.theControlData)});
  e.fields.push_back({"oldPlugin", PointerText(in.thePluginData)});
  e.fields.push_back({"control", PointerText(out.theControlData)});
  e.fields.push_back({"controlSizeOut", std::to_string(out.theControlDataSize)});
  e.fields.push_back({"plugin", PointerText(out.thePluginData)});
  e.fields.push_back({"pluginSizeOut", std::to_string(out.thePluginDataSize)});
}

// Each minSize is the size of the selector's record type. The dispatcher needs at least that many
// bytes before calling the handler.
constexpr std::array kEntries{
    CallbackEntry{fourcc("MMAL"), sizeof(HostMemMallocRec), MemMalloc, DecodeMemMalloc},
    CallbackEntry{fourcc("MFRE"), sizeof(HostMemFreeRec), MemFree, DecodeMemFree},
    CallbackEntry{fourcc("ALOC"), sizeof(HostAllocateRec), Allocate, DecodeAllocate},
};

}  // namespace

std::span<const CallbackEntry> MemoryCallbacks() { return kEntries; }

}  // namespace host
