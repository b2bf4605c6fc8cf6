/*
 * Records the host's events in order and answers queries over them. Add appends an event unless
 * recording is off, or unless it is a command or callback whose selector is muted. The selector
 * queries turn four-character text into a code and filter the events by kind. ToString renders one
 * event as a line.
 */
#include "host/transcript.h"

#include "host/fourcc_text.h"

namespace host {

// Returns the first field with that name, so a name given twice yields its first value.
std::string Event::Get(std::string_view name) const {
  for (auto& f : fields)
    if (f.name == name) return f.value;
  return {};
}

bool Event::Has(std::string_view name) const {
  for (auto& f : fields)
    if (f.name == name) return true;
  return false;
}

std::string Event::ToString() const {
  std::string s;
  // Dialog, debug, beep and note events return their line at once; only commands and callbacks go
  // on to get instance, size, result, refusal and fields.
  switch (kind) {
    case EventKind::Command:
      s = "command " + FourccText(selector);
      break;
    case EventKind::Callback:
      s = "callback " + FourccText(selector);
      break;
    case EventKind::Dialog:
      return "dialog " + text;
    case EventKind::DebugLine:
      return "debug " + text;
    case EventKind::Beep:
      return "beep";
    case EventKind::Note:
      return "note " + text;
  }
  if (!instance.empty()) s += " [" + instance + "]";
  s += " size=" + std::to_string(size) + " -> " + std::to_string(result);
  if (refused) s += " (refused)";
  for (auto& f : fields) s += " " + f.name + "=" + f.value;
  return s;
}

size_t Transcript::Add(Event event) {
  if (!enabled_) return kNotRecorded;
  if ((event.kind == EventKind::Callback || event.kind == EventKind::Command) && muted_.count(event.selector))
    return kNotRecorded;
  events_.push_back(std::move(event));
  return events_.size() - 1;
}

namespace {
std::vector<const Event*> Select(const std::vector<Event>& events, EventKind kind, std::string_view selector) {
  std::vector<const Event*> out;
  // Selector text that does not parse as a code matches no event, giving an empty list.
  auto code = ParseFourcc(selector);
  for (auto& e : events)
    if (e.kind == kind && code && e.selector == *code) out.push_back(&e);
  return out;
}
}  // namespace

std::vector<const Event*> Transcript::Callbacks(std::string_view selector) const {
  return Select(events_, EventKind::Callback, selector);
}

std::vector<const Event*> Transcript::Commands(std::string_view selector) const {
  return Select(events_, EventKind::Command, selector);
}

std::vector<std::string> Transcript::CallbackSelectors() const {
  std::vector<std::string> out;
  for (auto& e : events_)
    if (e.kind == EventKind::Callback) out.push_back(FourccText(e.selector));
  return out;
}

}  // namespace host
