// Why the plug-in did not build an instance's expression at its last try, kept per
// instance for the host's report (the diagnostic line says the same as it happens).
#pragma once

struct PluginDataRec;

// Keeps `reason` for the instance of `data`; an empty reason forgets the last one.
void NoteBuildRefusal(const PluginDataRec* data, const char* reason);
// The reason kept for the instance of `data`; empty when there is none.
const char* BuildRefusal(const PluginDataRec* data);
// Forgets the instance of `data` (it ends).
void ForgetBuildRefusal(const PluginDataRec* data);
