// How many values and operators an evaluation's stacks hold: the evaluation state and
// the register files of number code that stand in for its value stack are sized by it.
#pragma once

constexpr int kStackDepth = 64;
