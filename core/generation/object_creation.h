// The built-ins that add objects to the host's scene (crosses, box effectors, joints,
// bones, cameras, lights, illuminators) and the two that open and close a frame's
// set-up phase. They live in the core because they talk to the host and the object
// cache; module set-up registers them into the engine's system table.
#pragma once

#include <cstdint>
#include <span>

#include "records/host_records.h"
#include "engine/builtins/builtin_entry.h"
#include "records/kv_types.h"

class value;
class calcDataRec;

// Channel references (channel number times 10) the created objects are keyed on.
enum : int32_t {
  kRefPosition = 1010,
  kRefReference = 1100,  // target point; second end of a tube light
  kRefRoll = 1110,
  kRefRotationX = 1120,
  kRefRotationY = 1130,
  kRefRotationZ = 1140,
  kRefBoneLength = 2010,
};

// Asks the host to create one object ("AOBJ"); its handle, or null when none.
ObjectHandle create_basic_object(PluginInfoRec* theInfo, ObjectHandle parent, const unsigned char* name,
                                 uint32_t type, DCoordinate worldSize, DCoordinate parentOffset,
                                 DCoordinate parentRotation);
// Keys a vector ("CORD") or a number ("REAL") on the object's channel ("SCHK").
int32_t setObjectChannel(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference, DCoordinate v);
int32_t setObjectChannel(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference, double d);
// Deletes frame 0 of the object's channel ("DCHF").
int32_t clearObjectFrame(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference);

// The built-in handlers: args[0] receives 1 when an object was made, 0 otherwise.
bool create_cross(value* args, int32_t argc, calcDataRec* data);
bool create_box(value* args, int32_t argc, calcDataRec* data);
bool create_joint(value* args, int32_t argc, calcDataRec* data);
bool create_bone(value* args, int32_t argc, calcDataRec* data);
bool create_camera(value* args, int32_t argc, calcDataRec* data);
bool create_cameralight(value* args, int32_t argc, calcDataRec* data);
bool create_parallellight(value* args, int32_t argc, calcDataRec* data);
bool create_radiallight(value* args, int32_t argc, calcDataRec* data);
bool create_ambientlight(value* args, int32_t argc, calcDataRec* data);
bool create_spotlight(value* args, int32_t argc, calcDataRec* data);
bool create_tubelight(value* args, int32_t argc, calcDataRec* data);
bool create_radialdomeilluminator(value* args, int32_t argc, calcDataRec* data);
bool create_radialboxilluminator(value* args, int32_t argc, calcDataRec* data);
bool begin_setup(value* args, int32_t argc, calcDataRec* data);
bool end_setup(value* args, int32_t argc, calcDataRec* data);

// Enters the fifteen built-ins into the system symbol table.
void registerObjectCreationBuiltins();
// The built-ins registerObjectCreationBuiltins enters, in its order.
std::span<const BuiltinEntry> objectCreationEntries();
