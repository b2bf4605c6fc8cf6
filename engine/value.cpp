/*
 * Implements value, a tagged operand holding a float, a vector with three or four components, a
 * length-prefixed string, or a data block that it either owns or borrows. Setters free any owned
 * block before changing the tag. A copy never owns a block, and assignDataDuplicate replaces a
 * borrowed block with an owned copy. assign_now writes the value's components to the host channel
 * bound to its variable.
 */
#include "engine/value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "records/control_data.h"
#include "records/host_records.h"
#include "engine/core_link.h"
#include "engine/symbol.h"
#include "platform/platform.h"

namespace {
constexpr const char* kKindNames[] = {"void", "float", "vec", "string", "data", "vec4"};

void copyPString(unsigned char* dst, const unsigned char* src) { std::memmove(dst, src, size_t(src[0]) + 1); }
}  // namespace

// Any kind past value_VECTOR4 is named "void".
const char* valueKindName(t_value kind) { return kind <= value_VECTOR4 ? kKindNames[kind] : "void"; }

// NaN gives 0 and out-of-range values clamp, so 3e9 gives INT32_MAX. Everything else truncates
// toward zero, so -2.7 gives -2.
int32_t truncToInt32(double d) {
  if (std::isnan(d)) return 0;
  if (d <= -2147483648.0) return INT32_MIN;
  if (d >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(d);
}

value::value()
    : var(nullptr),
      pos(0),
      posEnd(0),
      member(0),
      floatval{0, 0, 0},
      floatval_a(0),
      tag(value_NONE),
      ownsData(false),
      dataPtr(nullptr),
      dataSize(0),
      dataTag(0),
      memSize(0) {
  string[0] = 0;
}

value::value(const value& a) : value() {
  assign(&a);
  // The copy never owns the block, so destroying it leaves the source's block in place.
  ownsData = false;
}

value::~value() { freeData(); }

void value::setTag(t_value t) {
  freeData();
  tag = t;
  member = 0;
}

// A vector accepts only member_X through member_Z, and a vec4 accepts member_A through member_Z.
// Any other member leaves the value unchanged and returns false.
bool value::setMember(int32_t mem) {
  if ((tag == value_VECTOR && mem >= member_X && mem <= member_Z) ||
      (tag == value_VECTOR4 && mem >= member_A && mem <= member_Z)) {
    member = mem;
    return true;
  }
  return false;
}

void value::setData(const void* src, uint32_t byteSize, uint32_t count, int32_t code) {
  freeData();
  // Zero bytes gives an empty data value that has no block and owns nothing.
  if (byteSize == 0) {
    tag = value_DATA;
    dataSize = 0;
    memSize = 0;
    dataTag = code;
    return;
  }
  void* block = std::malloc(byteSize);
  if (!block) return;  // left value_NONE
  if (src) std::memcpy(block, src, byteSize);
  else std::memset(block, 0, byteSize);
  dataPtr = block;
  ownsData = true;
  // dataSize counts elements while memSize counts bytes.
  dataSize = count;
  memSize = byteSize;
  dataTag = code;
  tag = value_DATA;
}

void value::assign_member(const value* a, int32_t mem) {
  if (a == this) return;
  // With mem 0 the whole numeric content and tag are copied. Otherwise only the one component is
  // written, chosen by this value's own tag, from the source's float.
  if (mem == 0) {
    freeData();
    tag = a->tag;
    floatval = a->floatval;
    floatval_a = a->floatval_a;
  } else {
    switch (tag) {
      case value_FLOAT: setFloat(a->getFloat()); break;
      case value_VECTOR:
        if (mem == member_X) floatval.x = a->getFloat();
        else if (mem == member_Y) floatval.y = a->getFloat();
        else if (mem == member_Z) floatval.z = a->getFloat();
        break;
      case value_VECTOR4:
        if (mem == member_A) floatval_a = a->getFloat();
        else if (mem == member_X) floatval.x = a->getFloat();
        else if (mem == member_Y) floatval.y = a->getFloat();
        else if (mem == member_Z) floatval.z = a->getFloat();
        break;
      default: break;
    }
  }
  takeStringAndBorrowData(a);
}

void value::assignDataDuplicate(const value* a, int32_t mem) {
  if (a == this) return;
  // «d = d»: the source is a stack slot borrowing the very block this value owns.
  // Releasing it first would leave the source, and the copy taken from it, reading
  // freed memory; the block already is this value's own, so it simply stays.
  void* const ownBlock = ownsData ? dataPtr : nullptr;
  const bool sameBlock = ownBlock != nullptr && a->dataPtr == ownBlock;
  // Clearing ownsData keeps assign from releasing the shared block; it is restored just below.
  if (sameBlock) ownsData = false;
  if (mem != 0) assign_member(a, mem);
  else assign(a);
  if (sameBlock) {
    ownsData = true;
    return;
  }
  if (tag == value_DATA) {
    // setData releases what this value holds first, so take the source's block as it
    // stands now: this value only borrows it at this point.
    const void* src = dataPtr;
    uint32_t bytes = memSize, count = dataSize;
    int32_t code = dataTag;
    // The borrowed pointer is cleared first so setData's freeData cannot release the source's
    // block, and setData then copies it into a new block this value owns.
    dataPtr = nullptr;
    ownsData = false;
    setData(src, bytes, count, code);
  }
}

void value::assign_now() {
  // Returns silently when there is no variable, no channel record, no link, no setter or no host
  // procedure.
  if (!var) return;
  symbol* s = var->real_symbol ? var->real_symbol : var;
  if (!s->channelRec) return;
  const EngineCoreLink* link = engineCoreLink();
  if (!link || !link->setBufferValue || !s->hostproc) return;

  unsigned char buffer[256] = {};
  double values[4] = {floatval.x, floatval.y, floatval.z, floatval_a};
  // The link packs the four components into the buffer according to the channel's type.
  link->setBufferValue(buffer, uint32_t(s->channelType), values);

  ChannelReference ref = ChannelReferenceFromNumber(s->channelRec->chanID.channelnum);
  HostSetChannelKeyRec rec{};
  rec.theReference = s->reference;
  rec.theChannelOwner = s->object;
  rec.theChannelReference = ref;
  // Here the channel id equals the channel reference (elsewhere the plug-in sends 0).
  rec.theChannelID = int32_t(reinterpret_cast<intptr_t>(ref));
  rec.theDataType = uint32_t(s->channelType);
  rec.theData = buffer;
  rec.theKeyPart = 10;
  rec.theKeySubPart = int32_t(fourcc("CPAL"));
  rec.theKeyIndex = 1;
  // A nonzero host result is reported only by a beep.
  if (s->hostproc(fourcc("SCHK"), int32_t(sizeof(rec)), &rec) != 0) platform::Beep();
}

void value::setVector(const DCoordinate& v) {
  freeData();
  tag = value_VECTOR;
  member = 0;
  floatval = v;
}

void value::setVector4(const DCoordinate4& v) {
  freeData();
  tag = value_VECTOR4;
  member = 0;
  floatval = {v.x, v.y, v.z};
  floatval_a = v.a;
}

void value::setPString(const unsigned char* p) {
  // Copies the string before freeData, and the guard skips the copy when p is this value's own
  // buffer.
  if (p != string) copyPString(string, p);
  freeData();
  tag = value_STRING;
  member = 0;
}

void value::setCString(const char* s) {
  size_t n = std::strlen(s);
  // Longer text is cut to its first 255 characters.
  if (n > 255) n = 255;
  std::memmove(string + 1, s, n);
  string[0] = uint8_t(n);
  freeData();
  tag = value_STRING;
  member = 0;
}

int value::getInteger() const { return truncToInt32(getFloat()); }

// Truncation first, so 0.5 is false and -1.5 is true.
bool value::getBoolean() const { return getInteger() != 0; }

// Gives the absolute value for a float, the Euclidean norm for vectors (a vec4 includes a), and
// the length byte for a string. For example, (3,4,0) gives 5.
double value::length() const {
  switch (tag) {
    case value_FLOAT: return std::fabs(floatval.x);
    case value_VECTOR: return std::sqrt(floatval.x * floatval.x + floatval.y * floatval.y + floatval.z * floatval.z);
    case value_VECTOR4:
      return std::sqrt(floatval.x * floatval.x + floatval.y * floatval.y + floatval.z * floatval.z +
                       floatval_a * floatval_a);
    case value_STRING: return string[0];
    default: return 0;
  }
}
