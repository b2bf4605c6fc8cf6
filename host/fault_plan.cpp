/*
 * Keeps one plan per selector: Refuse replaces it or, for zero times, drops it; Take spends skips
 * before giving out codes.
 */
#include "host/fault_plan.h"

namespace host {

void FaultPlan::Refuse(uint32_t selector, int32_t code, int32_t times, int32_t skip) {
  if (times == 0) {
    plans_.erase(selector);
    return;
  }
  plans_[selector] = Plan{code, times, skip < 0 ? 0 : skip};
}

std::optional<int32_t> FaultPlan::Take(uint32_t selector) {
  auto it = plans_.find(selector);
  if (it == plans_.end()) return std::nullopt;
  Plan& plan = it->second;
  if (plan.skip > 0) {
    --plan.skip;
    return std::nullopt;
  }
  const int32_t code = plan.code;
  // The last counted refusal erases the plan; kAlways plans stay.
  if (plan.times != kAlways && --plan.times <= 0) plans_.erase(it);
  return code;
}

}  // namespace host
