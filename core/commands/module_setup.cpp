/*
 * Builds the module-wide state once, keyed on two marker globals, and tears it down again.
 * InitGlobals runs the set-up only while the markers differ from their constants, then writes
 * them. TeardownModule frees the object cache, the kept pass state and both symbol tables, then
 * zeroes the markers, so the next InitGlobals call builds everything again.
 */
#include "core/commands/module_setup.h"

#include "core/generation/engine_link.h"
#include "core/commands/instance_count.h"
#include "core/scene/instance_registry.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/generation/object_creation.h"
#include "core/generation/pass_state.h"
#include "engine/symbol_tables.h"

namespace {

bool MarkersSet() {
  return globalValidation1 == kGlobalValidation1 && globalValidation2 == kGlobalValidation2;
}

}  // namespace

bool InitGlobals(bool initFlag) {
  // Any other marker value, including the zeros TeardownModule leaves, counts as not set up.
  const bool setUp = !MarkersSet();
  if (setUp) {
    ForgetKeptPassState();
    ForgetCountedInstances();
    ResetObjectCache();
    initSystemVars();
    registerObjectCreationBuiltins();
    InstallEngineCoreLink();
    initUserVars();
    // The plug-in is never unloaded (it is linked to stay resident), so its code needs
    // no lock here.
    global_LazyObjectCache = true;
    Init_RegisterKV();
  }
  if (initFlag || setUp) {
    globalValidation1 = kGlobalValidation1;
    globalValidation2 = kGlobalValidation2;
  }
  return setUp;
}

void TeardownModule(PluginInfoRec* theInfo) {
  FreeObjectCache(theInfo);
  ForgetKeptPassState();
  freeSystemVars();
  freeUserVars();
  globalValidation1 = 0;
  globalValidation2 = 0;
}
