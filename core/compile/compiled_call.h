// The seam to built expression libraries: a pass calls the library loaded for the
// instance instead of the interpreter.
#pragma once

struct PluginDataRec;
struct CalculatorDataRec;

// Runs the loaded library for the record's frame; false when none is loaded or it
// reported an error.
bool CallDLL(PluginDataRec* theData, CalculatorDataRec* calcData);
