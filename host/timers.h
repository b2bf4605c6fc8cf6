// Host timers. They fire only on the host's thread, when the host runs them: a test
// advances the virtual clock, kvhost waits in real time. A timer may be stopped,
// restarted or destroyed from inside its own callback.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "records/ei_api.h"

namespace host {

class Timers {
 public:
  EI_Timer Make();
  bool Valid(EI_Timer timer) const { return timers_.count(timer) != 0; }
  void SetFunction(EI_Timer timer, EI_TimerProc proc);
  void SetExtraData(EI_Timer timer, void* data);
  void* ExtraData(EI_Timer timer) const;
  // Fires every `milliseconds` from `now` on; a period below 1 stops the timer.
  void Start(EI_Timer timer, int32_t milliseconds, uint64_t now);
  void Stop(EI_Timer timer);
  void Destroy(EI_Timer timer);
  void DestroyAll() { timers_.clear(); }

  bool Running(EI_Timer timer) const;
  int32_t Period(EI_Timer timer) const;
  uint64_t FireCount(EI_Timer timer) const;
  size_t Count() const { return timers_.size(); }
  size_t RunningCount() const;

  // The earliest time at which a running timer is due.
  std::optional<uint64_t> NextDue() const;
  // Fires the earliest running timer due at or before `now` (the one made first on a
  // tie) and schedules its next run; false when none is due.
  bool FireDue(uint64_t now);

 private:
  struct Timer {
    EI_TimerProc proc = nullptr;
    void* extra = nullptr;
    int32_t period = 0;
    uint64_t due = 0;
    bool running = false;
    uint64_t serial = 0;      // order of making
    uint64_t generation = 0;  // bumped by every start and stop
    uint64_t fired = 0;
  };
  Timer* Find(EI_Timer timer) const;

  std::map<EI_Timer, std::shared_ptr<Timer>> timers_;
  uint64_t nextSerial_ = 1;
};

}  // namespace host
