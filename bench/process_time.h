// Whole jobs timed as a user runs them: a program run to its end, by its processor time.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/comparison_table.h"

namespace bench {

// User and system time of the program run to its end with its output thrown away;
// negative when it cannot be started or fails.
comparison::Clock::duration ProcessTime(const std::vector<std::string>& argv);

// kvhost running `scene` with its own preferences and temporary files in `folder`.
std::vector<std::string> KvhostRun(const std::string& folder, const std::string& scene);

// One run of each program per round of `state`; the table of whole jobs gets the
// medians as the row `row`, the first program as "kvhost", lua5.4 on `luaScript` as "lua".
void TimeJobAgainstLua(benchmark::State& state, const std::vector<std::string>& kvhostRun, const std::string& luaScript,
                       const std::string& row);

}  // namespace bench
