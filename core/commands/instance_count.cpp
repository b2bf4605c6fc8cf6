/*
 * Keeps a module-wide, duplicate-free list of the permanent record copies of counted instances,
 * and copies its length into kvmaincount after every change.
 */
#include "core/commands/instance_count.h"

#include <algorithm>
#include <vector>

#include "core/base/module_state.h"

namespace {

std::vector<const PluginInfoRec*>& Counted() {
  static std::vector<const PluginInfoRec*> counted;
  return counted;
}

}  // namespace

void CountInstance(const PluginInfoRec* permanent) {
  if (permanent == nullptr) return;
  auto& counted = Counted();
  // A repeated count of the same instance is ignored, so one "FINI" always balances it.
  if (std::find(counted.begin(), counted.end(), permanent) != counted.end()) return;
  counted.push_back(permanent);
  kvmaincount = int32_t(counted.size());
}

bool UncountInstance(const PluginInfoRec* permanent) {
  auto& counted = Counted();
  const auto it = std::find(counted.begin(), counted.end(), permanent);
  // A null pointer is never stored, so this returns false for null whether or not the search found
  // anything.
  if (permanent == nullptr || it == counted.end()) return false;
  counted.erase(it);
  kvmaincount = int32_t(counted.size());
  return true;
}

void ForgetCountedInstances() {
  Counted().clear();
  kvmaincount = 0;
}
