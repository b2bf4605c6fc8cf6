// Linking of channel names: making the dotted names an expression uses into source
// records (buffered sources, see source_buffer.h) so the next run binds them.
#pragma once

#include "records/control_data.h"
#include "records/host_records.h"

struct PluginDataRec;
struct CalculatorDataRec;

// Links every dotted name of the expression text outside comments and string
// literals: a name that resolves to a scene channel becomes a source; a name on the
// plug-in's own object that does not resolve creates a custom channel there first
// (a vector when the name ends in a one-character member, else a number). Stops at
// the first name it cannot link, with the error (its offsets on that name) in the
// instance's record and shown titled "Autolink Error"; false then. *theControlP and
// *theDataP follow the blocks when a custom channel moves them.
bool autolink(PluginInfoRec* theInfo, ControlDataRec** theControlP, PluginDataRec** theDataP);

// Links one dotted name that a run met unresolved, for the next run: resolved in the
// scene it becomes a source named without a final one-character member; on the
// plug-in's own object it becomes a vector custom channel and its source. A failed
// scene lookup leaves its error (36 to 38) in the instance's record. True when a
// custom channel was made, which may have moved the control data and the plugin
// data.
bool LinkChannelForNextRun(CalculatorDataRec* run, const char* name);
