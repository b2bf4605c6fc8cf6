// The host's answers to the plug-in's callback selectors, one table entry per selector.
// Each entry handles a record of at least minSize bytes for a known instance, and
// decodes the record for the transcript from its bytes before and after the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/host.h"

namespace host {

struct CallbackEntry {
  uint32_t selector;
  size_t minSize;
  int32_t (*handle)(Host& host, Instance& instance, void* record);
  void (*decode)(const void* before, const void* after, Event& event);
};

std::span<const CallbackEntry> MemoryCallbacks();   // "MMAL", "MFRE", "ALOC"
std::span<const CallbackEntry> ObjectCallbacks();   // "CREA", "UOBJ", "KOBJ", "AOBJ", "TOBJ"
std::span<const CallbackEntry> ChannelCallbacks();  // "GCHI", "NCHI", "GCHF", "ACHF", "ACHK", "SCHK", "DCHF", "ACHN", "DCHN"
std::span<const CallbackEntry> SceneCallbacks();    // "TINF", "SYNC", "GETG", "ADDV", "ADDF", "RSET"

const CallbackEntry* FindCallbackEntry(uint32_t selector);

// Writes the instance's current blocks into an "ALOC" record, as the host's answer
// whatever the outcome.
void WriteBackBlocks(const Instance& instance, HostAllocateRec& record);

// Field texts for the transcript.
std::string PointerText(const void* p);
std::string HandleText(const void* handle);
std::string CoordText(const DCoordinate& c);
std::string PString(const unsigned char* field);  // a length-prefixed text field
void SetPString(unsigned char* field, const std::string& text);  // cut to 255

}  // namespace host
