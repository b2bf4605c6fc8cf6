/*
 * Converts a v1.0 block read from old into the current layout: the three counts are read and
 * clamped, each section is resized through the resizers and filled record by record, then two
 * settings are copied, the block is marked converted and lone & and | operators in the text are
 * doubled.
 */
#include "core/control_data/control_data_v11.h"

#include <algorithm>
#include <cstring>

#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/control_data_resize.h"
#include "core/host_link/diagnostics.h"
#include "core/strings/blocks.h"

namespace {

// Reads by memcpy, so the old block's fields need no alignment; the bytes are taken in host order.
int32_t ReadInt32(const unsigned char* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
int16_t ReadInt16(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A count of the old block, kept within its array.
uint64_t Clamped(int32_t count, uint64_t max) {
  // A zero or negative count reads as empty; a larger one is cut to the old format's array size.
  if (count <= 0) return 0;
  return std::min<uint64_t>(uint64_t(count), max);
}

// Copies a length-prefixed text from a field of fieldSize bytes into one that holds
// at most maxChars characters.
void CopyName(unsigned char* dst, const unsigned char* src, uint64_t fieldSize, uint64_t maxChars) {
  // The length is the least of the stored length, what the source field holds past its length
  // byte, and the target's capacity.
  const uint64_t len = std::min<uint64_t>({src[0], fieldSize - 1, maxChars});
  dst[0] = uint8_t(len);
  std::memcpy(dst + 1, src + 1, len);
}

ControlDataRec* Control(PluginInfoRec* theInfo) { return static_cast<ControlDataRec*>(theInfo->theControlData); }

}  // namespace

void ConvertVersion11(PluginInfoRec* theInfo, const unsigned char* old) {
  DebugMessageFormat("%s", "KV: CheckData: converting v1.0 data");
  const uint64_t textSize = Clamped(ReadInt32(old + v11::kTextSize), v11::kMaxText);
  const uint64_t tempCount = Clamped(ReadInt32(old + v11::kTempCount), v11::kMaxTempChannels);
  const uint64_t sourceCount = Clamped(ReadInt32(old + v11::kSourceCount), v11::kMaxSources);

  ControlDataRec* c = Control(theInfo);
  // Each resizer updates c, as it may move the block; a section is filled only when its resize
  // succeeded.
  if (NewExpressionSize(theInfo, &c, nullptr, uint32_t(textSize))) {
    char* text = GetExpressionPtr(c);
    std::memcpy(text, old + v11::kText, textSize);
    text[textSize] = 0;
  }
  if (NewTempChannelCount(theInfo, &c, nullptr, uint16_t(tempCount))) {
    TempChannelRec* temps = GetTempChannelPtr(c);
    for (uint64_t i = 0; i < tempCount; ++i) {
      const unsigned char* rec = old + v11::kTempChannels + i * v11::kTempChannelSize;
      TempChannelRec& t = temps[i];
      std::memset(&t, 0, sizeof t);
      CopyName(t.channelname, rec + v11::kTempName, 32, 31);
      t.channelnum = ReadInt32(rec + v11::kTempNum);
      t.channeltype = uint16_t(rec[v11::kTempType]);
      t.__padding = 0;
      t.channeluniqueID = ReadInt32(rec + v11::kTempUniqueID);
    }
  }
  if (NewChannelCount(theInfo, &c, nullptr, uint16_t(sourceCount))) {
    ChannelRec* sources = GetChannelPtr(c);
    for (uint64_t i = 0; i < sourceCount; ++i) {
      const unsigned char* rec = old + v11::kSources + i * v11::kSourceSize;
      ChannelRec& s = sources[i];
      std::memset(&s, 0, sizeof s);
      CopyName(s.variablename, rec + v11::kSourceVariable, 256, 127);
      CopyName(s.objectname, rec + v11::kSourceObject, 64, 31);
      // The stored number is raised by 100 in unsigned arithmetic, so a wrap is defined rather
      // than a signed overflow.
      s.chanID.channelnum = int32_t(uint32_t(ReadInt32(rec + v11::kSourceChannel)) + 100u);
      s.chanID.object = 0;
    }
  }
  // Only the low byte of the old 16-bit field is kept.
  c->autoUpdate = uint8_t(ReadInt16(old + v11::kAutoUpdate) & 0xFF);
  Options_SetUpdateAllFrames(c, ReadInt16(old + v11::kUpdateAllFrames) != 0);
  Options_SetConvertedOptions(c, true);
  replaceANDbyANDAND(theInfo);
}

void replaceANDbyANDAND(PluginInfoRec* theInfo) {
  uint64_t p = 0;
  // Doubles a lone operator at p: the text grows by one, everything after p moves
  // up with the NUL, and p moves onto the new character. False when the host
  // refuses to grow the text.
  auto doubleAt = [&](char op) {
    // Fetched afresh in each call, since a growth may move the block.
    ControlDataRec* c = Control(theInfo);
    const uint64_t n = c->__expressionsize;
    if (n >= UINT32_MAX - 2 || !NewExpressionSize(theInfo, &c, nullptr, uint32_t(n + 1))) return false;
    char* text = GetExpressionPtr(c);
    // The n - p bytes from p + 1 through the NUL move up one, opening p + 1 for the second
    // operator; "a&b" (n 3, p 1) becomes "a&&b" with p at 2.
    CopySmallBlockBackwards(text + p + 1, text + p + 2, uint32_t(n - p));
    text[p + 1] = op;
    p += 1;
    return true;
  };
  auto handle = [&](char op) {
    ControlDataRec* c = Control(theInfo);
    const uint64_t n = c->__expressionsize;
    const char* text = GetExpressionPtr(c);
    if (p >= n || text[p] != op) return true;  // text[n] is the NUL, inside the block
    if (text[p + 1] == op) {
      while (p < n && text[p] == op) ++p;
      return true;
    }
    return doubleAt(op);
  };
  for (;;) {
    // Stops once fewer than two characters remain from p; a refused growth ends the pass and
    // leaves the rest of the text unchanged.
    if (p + 1 >= Control(theInfo)->__expressionsize) return;
    if (!handle('&')) return;
    if (!handle('|')) return;
    ++p;
  }
}
