/*
 * Defines the module-wide globals: the markers and count start at zero, and the lazy object cache
 * option starts on.
 */
#include "core/base/module_state.h"

uint32_t globalValidation1 = 0;
uint32_t globalValidation2 = 0;
int32_t kvmaincount = 0;
bool global_LazyObjectCache = true;
bool global_IsCamera = false;
void* EIUinstance = nullptr;

bool HostIsRenderer() { return global_IsCamera; }
