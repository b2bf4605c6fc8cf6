// Host memory: every block that lives beyond one call comes from the host through
// its "MMAL" and "MFRE" selectors.
#pragma once

#include <cstdint>

#include "records/host_records.h"

// Does nothing when *theResult is already non-zero; otherwise asks the host for a new
// block (*thePtr null) or a resize of *thePtr, and stores the host's answer in
// *theResult and its block in *thePtr. The result word is sticky: a chain of calls
// can be tested once at its end.
void EIPluginMalloc(PluginInfoRec* theInfo, int32_t* theResult, uint32_t theSize, void** thePtr);
// Does nothing (0) when *theResult is already non-zero; otherwise asks the host to
// free the block and stores and returns its answer.
int32_t EIPluginFree(PluginInfoRec* theInfo, int32_t* theResult, void* thePtr);

// A new block, or null after a beep and a diagnostic line.
void* EImalloc(PluginInfoRec* theInfo, uint32_t size);
// Resizes oldP. When the host refuses, a new block takes a copy of the old content (no
// more than the old block held) and the old block is freed. Returns the block, which
// is null (and oldP gone) only when no memory could be had at all.
void* EIrealloc(PluginInfoRec* theInfo, void* oldP, uint32_t size);
// Frees a block; null is ignored; a refusal beeps and writes a diagnostic line.
void EIfree(PluginInfoRec* theInfo, void* p);

// A block that is never resized, given back with EIfreeFixed: the host is asked and
// told exactly as for any block, failures are reported the same, but its size is not
// kept (only a refused resize reads it). A pass takes one for its source values and
// gives it back before it returns: keeping its size cost more than the block's clear.
void* EImallocFixed(PluginInfoRec* theInfo, uint32_t size);
void EIfreeFixed(PluginInfoRec* theInfo, void* p);
