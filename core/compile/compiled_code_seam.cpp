/*
 * Forwards the commands' compile steps to the compiler package, the expression library loader and
 * the translator.
 */
#include "core/compile/compiled_code_seam.h"

#include "core/compile/compiler_package.h"
#include "core/compile/expression_library.h"
#include "core/compile/translator.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"

void LoadCompilerPackage(PluginDataRec* theData) { LoadCompiler(theData); }

void UnloadCompiledCode(PluginDataRec* theData) { UnloadCompiler(theData); }

void UnloadExpressionLibrary(PluginDataRec* theData) { UnloadDLL(theData); }

void BuildOrLoadCompiledExpression(PluginInfoRec* theInfo) {
  auto* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  const bool compile = Options_GetCompile(control);
  // When translation fails, the compile option read before the call is written back, undoing any
  // change translateToCpp made to it.
  if (!translateToCpp(theInfo, false)) Options_SetCompile(control, compile);
}
