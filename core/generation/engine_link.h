// The core's side of the engine's link to it (engine/core_link.h).
#pragma once

// Installs the strict-syntax option, the linking of unknown channel names during
// runs and the value conversion for the set-up phase's keys. Module set-up calls it.
void InstallEngineCoreLink();
