/*
 * Keeps each timer's record in a map keyed by handle, with time given by the caller's clock. Start
 * sets a due time, NextDue reports the earliest one, and FireDue runs one due callback and moves
 * that timer on by its period. Every start and stop bumps a generation count, so FireDue can tell
 * whether the callback rescheduled the timer.
 */
#include "host/timers.h"

namespace host {

EI_Timer Timers::Make() {
  auto timer = std::make_shared<Timer>();
  timer->serial = nextSerial_++;
  // Handles are serial numbers, never reused, so a stale handle stays invalid.
  auto handle = reinterpret_cast<EI_Timer>(static_cast<uintptr_t>(0x10000 + timer->serial * 16));
  timers_[handle] = std::move(timer);
  return handle;
}

Timers::Timer* Timers::Find(EI_Timer timer) const {
  auto it = timers_.find(timer);
  return it == timers_.end() ? nullptr : it->second.get();
}

void Timers::SetFunction(EI_Timer timer, EI_TimerProc proc) {
  if (Timer* t = Find(timer)) t->proc = proc;
}

void Timers::SetExtraData(EI_Timer timer, void* data) {
  if (Timer* t = Find(timer)) t->extra = data;
}

void* Timers::ExtraData(EI_Timer timer) const {
  Timer* t = Find(timer);
  return t ? t->extra : nullptr;
}

void Timers::Start(EI_Timer timer, int32_t milliseconds, uint64_t now) {
  Timer* t = Find(timer);
  if (!t) return;
  // The generation rises even for a period below 1, so a Start made from inside a callback always
  // keeps FireDue from rescheduling afterwards.
  ++t->generation;
  if (milliseconds < 1) {
    t->running = false;
    return;
  }
  t->period = milliseconds;
  t->due = now + uint64_t(milliseconds);
  t->running = true;
}

void Timers::Stop(EI_Timer timer) {
  if (Timer* t = Find(timer)) {
    ++t->generation;
    t->running = false;
  }
}

void Timers::Destroy(EI_Timer timer) { timers_.erase(timer); }

bool Timers::Running(EI_Timer timer) const {
  Timer* t = Find(timer);
  return t && t->running;
}

int32_t Timers::Period(EI_Timer timer) const {
  Timer* t = Find(timer);
  return t ? t->period : 0;
}

uint64_t Timers::FireCount(EI_Timer timer) const {
  Timer* t = Find(timer);
  return t ? t->fired : 0;
}

size_t Timers::RunningCount() const {
  size_t n = 0;
  for (auto& [h, t] : timers_) n += t->running ? 1 : 0;
  return n;
}

std::optional<uint64_t> Timers::NextDue() const {
  std::optional<uint64_t> next;
  for (auto& [h, t] : timers_)
    if (t->running && (!next || t->due < *next)) next = t->due;
  return next;
}

bool Timers::FireDue(uint64_t now) {
  EI_Timer handle = nullptr;
  std::shared_ptr<Timer> timer;
  for (auto& [h, t] : timers_) {
    if (!t->running || t->due > now) continue;
    if (!timer || t->due < timer->due || (t->due == timer->due && t->serial < timer->serial)) {
      handle = h;
      timer = t;
    }
  }
  if (!timer) return false;
  // The callback may stop, restart or destroy this timer; the shared pointer keeps the
  // record alive until we are done with it, and the generation tells us whether the
  // callback rescheduled it.
  const uint64_t generation = timer->generation;
  ++timer->fired;
  if (timer->proc) timer->proc(handle);
  // The timer is rescheduled only when the callback neither started, stopped nor destroyed it.
  // Take a period of 100, due at 1000 and fired at 1350: the next due time of 1100 is already
  // past, so it becomes 1450 instead of firing again and again to catch up.
  if (timer->generation == generation && timer->running && timers_.count(handle)) {
    timer->due += uint64_t(timer->period);
    if (timer->due <= now) timer->due = now + uint64_t(timer->period);
  }
  return true;
}

}  // namespace host
