// The module-wide state: one copy per loaded plug-in, shared by all its instances.
#pragma once

#include <cstdint>

// Marker words: both hold their marker values while the module state is set up.
extern uint32_t globalValidation1;
extern uint32_t globalValidation2;
constexpr uint32_t kGlobalValidation1 = 0x4B56494Eu;  // "KVIN"
constexpr uint32_t kGlobalValidation2 = 0x49544F4Bu;  // "ITOK"

extern int32_t kvmaincount;           // live plug-in instances (kept by core/instance_count)
extern bool global_LazyObjectCache;   // module-wide lazy object cache option
extern bool global_IsCamera;          // the host is its renderer (set by "INIT")
extern void* EIUinstance;             // the plug-in module's own handle, set at load

// global_IsCamera, for code that reads it through a function (the editor module).
bool HostIsRenderer();
