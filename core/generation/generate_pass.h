// One generation pass: binds the instance's sources, then reads, evaluates and
// writes back frame by frame. The "GENM" handler, the update timer and the
// editor's runs all go through it.
#pragma once

#include <cstdint>

#include "records/host_records.h"

// Results of a pass besides 0 (clean) and 1 (no memory for the source values).
constexpr int32_t kPassFailed = 1000;       // details in lastCalculatorError
constexpr int32_t kPassInterrupted = 1001;  // the user pressed Escape

// Evaluates the frames startFrame to endFrame (counted from 1; pass frame F is the
// stored frame F - 1) that the stored range and every-n-th-frame value select,
// plus one frame more when the editor is closed. syntaxCheck keeps the pass from
// generating geometry.
int32_t DoGenerate_(PluginInfoRec* theInfo, int32_t startFrame, int32_t endFrame, bool syntaxCheck);
