// The instance's own scene object and the host's renderer, as the host reports them.
#pragma once

#include "records/control_data.h"
#include "records/host_records.h"

// True when the host's creator code ("CREA") says that the plug-in runs inside the
// host's renderer.
bool _IsCamera(PluginInfoRec* theInfo);
// The plug-in's own object ("UOBJ" index 0); null in the renderer or when the host
// does not answer.
ObjectHandle GetMyHandle(PluginInfoRec* theInfo);
// Stores the own object's name and handle in the plugin data.
void GetMyName(PluginInfoRec* theInfo);
// Scratch length-prefixed name of the own object.
unsigned char* GetMyNameP(PluginInfoRec* theInfo);
// Asks the host to rebuild the plug-in's model ("RSET").
void SendModelReset(PluginInfoRec* theInfo);
// Clears the cached object handle of every source record.
void ClearObjects(ControlDataRec* theControl);
