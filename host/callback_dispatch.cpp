#include <cstdio>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "host/callbacks.h"
#include "host/host_codes.h"

namespace host {

const CallbackEntry* FindCallbackEntry(uint32_t selector) {
  static const auto* const bySelector = [] {
    auto* map = new std::unordered_map<uint32_t, const CallbackEntry*>;
    for (auto table : {MemoryCallbacks(), ObjectCallbacks(), ChannelCallbacks(), SceneCallbacks()})
      for (const CallbackEntry& entry : table) map->emplace(entry.selector, &entry);  // the first one counts
    return map;
  }();
  auto it = bySelector->find(selector);
  return it == bySelector->end() ? nullptr : it->second;
}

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
  return host ? host->HandleCallback(selector, recordSize, record) : kHostBadRecord;
}

bool Host::Observes(uint32_t selector) const {
  return observer_ && (observed_.empty() || std::find(observed_.begin(), observed_.end(), selector) != observed_.end());
}

int32_t Host::HandleCallback(uint32_t selector, int32_t recordSize, void* record) {
  Event e;
  e.kind = EventKind::Callback;
  e.selector = selector;
  e.size = recordSize;
  const CallbackEntry* entry = FindCallbackEntry(selector);
  Instance* instance = nullptr;
  if (!entry) {
    e.result = kHostUnknown;
  } else if (record == nullptr || recordSize < 0 || size_t(recordSize) < entry->minSize) {
    e.result = kHostBadRecord;
    e.fields.push_back({"error", record ? "short record" : "null record"});
  } else if (instance = FindInstance(*static_cast<void**>(record)); instance == nullptr) {
    e.result = kHostBadRecord;
    e.fields.push_back({"error", "unknown reference " + PointerText(*static_cast<void**>(record))});
  } else {
    // Decoding costs more than most answers; skip it when nobody looks (a name lookup
    // of the plug-in asks about a hundred thousand channels, a run thousands per frame).
    const bool decode = (Observes(selector) && observerDecodes_) || transcript_.Records(selector);
    std::vector<uint8_t> before;
    if (decode) {
      e.instance = InstanceName(*instance);
      before.assign(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + entry->minSize);
    }
    if (auto code = faults_.Take(selector)) {
      e.result = *code;
      e.refused = true;
      if (selector == fourcc("ALOC")) WriteBackBlocks(*instance, *static_cast<HostAllocateRec*>(record));
    } else {
      e.result = entry->handle(*this, *instance, record);
    }
    if (decode) entry->decode(before.data(), record, e);
  }
  const int32_t result = e.result;
  if (Observes(selector)) {
    e.record = record;
    observer_(e);
    e.record = nullptr;
  }
  transcript_.Add(std::move(e));
  return result;
}

}  // namespace host
