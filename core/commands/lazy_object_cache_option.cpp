// The lazy object cache option: module-wide, so it lives here beside the module's
// state rather than with the stateless option bits that the editor module compiles too.
#include "core/control_data/control_data_options.h"
#include "core/base/module_state.h"

void Options_SetLazyObjectCache(ControlDataRec* theControl, bool yes) {
  global_LazyObjectCache = yes;
  set_bit(&theControl->options, kOptionLazyObjectCacheOff, !yes);
}

bool Options_GetLazyObjectCache(ControlDataRec* theControl) {
  set_bit(&theControl->options, kOptionLazyObjectCacheOff, !global_LazyObjectCache);
  return global_LazyObjectCache;
}

bool Options_GetLazyObjectCache_real(ControlDataRec* theControl) {
  return !get_bit(theControl->options, kOptionLazyObjectCacheOff);
}
