// EI_ timers, kept by the host's Timers and fired on the host's thread.
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/host.h"

using host::Host;

// Answers null when no Host is current, so a timer can only be made while a host runs; otherwise
// the host's timers() make it.
EI_Timer EI_MakeTimer() {
  return host::Firewall("EI_MakeTimer", EI_Timer{}, [&]() -> EI_Timer {
    Host* h = Host::Current();
    return h ? h->timers().Make() : nullptr;
  });
}

// Like every setter here, this does nothing at all when no Host is current.
void EI_SetTimerFunction(EI_Timer timer, EI_TimerProc proc) {
  host::Firewall("EI_SetTimerFunction", [&] {
    if (Host* h = Host::Current()) h->timers().SetFunction(timer, proc);
  });
}

void EI_SetTimerExtraData(EI_Timer timer, void* data) {
  host::Firewall("EI_SetTimerExtraData", [&] {
    if (Host* h = Host::Current()) h->timers().SetExtraData(timer, data);
  });
}

// Answers null both when no Host is current and whenever timers().ExtraData does, so a null answer
// cannot tell these cases apart.
void* EI_GetTimerExtraData(EI_Timer timer) {
  return host::Firewall("EI_GetTimerExtraData", static_cast<void*>(nullptr), [&]() -> void* {
    Host* h = Host::Current();
    return h ? h->timers().ExtraData(timer) : nullptr;
  });
}

// Start receives h->Now(), read at the moment of this call, together with the period in
// milliseconds.
void EI_StartPeriodicTimer(EI_Timer timer, int32_t milliseconds) {
  host::Firewall("EI_StartPeriodicTimer", [&] {
    if (Host* h = Host::Current()) h->timers().Start(timer, milliseconds, h->Now());
  });
}

void EI_StopTimer(EI_Timer timer) {
  host::Firewall("EI_StopTimer", [&] {
    if (Host* h = Host::Current()) h->timers().Stop(timer);
  });
}

// Reaches timers().Destroy only while a Host is current; with none, the timer is left as it was.
void EI_DestroyTimer(EI_Timer timer) {
  host::Firewall("EI_DestroyTimer", [&] {
    if (Host* h = Host::Current()) h->timers().Destroy(timer);
  });
}

// Each export's signature must match its ei_fn type exactly, or the build stops here.
static_assert(std::is_same_v<decltype(&EI_MakeTimer), ei_fn::MakeTimer>);
static_assert(std::is_same_v<decltype(&EI_SetTimerFunction), ei_fn::SetTimerFunction>);
static_assert(std::is_same_v<decltype(&EI_SetTimerExtraData), ei_fn::SetTimerExtraData>);
static_assert(std::is_same_v<decltype(&EI_GetTimerExtraData), ei_fn::GetTimerExtraData>);
static_assert(std::is_same_v<decltype(&EI_StartPeriodicTimer), ei_fn::StartPeriodicTimer>);
static_assert(std::is_same_v<decltype(&EI_StopTimer), ei_fn::StopTimer>);
static_assert(std::is_same_v<decltype(&EI_DestroyTimer), ei_fn::DestroyTimer>);
