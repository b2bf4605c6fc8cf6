// Finding scene objects and channels by name. Objects are found through the object
// cache when it is filled, otherwise by walking the host's object list: index 0 is
// the plug-in's own object, the scene objects are 1, 2, 3, ... and the first index
// the host answers with an empty name ends the list. Names are length-prefixed.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct ChannelRec;

// Asks the host for the object at `index` into *rec (name cleared, handle preset
// null): "KOBJ", or inside the renderer "UOBJ" first and "KOBJ" when the host does
// not know that selector. Returns the host's answer.
int32_t GetObjectInfo(PluginInfoRec* theInfo, int32_t index, HostObjectInfoRec* rec);

// The first multiple of 100, from 100 up, at whose index the host reports no object.
int32_t CountObjects(PluginInfoRec* theInfo);

// The host's first object of that name (compared as object names); null when none.
ObjectHandle FindObject(PluginInfoRec* theInfo, const unsigned char* name);
// The cached object with that parent and name; null when none. Reads the cache only.
ObjectHandle FindObjectByParentAndName(PluginInfoRec* theInfo, ObjectHandle parent,
                                       const unsigned char* name);
// The (k+1)-th object of that name in the host's order; null when fewer exist.
ObjectHandle FindObjectNum(PluginInfoRec* theInfo, const unsigned char* name, int32_t k);

// The channel's data type code ("GCHI"), 0 when the host has no such channel.
uint32_t GetChannelType(PluginInfoRec* theInfo, ObjectHandle object, int32_t channelNumber);

// Resolves a variable name to a scene object and channel: fills the record's
// objectname and chanID.channelnum (its variable name and object handle are not
// touched). On failure the instance's last error holds 36, 37 or 38 and its text.
bool FindChannelByName(PluginInfoRec* theInfo, const unsigned char* variableName, ChannelRec* rec);

// True when the parent chain that starts at channel reference `parentRef` holds the
// last `levels` parent segments of `path` (innermost first), skipping host groups
// the path may leave out. A chain that comes back to a group already visited fails.
bool CheckParents(PluginInfoRec* theInfo, ObjectHandle object, int32_t parentRef,
                  const unsigned char* path, int32_t levels);

// Bit 0 of the channel's flags: the channel can take keys.
inline bool IsAnimatable(PluginInfoRec*, const HostGetChannelInfoRec* info) { return (info->theChannelFlag & 1) != 0; }
