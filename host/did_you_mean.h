// "Did you mean": the known name nearest to a mistyped one, by edit distance.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Insertions, deletions, substitutions and swaps of two neighbours, one each.
size_t EditDistance(std::string_view a, std::string_view b);

// The candidates nearest to `given` that lie within a small distance (one edit for
// short names, two from five characters, three from nine), equally near ones in the
// order given and each once; none when `given` is itself a candidate.
std::vector<std::string> NearestNames(std::string_view given, std::span<const std::string> candidates);

// " (did you mean X?)", " (did you mean X or Y?)", or empty when there is none.
std::string DidYouMean(const std::vector<std::string>& names, std::string_view prefix = "");

}  // namespace host
