// The host's record of what happened: every command sent to the plug-in, every callback
// with its decoded fields and result, dialog runs, diagnostic lines, beeps and notes.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class EventKind { Command, Callback, Dialog, DebugLine, Beep, Note };

struct Field {
  std::string name;
  std::string value;
};

struct Event {
  EventKind kind = EventKind::Note;
  uint32_t selector = 0;   // of a command or callback
  int32_t size = 0;        // record size as sent
  int32_t result = 0;
  bool refused = false;    // answered by the fault plan
  std::string instance;    // name of the instance's object; empty when none was known
  std::vector<Field> fields;
  std::string text;        // a diagnostic line, note or dialog summary
  const void* record = nullptr;  // the callback's record as answered; only while the observer looks

  // The value of a decoded field; empty when there is no such field.
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  // One line: "callback GCHF [Kelvane] size=48 -> 0 owner=3 ref=1010 ...".
  std::string ToString() const;
};

class Transcript {
 public:
  // The index of the recorded event; kNotRecorded when recording is off for it.
  static constexpr size_t kNotRecorded = size_t(-1);
  size_t Add(Event event);
  Event* At(size_t index) { return index < events_.size() ? &events_[index] : nullptr; }
  void Clear() { events_.clear(); }
  const std::vector<Event>& events() const { return events_; }

  // Callbacks (or commands) of one selector, in order.
  std::vector<const Event*> Callbacks(std::string_view selector) const;
  std::vector<const Event*> Commands(std::string_view selector) const;
  size_t CountCallbacks(std::string_view selector) const { return Callbacks(selector).size(); }
  // Selectors of every callback, in order: {"UOBJ", "ALOC", ...}.
  std::vector<std::string> CallbackSelectors() const;

  // Recording can be switched off as a whole, or for a few busy selectors.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  void Mute(uint32_t selector) { muted_.insert(selector); }
  void Unmute(uint32_t selector) { muted_.erase(selector); }
  bool Records(uint32_t selector) const { return enabled_ && !muted_.count(selector); }

 private:
  std::vector<Event> events_;
  std::set<uint32_t> muted_;
  bool enabled_ = true;
};

}  // namespace host
