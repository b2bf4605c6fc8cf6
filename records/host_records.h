// The host interface: the record every command begins with, the eleven command
// records that the host hands to Main, and every record the plug-in sends back
// through the host callback. Native LP64 layout with the members in protocol order;
// sizes and the offsets that code relies on are asserted below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/kv_types.h"

// A length-prefixed text field: one length byte and up to 255 characters.
using Str255 = unsigned char[256];
// The 32-byte name field of custom channel and source records.
using Str31 = unsigned char[32];

// The host callback, in the platform's default C calling convention.
using HostProcPtr = int32_t (*)(uint32_t selector, int32_t recordSize, void* record);

// Result codes of the command protocol.
enum : int32_t {
  // The codes are the named values only: no member has the value 7, so a check must compare
  // against these names rather than a range. kHostUnknownSelector below shares the value 2 with
  // kResultUnsupportedCommand.
  kResultOK = 0,
  kResultNoMemory = 1,
  kResultUnsupportedCommand = 2,
  kResultBadRecord = 3,
  kResultUserCanceled = 4,
  kResultOutOfSequence = 5,
  kResultNoResource = 6,
  kResultUnsupportedFeature = 8,
};

// Answer of the host callback for a selector it does not know.
constexpr int32_t kHostUnknownSelector = 2;

// Object handles are pointer-typed in host records; the host hands out values below 2^32.
using ObjectHandle = void*;
// A channel reference is the channel number times 10, carried in a pointer-typed field.
using ChannelReference = void*;

// Widens to intptr_t before multiplying, so the product cannot overflow 32 bits. Channel 3 becomes
// the pointer value 30, and channel 300000000 becomes 3000000000, which a 32-bit multiply would
// wrap.
inline ChannelReference ChannelReferenceFromNumber(int32_t channelNumber) {
  return reinterpret_cast<ChannelReference>(static_cast<intptr_t>(channelNumber) * 10);
}
// Integer division truncates toward zero, so a reference made by ChannelReferenceFromNumber gives
// back its number exactly (30 gives 3, -30 gives -3). A value that is not a multiple of 10, such
// as 35, also gives 3.
inline int32_t ChannelNumberFromReference(ChannelReference ref) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(ref) / 10);
}

// ---------------------------------------------------------------------------
// Command records

struct PluginInfoRec {
  // Every command record below holds this block as its first member at offset 0. A pointer to any
  // of them can therefore be read as a pointer to PluginInfoRec before the command is known.
  void* theControlData;
  // Each 32-bit size follows its pointer and is padded to 8 bytes, so the next pointer lands at 16
  // and then 32. The asserted offsets 0, 8, 16, 24, 32 and 40 give the 48-byte size.
  int32_t theControlDataSize;
  void* thePluginData;
  int32_t thePluginDataSize;
  HostProcPtr theHostProc;
  void* theHostReference;
};

struct PluginInitializeRec {
  PluginInfoRec theInfo;
};
struct PluginFinishRec {
  PluginInfoRec theInfo;
};

// The four Str255 fields sit back to back at 56, 312, 568 and 824, 256 bytes each. The permission
// word ends at 1084, and pointer alignment rounds the size up to 1088.
struct PluginInformationRec {
  PluginInfoRec theInfo;
  uint32_t thePluginType;
  int32_t thePluginVersion;
  Str255 thePluginName;
  Str255 thePluginCopyright;
  Str255 thePluginAuthor;
  Str255 thePluginDescription;
  uint32_t thePluginPermission;
};

// The 4-byte command at 48 ends at 52. The record is padded to 56 so that its size stays a
// multiple of its 8-byte pointer alignment.
struct PluginCheckRec {
  PluginInfoRec theInfo;
  uint32_t theCommand;
};

// The description starts right after theResult at 52, because a byte array needs no alignment; 52
// plus 256 is 308, padded to 312.
struct PluginDescribeRec {
  PluginInfoRec theInfo;
  int32_t theResult;
  Str255 theDescription;
};

// theFrameIndex ends at 52, so four padding bytes bring theFrameTime to 56. The six 128-byte
// matrices then follow at 72, 200, 328, 456, 584 and 712, ending at 840.
struct PluginModelSetupRec {
  PluginInfoRec theInfo;
  int32_t theFrameIndex;
  double theFrameTime;
  double theFrameTimeDelta;
  Matrix4 theCameraMatrix;
  Matrix4 theCameraRotMatrix;
  Matrix4 theCameraBlurMatrix;
  Matrix4 theGroupMatrix;
  Matrix4 theGroupRotMatrix;
  Matrix4 theGroupBlurMatrix;
};

// Two 4-byte fields at 48 and 52 fill the record to exactly 56 bytes with no padding.
struct PluginModelGenerateRec {
  PluginInfoRec theInfo;
  int32_t theChildGroups;
  uint32_t theVertexFlags;
};

// The two frame numbers fill 48 to 56, so the doubles need no padding and land at 56 and 64, for
// 72 bytes in all.
struct PluginInitializeChannelRec {
  PluginInfoRec theInfo;
  int32_t theStartFrame;
  int32_t theEndFrame;
  double theStartTime;
  double theFrameTime;
};

// Shares its first 72 bytes with PluginInitializeChannelRec field for field. theFrame at 72 ends
// at 76, padded to 80.
struct PluginLoadChannelRec {
  PluginInfoRec theInfo;
  int32_t theStartFrame;
  int32_t theEndFrame;
  double theStartTime;
  double theFrameTime;
  int32_t theFrame;
};

struct PluginFinishChannelRec {
  PluginInfoRec theInfo;
};
struct PluginInterfaceRec {
  PluginInfoRec theInfo;
};

// ---------------------------------------------------------------------------
// Host callback records; each begins with the host's reference for the instance.

struct HostMemMallocRec {
  // theSize is 32-bit, so one request asks for at most 4294967295 bytes. Four padding bytes follow
  // it, so thePtr sits at 16.
  void* theReference;
  uint32_t theSize;
  void* thePtr;
};

struct HostMemFreeRec {
  void* theReference;
  void* thePtr;
};

// Holds the same four data fields as PluginInfoRec in the same order, shifted by the 8-byte
// reference: 8, 16, 24 and 32 instead of 0, 8, 16 and 24.
struct HostAllocateRec {
  void* theReference;
  void* theControlData;
  int32_t theControlDataSize;
  void* thePluginData;
  int32_t thePluginDataSize;
};

// The 32-bit code at 8 is padded to a 16-byte record.
struct HostCreatorRec {
  void* theReference;
  uint32_t theCreator;
};

// theReferenceIndex at 8 is padded so that theObject sits at 16. The name starts at 28, straight
// after theObjectType, and ends at 284. theObjectIndex ends at 288, where theObjectParent is
// already 8-aligned, for 296 bytes.
struct HostObjectInfoRec {
  void* theReference;
  int32_t theReferenceIndex;
  ObjectHandle theObject;
  int32_t theObjectType;
  Str255 theObjectName;
  int32_t theObjectIndex;
  ObjectHandle theObjectParent;
};

// The six 4-byte fields from theChannelID to theChannelFlag fill 24 to 48 exactly. The two
// pointers therefore follow at 48 and 56 with no padding, for 64 bytes.
struct HostGetChannelInfoRec {
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  uint32_t theChannelType;
  int32_t theChannelFilter;
  int32_t theChannelVelocity;
  int32_t theChannelKeyTotal;
  int32_t theChannelFlag;
  void* theChannelMinimum;
  void* theChannelMaximum;
};

// The name runs from 28 to 284, then the two 4-byte fields end at 292, padded to 296.
struct HostGetChannelNameRec {
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  Str255 theChannelName;
  int32_t theChannelNameParent;
  int32_t theChannelNameFlag;
};

// theDataType at 28 completes a 4-byte pair, so theData lands at 32 without padding. theFrameIndex
// at 40 ends at 44, padded to 48.
struct HostGetChannelFrameRec {
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  uint32_t theDataType;
  void* theData;
  int32_t theFrameIndex;
};

// Byte for byte the same layout as HostGetChannelFrameRec; the assertions check the same offsets
// for both.
struct HostAddChannelFrameRec {
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  uint32_t theDataType;
  void* theData;
  int32_t theFrameIndex;
};

// The protocol gives "ACHK" no named record type; this is its layout.
struct HostAddChannelKeyRec {
  // Matches HostAddChannelFrameRec up to theData. The double time takes the place of theFrameIndex
  // at 40 and fills the record to 48 with no padding.
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  uint32_t theDataType;
  void* theData;
  double theTime;
};

struct HostSetChannelKeyRec {
  // The three key numbers at 40, 44 and 48 end at 52, padded to 56.
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  uint32_t theDataType;
  void* theData;
  int32_t theKeyPart;
  int32_t theKeySubPart;
  int32_t theKeyIndex;
};

struct HostDelChannelFrameRec {
  // Carries no data pointer: theChannelID at 24 and theFrameIndex at 28 end the record at exactly
  // 32 bytes.
  void* theReference;
  ObjectHandle theChannelOwner;
  ChannelReference theChannelReference;
  int32_t theChannelID;
  int32_t theFrameIndex;
};

struct HostAddChannelRec {
  // theChannelID and theChannelType fill 8 to 16, and the name runs to 272, which is already
  // 8-aligned. The five pointers follow at 272, 280, 288, 296 and 304 with no padding, for 312
  // bytes.
  void* theReference;
  int32_t theChannelID;
  uint32_t theChannelType;
  Str255 theChannelName;
  void* theChannelDefault;
  void* theChannelMinimum;
  void* theChannelMaximum;
  void* theChannelBefore;
  // Holds a channel number times 10 in a pointer field; convert it with ChannelReferenceFromNumber
  // and ChannelNumberFromReference.
  ChannelReference theChannelReference;
};

struct HostDeleteChannelRec {
  // The reference at 8 and the ID at 16 end at 20, padded to 24.
  void* theReference;
  ChannelReference theChannelReference;
  int32_t theChannelID;
};

struct HostObjectCreateRec {
  // The name runs 44 to 300, so theObjectWorldSize moves to 304. theObjectRotationOrder at 328 is
  // padded so that theObjectLocalOffset sits at 336, and the five coordinates from there end at
  // 456. The two constraint words fill 456 to 464, and the eight constraint coordinates follow,
  // the last at 632, ending at 656.
  void* theReference;
  ObjectHandle theObject;
  ObjectHandle theObjectParent;
  ObjectHandle theObjectSibling;
  int32_t theObjectType;
  int32_t theObjectFlag;
  int32_t theObjectHierarchy;
  Str255 theObjectName;
  DCoordinate theObjectWorldSize;
  int32_t theObjectRotationOrder;
  DCoordinate theObjectLocalOffset;
  DCoordinate theObjectLocalRotation;
  DCoordinate theObjectParentScale;
  DCoordinate theObjectParentOffset;
  DCoordinate theObjectParentRotation;
  int32_t theConstraintType;
  int32_t theConstraintFlag;
  DCoordinate theConstraintLimitMinRotation;
  DCoordinate theConstraintLimitMaxRotation;
  DCoordinate theConstraintLimitCenterRotation;
  DCoordinate theConstraintLimitStiffness;
  DCoordinate theConstraintLimitViscosity;
  DCoordinate theConstraintLimitMinPosition;
  DCoordinate theConstraintLimitMaxPosition;
  DCoordinate theConstraintGravity;
};

struct HostGetTimingInfoRec {
  // The three doubles fill 8 to 32, and the five 4-byte fields end at 52, padded to 56.
  void* theReference;
  double theTimingStart;
  // The capital T is part of the name that the offset assertion below uses, so renaming this
  // member means changing that assertion as well.
  double TheTimingCurrent;
  double theTimingFPS;
  int32_t theTimingInterlace;
  int32_t theTimingTotal;
  int32_t theTimingSkip;
  int32_t theRenderFrameStart;
  int32_t theRenderFrameStop;
};

struct HostSynchronizeRec {
  // theTimingType and theTimingFrame fill 8 to 16, so the double lands at 16 with no padding, for
  // 24 bytes.
  void* theReference;
  int32_t theTimingType;
  int32_t theTimingFrame;
  double theTimingTime;
};

struct HostObjectTransformRec {
  // The owner at 8 puts the 128-byte matrix at 16, for 144 bytes.
  void* theReference;
  ObjectHandle theTransformOwner;
  Matrix4 theTransform;
};

struct HostModelGetGroupRec {
  // theGroupIndex is padded so that theGroup sits at 16. The three 4-byte fields from 24 end at
  // 36, padded to 40 for the matrices at 40, 168 and 296, ending at 424.
  void* theReference;
  int32_t theGroupIndex;
  ObjectHandle theGroup;
  uint32_t theGroupVertexFlags;
  int32_t theGroupVertices;
  int32_t theGroupFacets;
  Matrix4 theGroupMatrix;
  Matrix4 theGroupRotMatrix;
  Matrix4 theGroupBlurMatrix;
};

// a is at the lowest address. On a little-endian machine it is therefore the least significant
// byte of colorValue and b the most significant, so code that sets colorValue as a number depends
// on the byte order.
struct ARGB {
  union {
    struct {
      uint8_t a, r, g, b;
    };
    uint32_t colorValue;
  };
};

struct HostModelAddVertexRec {
  // theColor at 32 takes 4 bytes, and 4 padding bytes put theNormal at 40. The three coordinates
  // that follow end at 112, and theIndex there ends at 116, padded to 120.
  void* theReference;
  DCoordinate thePosition;
  ARGB theColor;
  DCoordinate theNormal;
  DCoordinate theBlurPosition;
  DCoordinate theTexturePosition;
  int32_t theIndex;
};

struct HostModelAddFacetRec {
  // theNumVertices is 16-bit at 12, and two padding bytes put the four vertex slots at 16. They
  // end the record at exactly 32 bytes, so the array holds at most four indices.
  void* theReference;
  ARGB theColor;
  int16_t theNumVertices;
  int32_t theVertices[4];
};

struct HostModelResetRec {
  // Carries only the reference, for 8 bytes.
  void* theReference;
};

// ---------------------------------------------------------------------------
// Layout checks: the native LP64 layout of the protocol's member order.

static_assert(sizeof(void*) == 8, "the host interface is laid out for LP64");

// A change in member order or type that moves any asserted byte fails the build here instead of
// shifting fields at run time. Each record's size is checked as well as its offsets.
static_assert(sizeof(PluginInfoRec) == 48);
static_assert(offsetof(PluginInfoRec, theControlData) == 0);
static_assert(offsetof(PluginInfoRec, theControlDataSize) == 8);
static_assert(offsetof(PluginInfoRec, thePluginData) == 16);
static_assert(offsetof(PluginInfoRec, thePluginDataSize) == 24);
static_assert(offsetof(PluginInfoRec, theHostProc) == 32);
static_assert(offsetof(PluginInfoRec, theHostReference) == 40);

static_assert(sizeof(PluginInitializeRec) == 48);
static_assert(sizeof(PluginFinishRec) == 48);
static_assert(sizeof(PluginInformationRec) == 1088);
static_assert(offsetof(PluginInformationRec, thePluginType) == 48);
static_assert(offsetof(PluginInformationRec, thePluginVersion) == 52);
static_assert(offsetof(PluginInformationRec, thePluginName) == 56);
static_assert(offsetof(PluginInformationRec, thePluginCopyright) == 312);
static_assert(offsetof(PluginInformationRec, thePluginAuthor) == 568);
static_assert(offsetof(PluginInformationRec, thePluginDescription) == 824);
static_assert(offsetof(PluginInformationRec, thePluginPermission) == 1080);
static_assert(sizeof(PluginCheckRec) == 56);
static_assert(offsetof(PluginCheckRec, theCommand) == 48);
static_assert(sizeof(PluginDescribeRec) == 312);
static_assert(offsetof(PluginDescribeRec, theResult) == 48);
static_assert(offsetof(PluginDescribeRec, theDescription) == 52);
static_assert(sizeof(PluginModelSetupRec) == 840);
static_assert(offsetof(PluginModelSetupRec, theFrameIndex) == 48);
static_assert(offsetof(PluginModelSetupRec, theFrameTime) == 56);
static_assert(offsetof(PluginModelSetupRec, theFrameTimeDelta) == 64);
static_assert(offsetof(PluginModelSetupRec, theCameraMatrix) == 72);
static_assert(offsetof(PluginModelSetupRec, theGroupMatrix) == 456);
static_assert(offsetof(PluginModelSetupRec, theGroupBlurMatrix) == 712);
static_assert(sizeof(PluginModelGenerateRec) == 56);
static_assert(offsetof(PluginModelGenerateRec, theChildGroups) == 48);
static_assert(offsetof(PluginModelGenerateRec, theVertexFlags) == 52);
static_assert(sizeof(PluginInitializeChannelRec) == 72);
static_assert(offsetof(PluginInitializeChannelRec, theStartTime) == 56);
static_assert(sizeof(PluginLoadChannelRec) == 80);
static_assert(offsetof(PluginLoadChannelRec, theFrame) == 72);
static_assert(sizeof(PluginFinishChannelRec) == 48);
static_assert(sizeof(PluginInterfaceRec) == 48);

static_assert(sizeof(HostMemMallocRec) == 24);
static_assert(offsetof(HostMemMallocRec, theSize) == 8);
static_assert(offsetof(HostMemMallocRec, thePtr) == 16);
static_assert(sizeof(HostMemFreeRec) == 16);
static_assert(sizeof(HostAllocateRec) == 40);
static_assert(offsetof(HostAllocateRec, theControlData) == 8);
static_assert(offsetof(HostAllocateRec, theControlDataSize) == 16);
static_assert(offsetof(HostAllocateRec, thePluginData) == 24);
static_assert(offsetof(HostAllocateRec, thePluginDataSize) == 32);
static_assert(sizeof(HostCreatorRec) == 16);
static_assert(sizeof(HostObjectInfoRec) == 296);
static_assert(offsetof(HostObjectInfoRec, theReferenceIndex) == 8);
static_assert(offsetof(HostObjectInfoRec, theObject) == 16);
static_assert(offsetof(HostObjectInfoRec, theObjectType) == 24);
static_assert(offsetof(HostObjectInfoRec, theObjectName) == 28);
static_assert(offsetof(HostObjectInfoRec, theObjectIndex) == 284);
static_assert(offsetof(HostObjectInfoRec, theObjectParent) == 288);
static_assert(sizeof(HostGetChannelInfoRec) == 64);
static_assert(offsetof(HostGetChannelInfoRec, theChannelID) == 24);
static_assert(offsetof(HostGetChannelInfoRec, theChannelType) == 28);
static_assert(offsetof(HostGetChannelInfoRec, theChannelFlag) == 44);
static_assert(sizeof(HostGetChannelNameRec) == 296);
static_assert(offsetof(HostGetChannelNameRec, theChannelName) == 28);
static_assert(offsetof(HostGetChannelNameRec, theChannelNameParent) == 284);
static_assert(sizeof(HostGetChannelFrameRec) == 48);
static_assert(offsetof(HostGetChannelFrameRec, theDataType) == 28);
static_assert(offsetof(HostGetChannelFrameRec, theData) == 32);
static_assert(offsetof(HostGetChannelFrameRec, theFrameIndex) == 40);
static_assert(sizeof(HostAddChannelFrameRec) == 48);
static_assert(sizeof(HostAddChannelKeyRec) == 48);
static_assert(offsetof(HostAddChannelKeyRec, theTime) == 40);
static_assert(sizeof(HostSetChannelKeyRec) == 56);
static_assert(offsetof(HostSetChannelKeyRec, theKeyPart) == 40);
static_assert(offsetof(HostSetChannelKeyRec, theKeyIndex) == 48);
static_assert(sizeof(HostDelChannelFrameRec) == 32);
static_assert(sizeof(HostAddChannelRec) == 312);
static_assert(offsetof(HostAddChannelRec, theChannelName) == 16);
static_assert(offsetof(HostAddChannelRec, theChannelDefault) == 272);
static_assert(offsetof(HostAddChannelRec, theChannelReference) == 304);
static_assert(sizeof(HostDeleteChannelRec) == 24);
static_assert(sizeof(HostObjectCreateRec) == 656);
static_assert(offsetof(HostObjectCreateRec, theObjectName) == 44);
static_assert(offsetof(HostObjectCreateRec, theObjectWorldSize) == 304);
static_assert(offsetof(HostObjectCreateRec, theObjectRotationOrder) == 328);
static_assert(offsetof(HostObjectCreateRec, theObjectLocalOffset) == 336);
static_assert(offsetof(HostObjectCreateRec, theObjectParentScale) == 384);
static_assert(offsetof(HostObjectCreateRec, theConstraintType) == 456);
static_assert(offsetof(HostObjectCreateRec, theConstraintGravity) == 632);
static_assert(sizeof(HostGetTimingInfoRec) == 56);
static_assert(offsetof(HostGetTimingInfoRec, theTimingFPS) == 24);
static_assert(offsetof(HostGetTimingInfoRec, theTimingTotal) == 36);
static_assert(sizeof(HostSynchronizeRec) == 24);
static_assert(offsetof(HostSynchronizeRec, theTimingFrame) == 12);
static_assert(sizeof(HostObjectTransformRec) == 144);
static_assert(offsetof(HostObjectTransformRec, theTransform) == 16);
static_assert(sizeof(HostModelGetGroupRec) == 424);
static_assert(offsetof(HostModelGetGroupRec, theGroup) == 16);
// A size of 4 shows that the union of the four bytes and colorValue adds no padding, which the
// vertex and facet offsets rely on.
static_assert(sizeof(ARGB) == 4);
static_assert(sizeof(HostModelAddVertexRec) == 120);
static_assert(offsetof(HostModelAddVertexRec, theColor) == 32);
static_assert(offsetof(HostModelAddVertexRec, theNormal) == 40);
static_assert(offsetof(HostModelAddVertexRec, theIndex) == 112);
static_assert(sizeof(HostModelAddFacetRec) == 32);
static_assert(offsetof(HostModelAddFacetRec, theNumVertices) == 12);
static_assert(offsetof(HostModelAddFacetRec, theVertices) == 16);
static_assert(sizeof(HostModelResetRec) == 8);

// The remaining members that the host side decodes field by field.
static_assert(offsetof(PluginInitializeChannelRec, theEndFrame) == 52);
static_assert(offsetof(PluginInitializeChannelRec, theFrameTime) == 64);
static_assert(offsetof(PluginLoadChannelRec, theFrameTime) == 64);
static_assert(offsetof(PluginModelSetupRec, theCameraRotMatrix) == 200);
static_assert(offsetof(PluginModelSetupRec, theCameraBlurMatrix) == 328);
static_assert(offsetof(PluginModelSetupRec, theGroupRotMatrix) == 584);
static_assert(offsetof(HostMemFreeRec, thePtr) == 8);
static_assert(offsetof(HostCreatorRec, theCreator) == 8);
static_assert(offsetof(HostGetChannelInfoRec, theChannelOwner) == 8);
static_assert(offsetof(HostGetChannelInfoRec, theChannelReference) == 16);
static_assert(offsetof(HostGetChannelInfoRec, theChannelKeyTotal) == 40);
static_assert(offsetof(HostGetChannelInfoRec, theChannelMinimum) == 48);
static_assert(offsetof(HostGetChannelInfoRec, theChannelMaximum) == 56);
static_assert(offsetof(HostGetChannelNameRec, theChannelOwner) == 8);
static_assert(offsetof(HostGetChannelNameRec, theChannelReference) == 16);
static_assert(offsetof(HostGetChannelNameRec, theChannelID) == 24);
static_assert(offsetof(HostGetChannelNameRec, theChannelNameFlag) == 288);
static_assert(offsetof(HostGetChannelFrameRec, theChannelOwner) == 8);
static_assert(offsetof(HostGetChannelFrameRec, theChannelReference) == 16);
static_assert(offsetof(HostGetChannelFrameRec, theChannelID) == 24);
static_assert(offsetof(HostAddChannelFrameRec, theDataType) == 28);
static_assert(offsetof(HostAddChannelFrameRec, theData) == 32);
static_assert(offsetof(HostAddChannelFrameRec, theFrameIndex) == 40);
static_assert(offsetof(HostAddChannelKeyRec, theDataType) == 28);
static_assert(offsetof(HostAddChannelKeyRec, theData) == 32);
static_assert(offsetof(HostSetChannelKeyRec, theChannelID) == 24);
static_assert(offsetof(HostSetChannelKeyRec, theDataType) == 28);
static_assert(offsetof(HostSetChannelKeyRec, theData) == 32);
static_assert(offsetof(HostSetChannelKeyRec, theKeySubPart) == 44);
static_assert(offsetof(HostDelChannelFrameRec, theChannelID) == 24);
static_assert(offsetof(HostDelChannelFrameRec, theFrameIndex) == 28);
static_assert(offsetof(HostAddChannelRec, theChannelID) == 8);
static_assert(offsetof(HostAddChannelRec, theChannelType) == 12);
static_assert(offsetof(HostAddChannelRec, theChannelBefore) == 296);
static_assert(offsetof(HostDeleteChannelRec, theChannelReference) == 8);
static_assert(offsetof(HostDeleteChannelRec, theChannelID) == 16);
static_assert(offsetof(HostObjectCreateRec, theObject) == 8);
static_assert(offsetof(HostObjectCreateRec, theObjectParent) == 16);
static_assert(offsetof(HostObjectCreateRec, theObjectType) == 32);
static_assert(offsetof(HostObjectCreateRec, theObjectParentOffset) == 408);
static_assert(offsetof(HostObjectCreateRec, theObjectParentRotation) == 432);
static_assert(offsetof(HostObjectCreateRec, theConstraintLimitMinRotation) == 464);
static_assert(offsetof(HostGetTimingInfoRec, theTimingStart) == 8);
static_assert(offsetof(HostGetTimingInfoRec, TheTimingCurrent) == 16);
static_assert(offsetof(HostGetTimingInfoRec, theRenderFrameStop) == 48);
static_assert(offsetof(HostSynchronizeRec, theTimingType) == 8);
static_assert(offsetof(HostSynchronizeRec, theTimingTime) == 16);
static_assert(offsetof(HostObjectTransformRec, theTransformOwner) == 8);
static_assert(offsetof(HostModelGetGroupRec, theGroupIndex) == 8);
static_assert(offsetof(HostModelGetGroupRec, theGroupVertexFlags) == 24);
static_assert(offsetof(HostModelGetGroupRec, theGroupMatrix) == 40);
static_assert(offsetof(HostModelGetGroupRec, theGroupBlurMatrix) == 296);
static_assert(offsetof(HostModelAddVertexRec, thePosition) == 8);
static_assert(offsetof(HostModelAddVertexRec, theBlurPosition) == 64);
static_assert(offsetof(HostModelAddVertexRec, theTexturePosition) == 88);
static_assert(offsetof(HostModelAddFacetRec, theColor) == 8);
