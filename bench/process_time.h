// Whole jobs timed as a user runs them: a program run to its end, by its processor time.
#pragma once

#include <string>
#include <vector>

#include "bench/comparison_table.h"

namespace bench {

// User and system time of the program run to its end with its output thrown away;
// negative when it cannot be started or fails.
comparison::Clock::duration ProcessTime(const std::vector<std::string>& argv);

}  // namespace bench
