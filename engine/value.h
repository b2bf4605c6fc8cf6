// The data cell of the expression language: a number, a vector, a four-component
// vector, a string or a data block, or one component of a vector (a component
// selection), which reads as a number everywhere a number is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/kv_types.h"

class symbol;

// The kind of a value, one byte.
enum t_value : uint8_t {
  value_NONE = 0,
  value_FLOAT = 1,
  value_VECTOR = 2,
  value_STRING = 3,
  value_DATA = 4,
  value_VECTOR4 = 5,
};

// The kind's name as the assignment's kind check prints it: "void", "float", ...
const char* valueKindName(t_value kind);

// Component selectors (`member`).
enum : int32_t {
  member_NONE = 0,  // the whole value
  member_A = 1,
  member_X = 2,
  member_Y = 3,
  member_Z = 4,
};

// The data block code of an empty data value made by a declaration ("????").
constexpr int32_t kEmptyDataTag = int32_t(fourcc("????"));

class value {
 public:
  symbol* var;            // the variable a stack slot was read from; null elsewhere
  int32_t pos;            // text span of a stack slot, for error reports
  int32_t posEnd;
  int32_t member;         // component selector: 0 whole, 1 A, 2 X, 3 Y, 4 Z
  DCoordinate floatval;   // x, y, z; a number lives in x
  double floatval_a;      // the fourth component
  unsigned char string[256];  // length byte, then up to 255 characters
  t_value tag;
  bool ownsData;          // dataPtr was allocated for this value and dies with it
  void* dataPtr;
  uint32_t dataSize;      // number of elements
  int32_t dataTag;        // four-character code of the contents
  uint32_t memSize;       // size of the block in bytes

  value();
  // A copy borrows the data block and carries no variable binding.
  value(const value& a);
  // Plain assignment would duplicate ownership of the data block; use assign().
  value& operator=(const value&) = delete;
  ~value();

  // Kind, selector and data.
  void setTag(t_value t);
  bool setMember(int32_t mem);
  int32_t getMember() const { return member; }
  void setData(const void* src, uint32_t byteSize, uint32_t count, int32_t code);
  void freeData() {
    if (ownsData) std::free(dataPtr);
    dataPtr = nullptr;
    ownsData = false;
    tag = value_NONE;
  }

  // Storing. setFloat is the store rule: it writes only the selected component of a
  // component selection and otherwise makes the value a plain number.
  void setFloat(double d) {
    switch (member) {
      case member_NONE:
        freeData();
        tag = value_FLOAT;
        floatval = {d, 0, 0};
        floatval_a = 0;
        // A reused slot or variable may hold an earlier text: a number has none, or
        // what reads the text of any kind (a "$" name part) would depend on history.
        string[0] = 0;
        break;
      case member_A: floatval_a = d; break;
      case member_X: floatval.x = d; break;
      case member_Y: floatval.y = d; break;
      case member_Z: floatval.z = d; break;
      default: break;
    }
  }
  // Every evaluated token copies a value, so a copy moves only what the source holds:
  // the string up to its length, never the whole 256 bytes.
  void assign(const value* a) {
    if (a == this) return;
    // An owned block goes first; everything else is then overwritten below.
    if (ownsData) {
      ownsData = false;
      std::free(dataPtr);
    }
    if (a->member == 0) {
      tag = a->tag;
      member = 0;
      floatval = a->floatval;
      floatval_a = a->floatval_a;
    } else {
      const double x = a->getFloat();
      tag = value_FLOAT;
      if (member == member_NONE) {
        floatval = {x, 0, 0};
        floatval_a = 0;
      } else {
        setFloat(x);  // the selected component only
      }
    }
    string[0] = a->string[0];
    if (a->string[0] != 0) std::memmove(string + 1, a->string + 1, a->string[0]);
    dataPtr = a->dataPtr;
    dataSize = a->dataSize;
    dataTag = a->dataTag;
    memSize = a->memSize;
  }
  // assign from a whole plain number `a` that holds no text and owns no block, as
  // setFloat leaves one, whose number is `x`: the same stores, without looking at the
  // source's kind, text or block.
  void assignWholeNumber(double x, const value& a) {
    if (ownsData) {
      ownsData = false;
      std::free(dataPtr);
    }
    tag = value_FLOAT;
    member = 0;
    floatval = {x, 0, 0};
    floatval_a = 0;
    string[0] = 0;
    dataPtr = nullptr;
    dataSize = a.dataSize;
    dataTag = a.dataTag;
    memSize = a.memSize;
  }
  void assign_member(const value* a, int32_t mem);
  void assign_douplicate(const value* a, int32_t mem) {
    // Only a data block needs more than a copy: one of this value's own, or one to take.
    if (ownsData || tag == value_DATA || a->tag == value_DATA) return assignDataDuplicate(a, mem);
    if (mem != 0) assign_member(a, mem);
    else assign(a);
  }
  // Set-up phase: sends the value to the host as a key of its variable's channel.
  void assign_now();

  // Result writers used by operators and built-ins (selector 0 afterwards).
  void setVector(const DCoordinate& v);
  void setVector4(const DCoordinate4& v);
  // Makes the value a string holding the length-prefixed text `p`.
  void setPString(const unsigned char* p);
  // Makes the value a string holding the C text `s` (cut at 255 characters).
  void setCString(const char* s);
  // An empty value of kind value_NONE with selector 0 and no binding.
  void clear() {
    freeData();
    var = nullptr;
    member = 0;
  }

  // What a newly made value holds, down to the components and the text that a value
  // of another kind keeps unread.
  // Every slot a frame used is made fresh before the next, so the two runs of fields
  // (see the assertions below the class) are cleared as wholes.
  void makeFresh() {
    if (ownsData) std::free(dataPtr);
    std::memset(static_cast<void*>(this), 0, offsetof(value, string) + 1);
    std::memset(static_cast<void*>(&tag), 0, sizeof(value) - offsetof(value, tag));
  }

  // Accessors.
  double getFloat() const {
    switch (member) {
      case member_A: return floatval_a;
      case member_Y: return floatval.y;
      case member_Z: return floatval.z;
      default: return floatval.x;
    }
  }
  int getInteger() const;
  bool getBoolean() const;
  DCoordinate getVector() const { return floatval; }
  DCoordinate4 getVector4() const { return {floatval.x, floatval.y, floatval.z, floatval_a}; }
  double getVectorX() const { return floatval.x; }
  double getVectorY() const { return floatval.y; }
  double getVectorZ() const { return floatval.z; }
  double getVector4A() const { return floatval_a; }
  void setVectorX(double d) { floatval.x = d; }
  void setVectorY(double d) { floatval.y = d; }
  void setVectorZ(double d) { floatval.z = d; }
  void setVector4A(double d) { floatval_a = d; }
  unsigned char* getString() { return string; }
  const unsigned char* getString() const { return string; }
  double length() const;

  bool isFloat() const { return tag == value_FLOAT || member != 0; }
  bool isVector() const { return tag == value_VECTOR && member == 0; }
  bool isVector4() const { return tag == value_VECTOR4 && member == 0; }
  bool isString() const { return tag == value_STRING; }
  bool isData() const { return tag == value_DATA; }
  bool isNone() const { return tag == value_NONE; }

 private:
  // The string of `a` (as far as its length goes) and its data block, borrowed; an
  // owned block of this value is released first so that it cannot leak.
  void takeStringAndBorrowData(const value* a) {
    string[0] = a->string[0];
    if (a->string[0] != 0) std::memmove(string + 1, a->string + 1, a->string[0]);
    if (ownsData && dataPtr != a->dataPtr) std::free(dataPtr);
    dataPtr = a->dataPtr;
    dataSize = a->dataSize;
    dataTag = a->dataTag;
    memSize = a->memSize;
    ownsData = false;
  }
  void assignDataDuplicate(const value* a, int32_t mem);
};

// makeFresh clears var up to the string's length byte, and tag to the end: every field
// it must clear lies in those runs, and nothing else does.
static_assert(offsetof(value, var) == 0 && offsetof(value, pos) < offsetof(value, posEnd) &&
              offsetof(value, posEnd) < offsetof(value, member) &&
              offsetof(value, member) < offsetof(value, floatval) &&
              offsetof(value, floatval) < offsetof(value, floatval_a) &&
              offsetof(value, floatval_a) < offsetof(value, string));
static_assert(offsetof(value, string) + sizeof(value::string) <= offsetof(value, tag) &&
              offsetof(value, tag) < offsetof(value, ownsData) &&
              offsetof(value, ownsData) < offsetof(value, dataPtr) &&
              offsetof(value, dataPtr) < offsetof(value, dataSize) &&
              offsetof(value, dataSize) < offsetof(value, dataTag) &&
              offsetof(value, dataTag) < offsetof(value, memSize));

// Truncation toward zero into 32 bits with defined results for every double:
// NaN gives 0, values beyond the range saturate.
int32_t truncToInt32(double d);
