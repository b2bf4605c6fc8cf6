/*
 * Forwards the core's compiled-code calls to the compiler package; the build-or-load call discards
 * translateToCpp's result, so the Compile option alone records success.
 */
#include "core/compiled_code_seam.h"

#include "compiler/compiler_package.h"
#include "compiler/expression_library.h"
#include "compiler/translator.h"
#include "core/plugin_data.h"

void LoadCompilerPackage(PluginDataRec* theData) { LoadCompiler(theData); }

void UnloadCompiledCode(PluginDataRec* theData) { UnloadCompiler(theData); }

void UnloadExpressionLibrary(PluginDataRec* theData) { UnloadDLL(theData); }

void BuildOrLoadCompiledExpression(PluginInfoRec* theInfo) { translateToCpp(theInfo, false); }
