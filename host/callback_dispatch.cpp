#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/callbacks.h"
#include "host/host_codes.h"
#include "host/memory_reserve.h"

namespace host {

namespace {

// Every callback looks its selector up: an open-addressed table of twice the entries
// or more finds it with one multiplication and, almost always, one comparison.
class SelectorTable {
 public:
  SelectorTable() {
    for (auto table : {MemoryCallbacks(), ObjectCallbacks(), ChannelCallbacks(), SceneCallbacks()}) {
      for (const CallbackEntry& entry : table) {
        size_t i = Slot(entry.selector);
        while (slots_[i] != nullptr && slots_[i]->selector != entry.selector) i = (i + 1) % kSlots;
        // Of two entries for one selector the first one counts.
        if (slots_[i] == nullptr) slots_[i] = &entry;
      }
    }
  }

  const CallbackEntry* Find(uint32_t selector) const {
    for (size_t i = Slot(selector);; i = (i + 1) % kSlots) {
      const CallbackEntry* entry = slots_[i];
      if (entry == nullptr || entry->selector == selector) return entry;
    }
  }

 private:
  static constexpr int kBits = 7;
  static constexpr size_t kSlots = size_t(1) << kBits;
  static size_t Slot(uint32_t selector) { return (selector * 0x9E3779B1u) >> (32 - kBits); }
  std::array<const CallbackEntry*, kSlots> slots_{};
};

// The line a callback that failed inside the host leaves; never throws.
void NoteCallbackFault(uint32_t selector, const char* what) noexcept {
  Host* host = Host::Current();
  if (host == nullptr) return;
  char line[256];
  const char code[5] = {char(selector >> 24), char(selector >> 16), char(selector >> 8), char(selector), 0};
  std::snprintf(line, sizeof line, "kvhost: the callback \"%s\" failed: %s", code, what);
  try {
    host->DebugLine(line);
  } catch (...) {
    NoteMemoryRanOut();
  }
}

[[gnu::always_inline]] inline const SelectorTable& Selectors() {
  static const SelectorTable table;
  return table;
}

}  // namespace

const CallbackEntry* FindCallbackEntry(uint32_t selector) { return Selectors().Find(selector); }

void WriteBackBlocks(const Instance& instance, HostAllocateRec& record) {
  record.theControlData = instance.controlData;
  record.theControlDataSize = instance.controlDataSize;
  record.thePluginData = instance.pluginData;
  record.thePluginDataSize = instance.pluginDataSize;
}

std::string PointerText(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return p ? buf : "null";
}

std::string HandleText(const void* handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

std::string CoordText(const DCoordinate& c) {
  return "(" + FormatDouble(c.x) + ", " + FormatDouble(c.y) + ", " + FormatDouble(c.z) + ")";
}

std::string PString(const unsigned char* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

void SetPString(unsigned char* field, const std::string& text) {
  const size_t n = text.size() > 255 ? 255 : text.size();
  field[0] = static_cast<unsigned char>(n);
  std::memcpy(field + 1, text.data(), n);
}

int32_t HostCallback(uint32_t selector, int32_t recordSize, void* record) {
  Host* host = Host::Current();
  // A host's callback is a C function: nothing may unwind from it into the plug-in.
  // Memory that ran out ends the command it came from when the plug-in returns
  // (Host::Send); any other fault of the host's refuses the one callback, with a line.
  try {
    return host ? host->HandleCallback(selector, recordSize, record) : kHostBadRecord;
  } catch (const std::bad_alloc&) {
    NoteMemoryRanOut();
    return kHostNoMemory;
  } catch (const std::exception& e) {
    NoteCallbackFault(selector, e.what());
  } catch (...) {
    NoteCallbackFault(selector, "an unknown exception");
  }
  return kHostFailed;
}

int32_t Host::HandleCallback(uint32_t selector, int32_t recordSize, void* record) {
  // Most callbacks of a long run are neither recorded nor observed, and no refusal
  // awaits them: a well-formed one is answered here, in one step.
  const CallbackEntry* entry = Selectors().Find(selector);
  if (entry != nullptr && record != nullptr && recordSize >= 0 && size_t(recordSize) >= entry->minSize &&
      !faults_.Armed() && !transcript_.Records(selector) && !Observes(selector)) {
    if (Instance* instance = FindInstance(*static_cast<void**>(record))) return entry->handle(*this, *instance, record);
  }
  return HandleWatchedCallback(selector, recordSize, record);
}

int32_t Host::HandleWatchedCallback(uint32_t selector, int32_t recordSize, void* record) {
  const bool observed = Observes(selector);
  if (!observed && !transcript_.Records(selector)) return Answer(selector, recordSize, record, nullptr);

  Event e;
  e.kind = EventKind::Callback;
  e.selector = selector;
  e.size = recordSize;
  e.result = Answer(selector, recordSize, record, &e);
  const int32_t result = e.result;
  if (observed) {
    e.record = record;
    observer_(e);
    e.record = nullptr;
  }
  // Handing an event over costs a move of it even when the transcript drops it.
  if (transcript_.Records(selector)) transcript_.Add(std::move(e));
  return result;
}

int32_t Host::Answer(uint32_t selector, int32_t recordSize, void* record, Event* e) {
  const CallbackEntry* entry = FindCallbackEntry(selector);
  if (!entry) return kHostUnknown;
  if (record == nullptr || recordSize < 0 || size_t(recordSize) < entry->minSize) {
    if (e) e->fields.push_back({"error", record ? "short record" : "null record"});
    return kHostBadRecord;
  }
  Instance* instance = FindInstance(*static_cast<void**>(record));
  if (instance == nullptr) {
    if (e) e->fields.push_back({"error", "unknown reference " + PointerText(*static_cast<void**>(record))});
    return kHostBadRecord;
  }
  // Nearly every callback of a long run: nobody looks and no refusal is planned.
  if (e == nullptr && !faults_.Armed()) return entry->handle(*this, *instance, record);
  return AnswerWatched(*entry, *instance, selector, record, e);
}

int32_t Host::AnswerWatched(const CallbackEntry& entry, Instance& instance, uint32_t selector, void* record, Event* e) {
  // Decoding costs more than most answers; skip it when nobody looks (a name lookup
  // of the plug-in asks about a hundred thousand channels, a run thousands per frame).
  const bool decode = e && ((Observes(selector) && observerDecodes_) || transcript_.Records(selector));
  std::vector<uint8_t> before;
  if (decode) {
    e->instance = InstanceName(instance);
    before.assign(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + entry.minSize);
  }
  int32_t result;
  std::optional<int32_t> refusal;
  if (faults_.Armed()) refusal = faults_.Take(selector);
  if (refusal) {
    result = *refusal;
    if (e) e->refused = true;
    if (selector == fourcc("ALOC")) WriteBackBlocks(instance, *static_cast<HostAllocateRec*>(record));
  } else {
    result = entry.handle(*this, instance, record);
  }
  if (decode) {
    e->result = result;  // the decoders read it
    entry.decode(before.data(), record, *e);
  }
  return result;
}

}  // namespace host
