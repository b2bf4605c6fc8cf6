#include "core/compiled_code_seam.h"

#include "core/plugin_data.h"

// Filled later by the compiled-expressions work (LoadCompiler).
void LoadCompilerPackage(PluginDataRec*) {}

// Filled later by the compiled-expressions work (UnloadCompiler).
void UnloadCompiledCode(PluginDataRec*) {}

// Filled later by the compiled-expressions work (UnloadDLL).
void UnloadExpressionLibrary(PluginDataRec*) {}

// Filled later by the compiled-expressions work (translateToCpp(theInfo, false)).
void BuildOrLoadCompiledExpression(PluginInfoRec*) {}
