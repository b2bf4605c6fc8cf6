/*
 * Holds the single definition of the set-up phase flag, shared program-wide.
 */
#include "engine/setup_phase.h"

bool global_setup_phase = false;
