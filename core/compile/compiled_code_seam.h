// Where the instance commands reach compiled expressions: loading the compiler
// package, building or loading an instance's compiled expression, and releasing
// both. Kept in one place so the instance commands need not know how it is done.
#pragma once

#include "records/host_records.h"

struct PluginDataRec;

// Loads the compiler package into the plugin data.
void LoadCompilerPackage(PluginDataRec* theData);
// Unloads the compiler package and any built expression library of the plugin data.
void UnloadCompiledCode(PluginDataRec* theData);
// Unloads the instance's built expression library, if one is loaded; the compiler
// package stays.
void UnloadExpressionLibrary(PluginDataRec* theData);
// Builds the instance's compiled expression, or loads one built before. The stored
// Compile option stays as the user set it when no library comes of it (a build that
// failed, a folder refused): the run goes on interpreted, and a later one tries again.
void BuildOrLoadCompiledExpression(PluginInfoRec* theInfo);
