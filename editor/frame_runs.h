// Runs, syntax check and compile from the editor, and the error display.
#pragma once

#include <cstdint>
#include <functional>

#include "records/host_records.h"

struct PluginDataRec;
class wxFont;

// Beeps, selects the offending text and shows the last error modally under title;
// then clears it.
void wxDisplayLastError(PluginDataRec* theData, const char* title);

// One "Update Project" run over the scene's frames; with link, every channel name of
// the text is linked first.
void wxExecuteExpression(PluginInfoRec* permanentInfo, bool link);

// The most runs one command makes while each run links a channel name for the next.
constexpr int32_t kMaxLinkingRuns = 1000;

// Runs pass, and again while it fails only because it linked a channel name for the
// next run (error 34). Stops when a run linked nothing new, since the next would fail
// the same way, and after kMaxLinkingRuns. beforeRepeat runs before every repeat.
int32_t RunWhileLinking(PluginInfoRec* permanentInfo, const std::function<int32_t()>& pass,
                        const std::function<void()>& beforeRepeat);
