/*
 * Resizes the three variable sections of a control data block (temp channels, then sources, then
 * the text with its NUL and a spare byte) through the host's ALOC call. Each resizer sets the new
 * count in the header first, moves later sections down before a shrink and up after a growth, and
 * on refusal moves them back and restores the count if the block still holds the old size. Publish
 * hands back the possibly moved blocks on every return.
 */
#include "core/control_data/control_data_resize.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/host_link/diagnostics.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/blocks.h"

namespace {

unsigned char* Bytes(PluginInfoRec* theInfo) { return static_cast<unsigned char*>(theInfo->theControlData); }
ControlDataRec* Control(PluginInfoRec* theInfo) { return static_cast<ControlDataRec*>(theInfo->theControlData); }

// True only for a present block of non-negative size at least size bytes; each resizer checks the
// header and then the whole block this way before trusting the counts.
bool Holds(const PluginInfoRec* theInfo, uint64_t size) {
  return theInfo->theControlData != nullptr && theInfo->theControlDataSize >= 0 &&
         uint64_t(theInfo->theControlDataSize) >= size;
}

void Publish(PluginInfoRec* theInfo, ControlDataRec** theControlP, PluginDataRec** theDataP) {
  if (theControlP) *theControlP = Control(theInfo);
  if (theDataP) *theDataP = static_cast<PluginDataRec*>(theInfo->thePluginData);
}

// The spare byte after the text's NUL is digested with the block; keep it defined.
void ClearSpareByte(PluginInfoRec* theInfo) {
  const uint64_t size = ControlDataSize(Control(theInfo));
  // ControlDataSize counts the NUL and the spare byte, so the block's last byte is the spare one.
  Bytes(theInfo)[size - 1] = 0;
}

// A copy of the bytes a shrink is about to overwrite, so that a refused shrink can
// put the block back as it was.
struct SavedBytes {
  std::unique_ptr<unsigned char[], decltype(&std::free)> bytes{nullptr, &std::free};
  uint64_t offset = 0;
  uint64_t count = 0;
  bool Save(const unsigned char* block, uint64_t from, uint64_t n) {
    offset = from;
    count = n;
    if (n == 0) return true;
    // malloc: a no-throw new still throws inside the library, which a limit on the
    // process's memory can turn into an abort.
    bytes.reset(static_cast<unsigned char*>(std::malloc(size_t(n))));
    if (!bytes) return false;
    std::memcpy(bytes.get(), block + from, n);
    return true;
  }
  void Restore(unsigned char* block) const {
    if (count) std::memcpy(block + offset, bytes.get(), count);
  }
};

// Moves n bytes within one block; the direction picks the copy that is safe for
// the overlap.
void MoveWithin(unsigned char* block, uint64_t from, uint64_t to, uint64_t n) {
  if (n == 0 || from == to) return;
  // A downward move copies from the front and an upward one from the back, so no byte is
  // overwritten before it is copied.
  if (to < from)
    CopySmallBlockForwards(block + from, block + to, uint32_t(n));
  else
    CopySmallBlockBackwards(block + from, block + to, uint32_t(n));
}

}  // namespace

int32_t HostAllocateBlocks(PluginInfoRec* theInfo, uint64_t controlSize) {
  if (theInfo->theHostProc == nullptr) return kResultBadRecord;
  // The record carries the size as int32_t; a larger size is refused here rather than truncated.
  if (controlSize > uint64_t(INT32_MAX)) return kResultNoMemory;
  HostAllocateRec rec{};
  rec.theReference = theInfo->theHostReference;
  rec.theControlData = theInfo->theControlData;
  rec.theControlDataSize = int32_t(controlSize);
  rec.thePluginData = theInfo->thePluginData;
  rec.thePluginDataSize = kPluginDataSize;
  const int32_t result = theInfo->theHostProc(fourcc("ALOC"), int32_t(sizeof rec), &rec);
  theInfo->theControlData = rec.theControlData;
  theInfo->theControlDataSize = rec.theControlDataSize;
  theInfo->thePluginData = rec.thePluginData;
  theInfo->thePluginDataSize = rec.thePluginDataSize;
  if (result == 0 && !Holds(theInfo, controlSize)) return kResultNoMemory;  // the host granted less
  return result;
}

bool NewExpressionSize(PluginInfoRec* theInfo, ControlDataRec** _theControlP, PluginDataRec** _theDataP,
                       uint32_t newsize) {
  static const char kFailed[] = "KV: fatal: NewExpressionSize: could not resize expressionbuffer";
  // The header must be present before its counts are read, and the block must hold the size those
  // counts give before anything is moved.
  if (!Holds(theInfo, sizeof(ControlDataRec)) || !Holds(theInfo, ControlDataSize(Control(theInfo)))) {
    DebugMessageFormat("%s", kFailed);
    Publish(theInfo, _theControlP, _theDataP);
    return false;
  }
  ControlDataRec* c = Control(theInfo);
  const uint32_t oldsize = c->__expressionsize;
  const uint64_t t = c->__counttempchannels, s = c->__countsources;
  // Set before the call, so the block handed to the host already states the new size; on refusal
  // the old size goes back only when the block is still big enough for it.
  c->__expressionsize = newsize;
  const int32_t result = HostAllocateBlocks(theInfo, ControlDataSize(t, s, newsize));
  if (result != 0) {
    if (Holds(theInfo, ControlDataSize(t, s, oldsize))) Control(theInfo)->__expressionsize = oldsize;
    DebugMessageFormat("%s", kFailed);
    Publish(theInfo, _theControlP, _theDataP);
    return false;
  }
  // The text is the caller's to write; what grew is cleared, and the NUL and the
  // spare byte are in place so that the block is well-formed meanwhile.
  unsigned char* text = Bytes(theInfo) + ExpressionOffset(t, s);
  // Example: growing from 4 to 10 clears bytes 4 to 9, then writes the NUL at 10 and the spare
  // byte at 11; a shrink just writes both at the new end.
  if (newsize > oldsize) std::memset(text + oldsize, 0, uint64_t(newsize - oldsize));
  text[newsize] = 0;
  text[uint64_t(newsize) + 1] = 0;
  Publish(theInfo, _theControlP, _theDataP);
  return true;
}

bool NewTempChannelCount(PluginInfoRec* theInfo, ControlDataRec** _theControlP, PluginDataRec** _theDataP,
                         uint16_t newtempcount) {
  static const char kFailed[] = "KV: fatal: NewTempChannelCount: could not resize socketbuffer";
  if (!Holds(theInfo, sizeof(ControlDataRec)) || !Holds(theInfo, ControlDataSize(Control(theInfo)))) {
    DebugMessageFormat("%s", kFailed);
    Publish(theInfo, _theControlP, _theDataP);
    return false;
  }
  ControlDataRec* c = Control(theInfo);
  const uint64_t t0 = c->__counttempchannels, t1 = newtempcount;
  const uint64_t s = c->__countsources, n = c->__expressionsize;
  const uint64_t sourcesBytes = sizeof(ChannelRec) * s;
  SavedBytes dropped;

  // A shrink drops the last t0 - t1 temp records: they are saved first, then the sources and the
  // text with its NUL move down over them, sources before text so that neither overwrites the
  // other before it moves.
  if (t1 < t0) {
    if (!dropped.Save(Bytes(theInfo), ChannelOffset(t1), ChannelOffset(t0) - ChannelOffset(t1))) {
      DebugMessageFormat("%s", kFailed);
      Publish(theInfo, _theControlP, _theDataP);
      return false;
    }
    MoveWithin(Bytes(theInfo), ChannelOffset(t0), ChannelOffset(t1), sourcesBytes);
    MoveWithin(Bytes(theInfo), ExpressionOffset(t0, s), ExpressionOffset(t1, s), n + 1);
  }
  // Set before the host call, so after a shrink the header agrees with the sections already moved.
  c->__counttempchannels = uint16_t(t1);

  const int32_t result = HostAllocateBlocks(theInfo, ControlDataSize(t1, s, n));
  if (result != 0) {
    // Put the block back as it was, unless the host left too little of it for that.
    if (Holds(theInfo, ControlDataSize(t0, s, n))) {
      unsigned char* block = Bytes(theInfo);
      if (t1 < t0) {
        // Undoes the shrink in reverse order: the text moves up first, then the sources, then the
        // saved temp records go back into the gap.
        MoveWithin(block, ExpressionOffset(t1, s), ExpressionOffset(t0, s), n + 1);
        MoveWithin(block, ChannelOffset(t1), ChannelOffset(t0), sourcesBytes);
        dropped.Restore(block);
      }
      Control(theInfo)->__counttempchannels = uint16_t(t0);
    }
    DebugMessageFormat("%s", kFailed);
    Publish(theInfo, _theControlP, _theDataP);
    return false;
  }

  unsigned char* block = Bytes(theInfo);
  // A growth moves sections only once the host has granted the larger block: text first, then
  // sources, each upward, and the new temp records between are zeroed.
  if (t1 > t0) {
    MoveWithin(block, ExpressionOffset(t0, s), ExpressionOffset(t1, s), n + 1);
    MoveWithin(block, ChannelOffset(t0), ChannelOffset(t1), sourcesBytes);
    std::memset(block + ChannelOffset(t0), 0, ChannelOffset(t1) - ChannelOffset(t0));
  }
  // The moves carry the text and its NUL but not the spare byte past it, so that byte is rewritten
  // here.
  ClearSpareByte(theInfo);
  Publish(theInfo, _theControlP, _theDataP);
  return true;
}

bool NewChannelCount(PluginInfoRec* theInfo, ControlDataRec** _theControlP, PluginDataRec** _theDataP,
                     uint16_t newcount) {
  static const char kFailed[] = "KV: fatal: NewChannelCount: could not resize socketbuffer";
  if (!Holds(theInfo, sizeof(ControlDataRec)) || !Holds(theInfo, ControlDataSize(Control(theInfo)))) {
    DebugMessageFormat("%s", kFailed);
    Publish(theInfo, _theControlP, _theDataP);
    return false;
  }
  ControlDataRec* c = Control(theInfo);
  const uint64_t t = c->__counttempchannels, n = c->__expressionsize;
  const uint64_t s0 = c->__countsources, s1 = newcount;
  SavedBytes dropped;

  // Only the text follows the sources, so a shrink saves the dropped source records and moves just
  // the text down over them.
  if (s1 < s0) {
    if (!dropped.Save(Bytes(theInfo), ExpressionOffset(t, s1), ExpressionOffset(t, s0) - ExpressionOffset(t, s1))) {
      DebugMessageFormat("%s", kFailed);
      Publish(theInfo, _theControlP, _theDataP);
      return false;
    }
    MoveWithin(Bytes(theInfo), ExpressionOffset(t, s0), ExpressionOffset(t, s1), n + 1);
  }
  c->__countsources = uint16_t(s1);

  const int32_t result = HostAllocateBlocks(theInfo, ControlDataSize(t, s1, n));
  if (result != 0) {
    // The text goes back up and the saved sources return; the count is restored only if the block
    // still holds the old size.
    if (Holds(theInfo, ControlDataSize(t, s0, n))) {
      unsigned char* block = Bytes(theInfo);
      if (s1 < s0) {
        MoveWithin(block, ExpressionOffset(t, s1), ExpressionOffset(t, s0), n + 1);
        dropped.Restore(block);
      }
      Control(theInfo)->__countsources = uint16_t(s0);
    }
    DebugMessageFormat("%s", kFailed);
    Publish(theInfo, _theControlP, _theDataP);
    return false;
  }

  unsigned char* block = Bytes(theInfo);
  // The new source records are zeroed once the text has moved up past them.
  if (s1 > s0) {
    MoveWithin(block, ExpressionOffset(t, s0), ExpressionOffset(t, s1), n + 1);
    std::memset(block + ExpressionOffset(t, s0), 0, ExpressionOffset(t, s1) - ExpressionOffset(t, s0));
  }
  ClearSpareByte(theInfo);
  Publish(theInfo, _theControlP, _theDataP);
  return true;
}
