// The records a generation pass hands to the evaluation: the interpreter and built
// expression libraries alike, so both sides include this one header and always agree.
// Native LP64 layout with the members in their protocol order; the offsets code relies
// on are asserted below. Self-contained: generated code includes it without the tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/kv_types.h"

struct PluginInfoRec;
struct PluginDataRec;
struct ChannelRec;
struct ExpressionErrorRec;
struct NamedValueRec;
class value;
class calcDataRec;

// ---------------------------------------------------------------------------
// Records passed to the callbacks

struct absPositionRec {
  PluginInfoRec* theInfo;
  calcDataRec* CalcData;  // the evaluation state; its CalcData leads to the pass's record
  void* owner;            // host handle of the object
  int32_t frame;          // counted from 0
  DCoordinate position;   // result: the object's position
};

struct childModifierRec {
  int32_t action;    // 0: set the child group's position
  int32_t childnum;  // index of the child group of the plug-in's object
  int32_t frame;     // counted from 0
  int32_t reserved;
  DCoordinate coord;
};

struct addFacetRec {
  int32_t count_vertexes;  // 3 or 4
  DCoordinate* vertex_data;
  uint8_t normals;         // non-zero: normal_data holds one normal per vertex
  DCoordinate* normal_data;
  uint8_t UVs;             // non-zero: uv_data holds one texture coordinate per vertex
  DCoordinate* uv_data;
};

struct addLineRec {
  int32_t count_vertexes;
  DCoordinate* vertex_data;
};

struct addCharacterRec {
  PluginInfoRec* theInfo;
  uint8_t character;
  DCoordinate position;
  DCoordinate strech;
};

// ---------------------------------------------------------------------------
// Callbacks: plain functions in the platform's default C calling convention.

extern "C" {
typedef void (*IndexedVariableCallbackPtr)(PluginInfoRec* theInfo, value* v, int32_t frame);
typedef void (*ErrorCallbackPtr)(PluginInfoRec* theInfo, ExpressionErrorRec* err);
typedef void (*AddFacetCallbackPtr)(PluginInfoRec* theInfo, addFacetRec* facet);
typedef void (*ChildModifierCallbackPtr)(PluginInfoRec* theInfo, childModifierRec* child);
typedef void (*AddCharacterCallbackPtr)(addCharacterRec* character);
typedef void (*AbsPositionCallbackPtr)(absPositionRec* request);
typedef void (*AddLineCallbackPtr)(PluginInfoRec* theInfo, addLineRec* line);
// A source's value at another frame for built code: the first word is not read.
typedef void (*IndexedVariableDLLPtr)(int32_t unused, PluginInfoRec* theInfo, NamedValueRec* source,
                                      int32_t frame, double* values);
}

// ---------------------------------------------------------------------------
// One bound source channel during a pass.

struct NamedValueRec {
  unsigned char name[256];  // the variable name, length-prefixed
  double value[4];          // x, y, z, a
  int8_t type;              // 1 number, 2 vector or colour, 3 colour with alpha, 0 none
  uint8_t changed;          // set when the evaluation assigned the variable this frame
  uint8_t reserved[2];
  ChannelRec* channelRec;   // the source record in the control data
  void* object;             // host handle of the bound object
  int32_t channelType;      // channel data type code, 0 when the channel is missing
  unsigned char rawbuffer[256];  // the host's channel data
};

// ---------------------------------------------------------------------------
// The record of one generation pass.

// The two validity marker words stored before every pass.
constexpr int32_t kCalculatorValidID1 = 0x4B565631;  // "KVV1"
constexpr int32_t kCalculatorValidID2 = 0x4B565632;  // "KVV2"

struct CalculatorDataRec {
  int32_t validID1;
  int32_t validID2;
  PluginInfoRec* theInfo;
  PluginDataRec* theData;
  IndexedVariableDLLPtr IndexedVariableDLL;
  AddLineCallbackPtr AddLineDLL;
  AddFacetCallbackPtr AddFacetDLL;
  int32_t forkOff;
  int32_t result;
  char* formel;                // the expression text, NUL-terminated, CR line ends
  int32_t countSource;
  NamedValueRec* sourceValues;
  int32_t frame;               // counted from 0
  int32_t reserved1;
  double fps;
  double time;                 // frame / fps, in seconds
  int32_t childGroups;
  int32_t generateGeometry;
  IndexedVariableCallbackPtr IndexedVariableCallback;
  ErrorCallbackPtr ErrorCallback;
  AddFacetCallbackPtr AddFacetCallback;
  ChildModifierCallbackPtr ChildModifierCallback;
  AddCharacterCallbackPtr AddCharacterCallback;
  AbsPositionCallbackPtr AbsPositionCallback;
  int32_t synchedToFrame;      // -1 at the start of a pass
  AddLineCallbackPtr AddLineCallback;
  int32_t IsCamera;            // 1 inside the host's renderer
  int32_t reserved2;
};

// ---------------------------------------------------------------------------
// Layout checks

static_assert(sizeof(void*) == 8, "the calculator records are laid out for LP64");

static_assert(sizeof(absPositionRec) == 56);
static_assert(offsetof(absPositionRec, CalcData) == 8);
static_assert(offsetof(absPositionRec, owner) == 16);
static_assert(offsetof(absPositionRec, frame) == 24);
static_assert(offsetof(absPositionRec, position) == 32);

static_assert(sizeof(childModifierRec) == 40);
static_assert(offsetof(childModifierRec, childnum) == 4);
static_assert(offsetof(childModifierRec, frame) == 8);
static_assert(offsetof(childModifierRec, coord) == 16);

static_assert(sizeof(addFacetRec) == 48);
static_assert(offsetof(addFacetRec, vertex_data) == 8);
static_assert(offsetof(addFacetRec, normals) == 16);
static_assert(offsetof(addFacetRec, normal_data) == 24);
static_assert(offsetof(addFacetRec, UVs) == 32);
static_assert(offsetof(addFacetRec, uv_data) == 40);

static_assert(sizeof(addLineRec) == 16);
static_assert(offsetof(addLineRec, vertex_data) == 8);

static_assert(sizeof(addCharacterRec) == 64);
static_assert(offsetof(addCharacterRec, character) == 8);
static_assert(offsetof(addCharacterRec, position) == 16);
static_assert(offsetof(addCharacterRec, strech) == 40);

static_assert(sizeof(NamedValueRec) == 576);
static_assert(offsetof(NamedValueRec, value) == 256);
static_assert(offsetof(NamedValueRec, type) == 288);
static_assert(offsetof(NamedValueRec, changed) == 289);
static_assert(offsetof(NamedValueRec, channelRec) == 296);
static_assert(offsetof(NamedValueRec, object) == 304);
static_assert(offsetof(NamedValueRec, channelType) == 312);
static_assert(offsetof(NamedValueRec, rawbuffer) == 316);

static_assert(sizeof(CalculatorDataRec) == 184);
static_assert(offsetof(CalculatorDataRec, validID2) == 4);
static_assert(offsetof(CalculatorDataRec, theInfo) == 8);
static_assert(offsetof(CalculatorDataRec, theData) == 16);
static_assert(offsetof(CalculatorDataRec, IndexedVariableDLL) == 24);
static_assert(offsetof(CalculatorDataRec, AddLineDLL) == 32);
static_assert(offsetof(CalculatorDataRec, AddFacetDLL) == 40);
static_assert(offsetof(CalculatorDataRec, forkOff) == 48);
static_assert(offsetof(CalculatorDataRec, result) == 52);
static_assert(offsetof(CalculatorDataRec, formel) == 56);
static_assert(offsetof(CalculatorDataRec, countSource) == 64);
static_assert(offsetof(CalculatorDataRec, sourceValues) == 72);
static_assert(offsetof(CalculatorDataRec, frame) == 80);
static_assert(offsetof(CalculatorDataRec, fps) == 88);
static_assert(offsetof(CalculatorDataRec, time) == 96);
static_assert(offsetof(CalculatorDataRec, childGroups) == 104);
static_assert(offsetof(CalculatorDataRec, generateGeometry) == 108);
static_assert(offsetof(CalculatorDataRec, IndexedVariableCallback) == 112);
static_assert(offsetof(CalculatorDataRec, ErrorCallback) == 120);
static_assert(offsetof(CalculatorDataRec, AddFacetCallback) == 128);
static_assert(offsetof(CalculatorDataRec, ChildModifierCallback) == 136);
static_assert(offsetof(CalculatorDataRec, AddCharacterCallback) == 144);
static_assert(offsetof(CalculatorDataRec, AbsPositionCallback) == 152);
static_assert(offsetof(CalculatorDataRec, synchedToFrame) == 160);
static_assert(offsetof(CalculatorDataRec, AddLineCallback) == 168);
static_assert(offsetof(CalculatorDataRec, IsCamera) == 176);
