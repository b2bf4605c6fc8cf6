/*
 * Copies a text buffer into a new host block with each line break written as CR LF, and returns
 * the new length through *size.
 */
#include <cstdint>

#include "core/host_link/host_memory.h"
#include "core/strings/lines.h"

char* PCLineBreaks(PluginInfoRec* theInfo, const char* source, uint32_t* size) {
  if (size == nullptr || (source == nullptr && *size != 0)) return nullptr;
  const uint64_t length = *size;
  // Every character may become two, and the NUL follows; the host takes 32-bit sizes.
  const uint64_t wanted = 2 * length + 1;
  if (wanted > UINT32_MAX) return nullptr;
  char* out = static_cast<char*>(EImalloc(theInfo, static_cast<uint32_t>(wanted)));
  if (out == nullptr) return nullptr;
  uint64_t n = 0;
  for (uint64_t i = 0; i < length; ++i) {
    const char c = source[i];
    if (c != '\r' && c != '\n') {
      out[n++] = c;
      continue;
    }
    out[n++] = '\r';
    out[n++] = '\n';
    const char partner = c == '\r' ? '\n' : '\r';
    // An opposite partner is swallowed: "a\r\nb" and "a\n\rb" each give "a\r\nb", while "\n\n"
    // gives two CR LF pairs.
    if (i + 1 < length && source[i + 1] == partner) ++i;
  }
  out[n] = '\0';
  *size = static_cast<uint32_t>(n);
  return out;
}
