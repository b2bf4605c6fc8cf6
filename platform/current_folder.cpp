/*
 * Copies getcwd's path into the caller's buffer, cut to fit.
 */
#include "platform/current_folder.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {

bool CurrentFolder(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr) return false;
  // A size of 1 leaves room for the terminator only, so the text is empty, yet the call returns
  // true.
  const size_t n = std::min(std::strlen(path), size - 1);
  std::memcpy(buffer, path, n);
  buffer[n] = '\0';
  return true;
}

}  // namespace platform
