/*
 * Frees the file descriptors and resource copies the host's state owns, and fills plug-in buffers
 * for the text getters.
 */
#include "host/ei_state.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/ei_exports.h"

namespace host {

Stream::~Stream() {
  if (fd >= 0) close(fd);
}

EIState::~EIState() {
  // These are the copies the plug-in never released.
  for (auto& [p, size] : resources) std::free(p);
}

int32_t CopyText(const std::string& text, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 1;
  // The NUL needs a byte as well: "abc" needs a size of at least 4.
  if (text.size() + 1 > size_t(size)) {
    buffer[0] = '\0';
    return 1;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

int32_t NoText(char* buffer, int32_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return 1;
}

}  // namespace host
