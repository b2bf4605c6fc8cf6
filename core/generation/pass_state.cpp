#include "core/generation/pass_state.h"

#include <unordered_map>

struct KeptPassState {
  std::unique_ptr<PassState> state;
  bool held = false;
  bool forgetWhenReleased = false;
};

namespace {

using Kept = KeptPassState;

// By instance. A node keeps its place while others come and go, and a held state is
// never erased, so a hold's pointer stays good.
std::unordered_map<const PluginInfoRec*, Kept> g_kept;

// The entry found last: a host playing a scene asks one instance pass after pass,
// and the map's look-up (a division by its bucket count) cost more than the rest of
// a hold. Every erasure goes through Erase, which forgets it.
const PluginInfoRec* g_lastInstance = nullptr;
Kept* g_lastKept = nullptr;

Kept& KeptFor(const PluginInfoRec* instance) {
  if (g_lastKept == nullptr || g_lastInstance != instance) {
    g_lastKept = &g_kept[instance];
    g_lastInstance = instance;
  }
  return *g_lastKept;
}

void Erase(std::unordered_map<const PluginInfoRec*, Kept>::iterator it) {
  if (&it->second == g_lastKept) {
    g_lastKept = nullptr;
    g_lastInstance = nullptr;
  }
  g_kept.erase(it);
}

std::unique_ptr<PassState> NewPassState() {
  auto s = std::make_unique<PassState>();
  s->state.CalcData = &s->calcdata;
  return s;
}

// Erases a kept state now, or marks it to go when its pass ends.
void Forget(std::unordered_map<const PluginInfoRec*, Kept>::iterator it) {
  if (it->second.held) {
    it->second.forgetWhenReleased = true;
    return;
  }
  Erase(it);
}

}  // namespace

PassStateHold::PassStateHold() : own_(NewPassState()) { held_ = own_.get(); }

PassStateHold::PassStateHold(const PluginInfoRec* instance) {
  if (instance != nullptr) {
    Kept& kept = KeptFor(instance);
    if (!kept.held) {
      if (!kept.state) kept.state = NewPassState();
      kept.held = true;
      instance_ = instance;
      kept_ = &kept;
      held_ = kept.state.get();
      return;
    }
  }
  own_ = NewPassState();
  held_ = own_.get();
}

// A held state is never erased, so the hold's entry is still there.
PassStateHold::~PassStateHold() {
  if (kept_ == nullptr) return;
  kept_->held = false;
  if (discard_ || kept_->forgetWhenReleased) Erase(g_kept.find(instance_));
}

void ForgetPassStateOf(const PluginInfoRec* instance) {
  if (const auto it = g_kept.find(instance); it != g_kept.end()) Forget(it);
}

void ForgetKeptPassState() {
  for (auto it = g_kept.begin(); it != g_kept.end();) Forget(it++);
}
