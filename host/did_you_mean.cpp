#include "host/did_you_mean.h"

#include <algorithm>
#include <vector>

namespace host {

size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table suffice: a swap looks two rows back.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

namespace {

// Short names are near only by one slip; a longer one may take more before the match
// stops meaning anything.
size_t Allowed(std::string_view given) {
  if (given.size() >= 9) return 3;
  if (given.size() >= 5) return 2;
  return 1;
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view given, std::span<const std::string> candidates) {
  std::vector<std::string> nearest;
  if (given.empty()) return nearest;
  const size_t allowed = Allowed(given);
  size_t best = allowed + 1;
  for (const std::string& c : candidates) {
    if (c == given) return {};
    // Names far apart in length cannot be near.
    const size_t gap = c.size() > given.size() ? c.size() - given.size() : given.size() - c.size();
    if (gap > allowed) continue;
    const size_t d = EditDistance(given, c);
    if (d > allowed) continue;
    if (d < best) {
      best = d;
      nearest.assign(1, c);
    } else if (d == best && std::find(nearest.begin(), nearest.end(), c) == nearest.end()) {
      nearest.push_back(c);
    }
  }
  return nearest;
}

std::string DidYouMean(const std::vector<std::string>& names, std::string_view prefix) {
  if (names.empty()) return {};
  std::string text = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += prefix;
    text += names[i];
  }
  return text + "?)";
}

}  // namespace host
