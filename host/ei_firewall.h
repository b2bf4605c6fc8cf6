// Every EI_ export is a C function the plug-in calls: nothing may unwind from one into
// the plug-in. Each runs its body behind this firewall, where any exception becomes
// the export's failure answer and a diagnostic line naming the export and the fault.
// Memory that ran out also ends the command as running out of memory does elsewhere.
#pragma once

#include <cstdint>
#include <exception>

namespace host {

// What a caught exception leaves behind: the line, and the note that memory ran out
// when it did. Never throws.
void NoteEntryFault(const char* entry, const std::exception* fault) noexcept;
// Throws when a test planned a throw from `entry` (FaultPlan::ThrowFrom).
void ThrowIfPlanned(const char* entry);

// `body`'s answer; `failure` when it throws, after `onFailure` put the export's
// outputs in their failed state.
template <class R, class Body, class OnFailure>
R Firewall(const char* entry, R failure, Body&& body, OnFailure&& onFailure) noexcept {
  try {
    ThrowIfPlanned(entry);
    return body();
  } catch (const std::exception& e) {
    NoteEntryFault(entry, &e);
  } catch (...) {
    NoteEntryFault(entry, nullptr);
  }
  onFailure();
  return failure;
}

template <class R, class Body>
R Firewall(const char* entry, R failure, Body&& body) noexcept {
  return Firewall(entry, failure, body, [] {});
}

// For an export that answers nothing.
template <class Body>
void Firewall(const char* entry, Body&& body) noexcept {
  Firewall(entry, 0, [&] { return body(), 0; });
}

// For a text getter: its failure is an empty text in the caller's buffer (when it has
// room for the NUL) and a non-zero answer.
template <class Body>
int32_t TextFirewall(const char* entry, char* buffer, int32_t size, Body&& body) noexcept {
  return Firewall(entry, int32_t(1), body, [&] {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
  });
}

}  // namespace host
