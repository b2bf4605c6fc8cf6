// The callbacks a generation pass puts into its CalculatorDataRec, through which
// the interpreter and built expression libraries reach the host: channel values at
// other frames, errors, absolute positions, and the geometry of the plug-in's model.
#pragma once

#include <cstdint>

#include "records/calculator_data.h"

struct PluginInfoRec;

extern "C" {
// The value of v's channel variable at a frame (counted from 0), by its kind.
void IndexedVariableCallback(PluginInfoRec* theInfo, value* v, int32_t frame);
// Keeps the record as the instance's last error and stamps it with the tick count.
void ErrorCallback(PluginInfoRec* theInfo, ExpressionErrorRec* err);
// One facet of 3 or 4 vertices, placed by the model's matrices.
void AddFacetCallback(PluginInfoRec* theInfo, addFacetRec* facet);
// Positions a child group of the plug-in's object (action 0).
void ChildModifierCallback(PluginInfoRec* theInfo, childModifierRec* child);
// The glyph of a character from the font resource file, as facets.
void AddCharacterCallback(addCharacterRec* character);
// An object's world position at a frame.
void AbsPositionCallback(absPositionRec* request);
// A polyline: one vertex per point and a two-vertex facet per segment.
void AddLineCallback(PluginInfoRec* theInfo, addLineRec* line);
}
