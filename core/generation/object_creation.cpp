/*
 * Adds objects to the host's scene for the create built-ins, and opens and closes the set-up phase
 * for begin_setup and end_setup. Each create handler hands CreateObject a CreateKind: the host
 * object type, its exact argument count, and which world size and channels to send. CreateObject
 * checks the arguments and leaves alone an object already found under the same parent and name.
 * Otherwise it has create_basic_object send an "AOBJ" record, keys the new object's channels
 * through setObjectChannel and SendKey ("SCHK"), and enters the object into the object cache.
 */
#include "core/generation/object_creation.h"

#include <cstdio>
#include <cstring>

#include "core/scene/channel_values.h"
#include "core/host_link/host_call.h"
#include "core/scene/object_cache.h"
#include "core/scene/scene_lookup.h"
#include "core/strings/pstrings.h"
#include "engine/call_rule.h"
#include "engine/eval_state.h"
#include "engine/expression_error.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"
#include "engine/value.h"

namespace {

constexpr DCoordinate kNullVec = {0, 0, 0};
constexpr DCoordinate kOneVec = {1, 1, 1};

// Host record values the creation always sends.
constexpr int32_t kObjectFlag = 3;
constexpr int32_t kObjectHierarchy = 0;
constexpr int32_t kRotationOrder = 5;
constexpr int32_t kKeyPart = 10;
constexpr uint32_t kKeySubPart = fourcc("CPAL");
constexpr int32_t kKeyIndex = 1;

// The longest object name the host and the cache keep.
constexpr uint32_t kObjectNameLength = 31;

// What one create built-in sends besides its position.
enum class WorldSize { Zero, Argument5, BoneLength };
// Rotation keys args[4] as the three rotation angles; Bone does that and keys args[5] as the bone
// length; Camera keys args[5] as roll and args[4] as the reference; Reference keys args[4] as the
// reference alone.
enum class Keys { None, Rotation, Bone, Camera, Reference };

// One create built-in's recipe; args[0] is the result slot, args[1] the name, args[2] the parent's
// name and args[3] the position, and the kind decides what args[4] and args[5] mean.
struct CreateKind {
  uint32_t type;
  // The last argument index, not counting args[0]; e.g. create_box with 5 uses args[1] through
  // args[5].
  int32_t argc;
  WorldSize worldSize;
  Keys keys;
};

// Null when the evaluation state has no calculator record.
PluginInfoRec* RunInfo(calcDataRec* data) {
  return data != nullptr && data->CalcData != nullptr ? data->CalcData->theInfo : nullptr;
}

// Sets var to null before storing the number, so the slot carries the result alone.
void StoreResult(value& slot, double result) {
  slot.var = nullptr;
  slot.setFloat(result);
}

// Each angle goes as a number key on its own channel, in x, y, z order.
void KeyRotation(PluginInfoRec* theInfo, ObjectHandle object, DCoordinate rotation) {
  setObjectChannel(theInfo, object, kRefRotationX, rotation.x);
  setObjectChannel(theInfo, object, kRefRotationY, rotation.y);
  setObjectChannel(theInfo, object, kRefRotationZ, rotation.z);
}

// The two names must be texts, the rest vectors (a number reads as (number, 0, 0)), but
// a bone's length and a camera's roll, which are numbers: an argument of another kind
// holds no such field, only what its slot held before.
bool ArgumentsHoldTheirKinds(const value* args, int32_t argc, calcDataRec* data, const CreateKind& kind) {
  // Only args[1] and args[2] are names, and the loop stops at the first one that is not text.
  for (int32_t i = 1; i <= 2 && i <= argc; ++i) {
    const value& name = args[i];
    if (name.isString()) continue;
    if (name.isNone()) return numberArgument(data, name);  // error 49, as for any empty argument
    error(data, uint32_t(name.pos), uint32_t(name.posEnd), error_text::kNameNotText, ErrorId::BuiltinOwnText);
    return false;
  }
  // Argument 5 is a number only for a bone (its length) and a camera (its roll); for a box or
  // joint it is the world-size vector. E.g. create_bone checks args[3] and args[4] as vectors and
  // args[5] as a number.
  const bool lastIsNumber = kind.worldSize == WorldSize::BoneLength || kind.keys == Keys::Camera;
  for (int32_t i = 3; i <= argc; ++i) {
    const bool holds = i == 5 && lastIsNumber ? numberArgument(data, args[i]) : numberOrVectorArgument(data, args[i]);
    if (!holds) return false;
  }
  return true;
}

bool CreateObject(value* args, int32_t argc, calcDataRec* data, const CreateKind& kind) {
  // The count error is placed on args[0]'s span, the call itself, and names the count this kind
  // takes.
  if (argc != kind.argc) {
    char message[64];
    std::snprintf(message, sizeof message, error_text::kTakesArguments, int(kind.argc));
    error(data, uint32_t(args[0].pos), uint32_t(args[0].posEnd), message, ErrorId::ArgumentCount);
    return false;
  }
  if (!ArgumentsHoldTheirKinds(args, argc, data, kind)) return false;
  // An unnamed object could never be found again: every later run would make
  // another one.
  if (args[1].getString()[0] == 0) {
    error(data, uint32_t(args[1].pos), uint32_t(args[1].posEnd), error_text::kEmptyObjectName,
          ErrorId::BuiltinOwnText);
    return false;
  }
  PluginInfoRec* theInfo = RunInfo(data);

  // The name is cut to what the host and the cache keep before it is looked for:
  // compared uncut, a longer name would never match its cached entry and a new
  // object would be made on every frame.
  unsigned char name[kObjectNameLength + 1];
  // kObjectNameLength is 31, so a 40-character name is looked for, created and cached under its
  // first 31 characters.
  PStrCpyMax(name, args[1].getString(), kObjectNameLength);
  // A null handle means no parent; it goes to the host as the object's parent unchanged.
  const ObjectHandle parent = FindObject(theInfo, args[2].getString());
  // An object already there under this parent and name is left as it is and the result is 0, so
  // repeated runs do not make it again.
  if (FindObjectByParentAndName(theInfo, parent, name) != nullptr) {
    StoreResult(args[0], 0);
    return true;
  }

  const DCoordinate position = args[3].getVector();
  DCoordinate worldSize = kNullVec;
  switch (kind.worldSize) {
    case WorldSize::Zero: break;
    case WorldSize::Argument5: worldSize = args[5].getVector(); break;
    // A bone of length L is sent with world size (0, 0, -L); e.g. length 2 sends (0, 0, -2).
    case WorldSize::BoneLength: worldSize = {0, 0, -args[5].getFloat()}; break;
  }
  // The position travels as the parent offset only under a parent; without one, zero is sent and
  // the position is keyed on the position channel afterwards.
  const ObjectHandle object = create_basic_object(theInfo, parent, name, kind.type, worldSize,
                                                  parent != nullptr ? position : kNullVec, kNullVec);
  // A host that returns no object is not an evaluation error: the result is 0 and evaluation goes
  // on.
  StoreResult(args[0], object != nullptr ? 1 : 0);
  if (object == nullptr) return true;

  // With a parent the position travelled as the offset from it.
  if (parent == nullptr) setObjectChannel(theInfo, object, kRefPosition, position);
  switch (kind.keys) {
    case Keys::None: break;
    case Keys::Rotation: KeyRotation(theInfo, object, args[4].getVector()); break;
    case Keys::Bone:
      KeyRotation(theInfo, object, args[4].getVector());
      setObjectChannel(theInfo, object, kRefBoneLength, args[5].getFloat());
      // The length is keyed first and frame 0 of that same channel is deleted after, so the two
      // calls keep this order.
      clearObjectFrame(theInfo, object, kRefBoneLength);
      break;
    case Keys::Camera:
      setObjectChannel(theInfo, object, kRefRoll, args[5].getFloat());
      setObjectChannel(theInfo, object, kRefReference, args[4].getVector());
      break;
    case Keys::Reference: setObjectChannel(theInfo, object, kRefReference, args[4].getVector()); break;
  }

  // The zeroed entry gets the cut name, so the lookup by parent and name on the next run matches
  // it; parentKV is whatever FindParentKV returns for this object and parent.
  cachedObjectRec entry;
  std::memset(&entry, 0, sizeof entry);
  entry.type = kind.type;
  PStrCpy(entry.name, name);
  entry.namecount = CountCachedObjectName(name);
  entry.object = object;
  entry.parent = parent;
  entry.parentKV = FindParentKV(object, parent);
  InsertCachedObject(theInfo, entry);
  return true;
}

// Host records carry the channel reference in a pointer-sized field; e.g. kRefPosition 1010
// travels as the pointer value 1010.
ChannelReference Reference(int32_t reference) { return reinterpret_cast<ChannelReference>(intptr_t(reference)); }

// Sends one set-key record with the fixed key part, subpart and index, and returns the host call's
// result. hostData points at the caller's value; both setObjectChannel overloads pass the address
// of their own parameter, which lives until SendToHost returns.
int32_t SendKey(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference, uint32_t dataType, void* hostData) {
  HostSetChannelKeyRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.theChannelOwner = object;
  rec.theChannelReference = Reference(reference);
  rec.theChannelID = 0;
  rec.theDataType = dataType;
  rec.theData = hostData;
  rec.theKeyPart = kKeyPart;
  rec.theKeySubPart = int32_t(kKeySubPart);
  rec.theKeyIndex = kKeyIndex;
  return SendToHost(theInfo, fourcc("SCHK"), rec);
}

}  // namespace

// Local offset and rotation go as zero and parent scale as one. The name is cut to 31 characters,
// like the lookup's copy. The result is whatever theObject the host wrote back into the record,
// and null when it wrote nothing.
ObjectHandle create_basic_object(PluginInfoRec* theInfo, ObjectHandle parent, const unsigned char* name,
                                 uint32_t type, DCoordinate worldSize, DCoordinate parentOffset,
                                 DCoordinate parentRotation) {
  HostObjectCreateRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.theObject = nullptr;
  rec.theObjectParent = parent;
  rec.theObjectSibling = nullptr;
  rec.theObjectType = int32_t(type);
  rec.theObjectFlag = kObjectFlag;
  rec.theObjectHierarchy = kObjectHierarchy;
  PStrCpyMax(rec.theObjectName, name, kObjectNameLength);
  rec.theObjectWorldSize = worldSize;
  rec.theObjectRotationOrder = kRotationOrder;
  rec.theObjectLocalOffset = kNullVec;
  rec.theObjectLocalRotation = kNullVec;
  rec.theObjectParentScale = kOneVec;
  rec.theObjectParentOffset = parentOffset;
  rec.theObjectParentRotation = parentRotation;
  rec.theConstraintType = 0;
  rec.theConstraintFlag = 0;
  SendToHost(theInfo, fourcc("AOBJ"), rec);
  return rec.theObject;
}

int32_t setObjectChannel(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference, DCoordinate v) {
  return SendKey(theInfo, object, reference, kChannelCORD, &v);
}

int32_t setObjectChannel(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference, double d) {
  return SendKey(theInfo, object, reference, kChannelREAL, &d);
}

int32_t clearObjectFrame(PluginInfoRec* theInfo, ObjectHandle object, int32_t reference) {
  HostDelChannelFrameRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.theChannelOwner = object;
  rec.theChannelReference = Reference(reference);
  rec.theChannelID = 0;
  rec.theFrameIndex = 0;
  return SendToHost(theInfo, fourcc("DCHF"), rec);
}

bool create_cross(value* args, int32_t argc, calcDataRec* data) {
  // Four arguments: no world size, and args[4] is keyed as the rotation.
  return CreateObject(args, argc, data, {fourcc("CRSS"), 4, WorldSize::Zero, Keys::Rotation});
}
bool create_box(value* args, int32_t argc, calcDataRec* data) {
  // Box and joint send args[5] as the world-size vector and key args[4] as the rotation.
  return CreateObject(args, argc, data, {fourcc("EFFR"), 5, WorldSize::Argument5, Keys::Rotation});
}
bool create_joint(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("JOIN"), 5, WorldSize::Argument5, Keys::Rotation});
}
bool create_bone(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("BONE"), 5, WorldSize::BoneLength, Keys::Bone});
}
bool create_camera(value* args, int32_t argc, calcDataRec* data) {
  // A camera sends no world size; its roll and reference are keyed after creation.
  return CreateObject(args, argc, data, {fourcc("CAMA"), 5, WorldSize::Zero, Keys::Camera});
}
bool create_cameralight(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("CLTE"), 4, WorldSize::Zero, Keys::Reference});
}
bool create_parallellight(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("PLTE"), 4, WorldSize::Zero, Keys::Reference});
}
bool create_radiallight(value* args, int32_t argc, calcDataRec* data) {
  // Radial and ambient lights take only a name, a parent and a position; nothing is keyed but the
  // position, and that only without a parent.
  return CreateObject(args, argc, data, {fourcc("RLTE"), 3, WorldSize::Zero, Keys::None});
}
bool create_ambientlight(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("ALTE"), 3, WorldSize::Zero, Keys::None});
}
bool create_spotlight(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("SLTE"), 4, WorldSize::Zero, Keys::Reference});
}
bool create_tubelight(value* args, int32_t argc, calcDataRec* data) {
  // position1 is the position; position2 the second end point, keyed as the reference.
  return CreateObject(args, argc, data, {fourcc("TLTE"), 4, WorldSize::Zero, Keys::Reference});
}
bool create_radialdomeilluminator(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("ILMD"), 4, WorldSize::Zero, Keys::Rotation});
}
bool create_radialboxilluminator(value* args, int32_t argc, calcDataRec* data) {
  return CreateObject(args, argc, data, {fourcc("ILMB"), 4, WorldSize::Zero, Keys::Rotation});
}

// global_setup_phase is one shared flag, so a second begin_setup before end_setup is an error at
// the call and leaves the flag set.
bool begin_setup(value* args, int32_t, calcDataRec* data) {
  if (global_setup_phase) {
    error(data, uint32_t(args[0].pos), uint32_t(args[0].posEnd), ErrorId::SetupTwice);
    return false;
  }
  global_setup_phase = true;
  return true;
}

// Ending without a begin is an error at the call; on success the flag is cleared, so the next
// begin_setup is accepted.
bool end_setup(value* args, int32_t, calcDataRec* data) {
  if (!global_setup_phase) {
    error(data, uint32_t(args[0].pos), uint32_t(args[0].posEnd), ErrorId::EndSetupWithoutBegin);
    return false;
  }
  global_setup_phase = false;
  return true;
}

namespace {
// Each handler checks its own count and names it in error 19.
constexpr BuiltinEntry kObjectCreationBuiltins[] = {
    Builtin("begin_setup", begin_setup, AtLeast(0)),
    Builtin("end_setup", end_setup, AtLeast(0)),
    Builtin("create_cross", create_cross, Exactly(4)),
    Builtin("create_box", create_box, Exactly(5)),
    Builtin("create_joint", create_joint, Exactly(5)),
    Builtin("create_bone", create_bone, Exactly(5)),
    Builtin("create_camera", create_camera, Exactly(5)),
    Builtin("create_cameralight", create_cameralight, Exactly(4)),
    Builtin("create_parallellight", create_parallellight, Exactly(4)),
    Builtin("create_radiallight", create_radiallight, Exactly(3)),
    Builtin("create_ambientlight", create_ambientlight, Exactly(3)),
    Builtin("create_spotlight", create_spotlight, Exactly(4)),
    Builtin("create_tubelight", create_tubelight, Exactly(4)),
    Builtin("create_radialdomeilluminator", create_radialdomeilluminator, Exactly(4)),
    Builtin("create_radialboxilluminator", create_radialboxilluminator, Exactly(4)),
};
}  // namespace

// The span and registerObjectCreationBuiltins use the same array, so both give the fifteen entries
// in one order. The create entries declare Exactly(n) matching their CreateKind counts, and the
// set-up pair accepts any count.
std::span<const BuiltinEntry> objectCreationEntries() { return kObjectCreationBuiltins; }

void registerObjectCreationBuiltins() { registerBuiltinEntries(kObjectCreationBuiltins); }
