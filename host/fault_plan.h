// Injected refusals: the host answers chosen callback selectors with a chosen code
// instead of doing what they ask, so tests can drive the plug-in's failure paths.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace host {

class FaultPlan {
 public:
  static constexpr int32_t kAlways = -1;

  // Refuses the selector with `code`: after letting `skip` calls through, for `times`
  // calls (kAlways: every call from then on). A new plan replaces the old one.
  void Refuse(uint32_t selector, int32_t code, int32_t times = kAlways, int32_t skip = 0);
  void Clear(uint32_t selector) { plans_.erase(selector); }
  void ClearAll() { plans_.clear(); }

  // Whether any refusal is planned: every callback asks, almost no run plans one, so
  // this is all a callback costs then.
  bool Armed() const { return !plans_.empty(); }
  // Called once per callback while armed: the code to refuse it with, if any.
  std::optional<int32_t> Take(uint32_t selector);

  // Makes every call of the EI_ export named `entry` throw inside the host, as a fault
  // of the host's own would; StopThrowing ends it.
  void ThrowFrom(const std::string& entry) { throwing_.insert(entry); }
  void StopThrowing() { throwing_.clear(); }
  bool ThrowsFrom(const char* entry) const { return !throwing_.empty() && throwing_.count(entry) != 0; }

 private:
  std::set<std::string, std::less<>> throwing_;
  struct Plan {
    int32_t code;
    int32_t times;
    int32_t skip;
  };
  std::map<uint32_t, Plan> plans_;
};

}  // namespace host
