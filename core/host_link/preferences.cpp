#include "core/host_link/preferences.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/host_link/diagnostics.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/strings/numbers.h"
#include "core/strings/pstrings.h"
#include "core/strings/scratch_ring.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace {

constexpr char kPrefsFileName[] = "Kelvane.preferences";
// A handful of settings of at most 255 characters each take a few KB: a larger file is
// none of ours, and reading and rewriting it whole on every setting would stall the host.
constexpr int32_t kMaxPrefsFile = 64 << 10;

EI_FileRef MakePrefsFileRef() {
  EI_DirectoryRef dir = EI_GetPreferencesDirectory();
  if (dir == nullptr) return nullptr;
  EI_FileRef ref = EI_MakeFileRef(dir, kPrefsFileName, fourcc("TEXT"), "");
  EI_DestroyDirectoryRef(dir);
  return ref;
}

// The file's path as the host names it; empty when it names none.
std::string PrefsPath(EI_FileRef ref) {
  char path[4096];
  if (ref == nullptr || EI_GetFilePathName(ref, path, int32_t(sizeof path)) != 0) return {};
  return path;
}

// The whole file in host memory, NUL-terminated; null when it cannot be read (a
// missing file reads as empty). A file that opens but cannot be read is no empty
// file: a rewrite from it would lose every other setting, so is something that is no
// regular file (a pipe would also hold the host until another program wrote to it)
// and a file too large to be ours. The caller frees it with EIfree.
char* ReadPrefsFile(PluginInfoRec* theInfo, uint32_t* length) {
  *length = 0;
  EI_FileRef ref = MakePrefsFileRef();
  if (ref == nullptr) return nullptr;
  if (platform::IsNoRegularFile(PrefsPath(ref))) {
    DebugMessageFormat("KV: %s is no regular file: it is neither read nor written", kPrefsFileName);
    EI_DestroyFileRef(ref);
    return nullptr;
  }
  char* content = nullptr;
  EI_Stream stream = EI_OpenFileStream(ref, kEIStreamRead);
  int32_t size = 0;
  if (stream == nullptr || EI_GetStreamSize(stream, &size) != 0 || size < 0) size = 0;
  if (size > kMaxPrefsFile) {
    DebugMessageFormat("KV: %s is larger than %d KB: it is neither read nor written", kPrefsFileName,
                       int(kMaxPrefsFile >> 10));
    EI_CloseStream(stream);
    EI_DestroyFileRef(ref);
    return nullptr;
  }
  content = static_cast<char*>(EImalloc(theInfo, uint32_t(size) + 1));
  if (content != nullptr) {
    int32_t count = size;
    if (size > 0 && (EI_SetStreamPosition(stream, 0) != 0 || EI_ReadStream(stream, content, &count) != 0)) {
      EIfree(theInfo, content);
      content = nullptr;
    } else {
      count = std::clamp<int32_t>(count, 0, size);
      content[count] = 0;
      *length = uint32_t(count);
    }
  }
  if (stream != nullptr) EI_CloseStream(stream);
  EI_DestroyFileRef(ref);
  return content;
}

// One line of the file: its label runs to the first blank or tab, its value is
// the rest of the line after that one character. A line with neither is no setting.
struct PrefsLine {
  std::string_view text;
  std::string_view label;
  std::string_view value;
  bool isSetting = false;
};

// Walks the lines of the file. CR, LF and CR LF end a line; blank lines are skipped
// and end nothing.
template <class Visit>
void ForEachLine(std::string_view file, Visit visit) {
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = file.size();
    const std::string_view text = file.substr(pos, end - pos);
    pos = end;
    if (pos < file.size() && file[pos] == '\r') ++pos;
    if (pos < file.size() && file[pos] == '\n') ++pos;
    if (text.empty()) continue;
    PrefsLine line;
    line.text = text;
    const size_t separator = text.find_first_of(" \t");
    if (separator != std::string_view::npos) {
      line.isSetting = true;
      line.label = text.substr(0, separator);
      line.value = text.substr(separator + 1);
    }
    if (!visit(line)) return;
  }
}

std::string_view LabelOf(const unsigned char* label) {
  return std::string_view(reinterpret_cast<const char*>(label + 1), label[0]);
}

// The value of label as a scratch string; null when the file has no such line.
unsigned char* FindValue(PluginInfoRec* theInfo, const unsigned char* label) {
  uint32_t length = 0;
  char* content = ReadPrefsFile(theInfo, &length);
  if (content == nullptr) return nullptr;
  unsigned char* found = nullptr;
  ForEachLine(std::string_view(content, length), [&](const PrefsLine& line) {
    if (!line.isSetting || line.label != LabelOf(label)) return true;
    found = PStrNext();
    const size_t n = std::min<size_t>(line.value.size(), kPStrMaxLength);
    found[0] = uint8_t(n);
    std::memcpy(found + 1, line.value.data(), n);
    return false;
  });
  EIfree(theInfo, content);
  return found;
}

// "%li": leading white space, an optional sign, decimal digits up to the first other
// character; 0 without digits. Values beyond 32 bits are held at the nearest bound.
int32_t ParseLong(const unsigned char* text) {
  const char* p = reinterpret_cast<const char*>(text + 1);
  const char* end = p + text[0];
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int64_t v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), int64_t(1) << 32);
  if (negative) v = -v;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The file is replaced whole, never rewritten in place: a write cut short (a full
// disk, a file-size limit, a crash) leaves the old file. A link at its name is the
// user's way of keeping the file elsewhere: the file it names is replaced and the link
// stays. Only the user may read a new file.
bool ReplacePrefsFile(std::string_view content) {
  std::string path;
  if (EI_FileRef ref = MakePrefsFileRef()) {
    path = PrefsPath(ref);
    EI_DestroyFileRef(ref);
  }
  if (path.empty()) {
    DebugMessageFormat("KV: %s cannot be written: the host names no place for it", kPrefsFileName);
    return false;
  }
  platform::ReplaceOptions options;
  options.throughLink = true;
  options.newFileMode = 0600;
  std::string error;
  if (platform::ReplaceFile(path, content, options, &error)) return true;
  DebugMessageFormat("KV: %s cannot be written: %.180s", kPrefsFileName, error.c_str());
  return false;
}

void Append(char* out, uint32_t* used, std::string_view text) {
  std::memcpy(out + *used, text.data(), text.size());
  *used += uint32_t(text.size());
}

}  // namespace

bool Prefs_SetString(PluginInfoRec* theInfo, const unsigned char* label, const unsigned char* valu) {
  uint32_t length = 0;
  char* content = ReadPrefsFile(theInfo, &length);
  if (content == nullptr) return false;
  // Every other line as it stands, then the new one; never longer than the old file
  // plus the new line and a line end per old line.
  const uint64_t capacity = uint64_t(length) * 2 + label[0] + valu[0] + 3;
  char* out = capacity <= UINT32_MAX ? static_cast<char*>(EImalloc(theInfo, uint32_t(capacity))) : nullptr;
  if (out == nullptr) {
    EIfree(theInfo, content);
    return false;
  }
  uint32_t used = 0;
  ForEachLine(std::string_view(content, length), [&](const PrefsLine& line) {
    if (!(line.isSetting && line.label == LabelOf(label))) {
      Append(out, &used, line.text);
      Append(out, &used, "\n");
    }
    return true;
  });
  Append(out, &used, LabelOf(label));
  Append(out, &used, " ");
  Append(out, &used, LabelOf(valu));
  Append(out, &used, "\n");
  EIfree(theInfo, content);

  const bool written = ReplacePrefsFile(std::string_view(out, used));
  EIfree(theInfo, out);
  return written;
}

bool Prefs_SetLong(PluginInfoRec* theInfo, const unsigned char* label, int32_t valu) {
  return Prefs_SetString(theInfo, label, PStrLongStr(valu));
}

unsigned char* Prefs_GetString(PluginInfoRec* theInfo, const unsigned char* label,
                               const unsigned char* defaultVal) {
  if (unsigned char* value = FindValue(theInfo, label)) return value;
  unsigned char* copy = PStrCpy(nullptr, defaultVal);
  Prefs_SetString(theInfo, label, copy);
  return copy;
}

int32_t Prefs_GetLong(PluginInfoRec* theInfo, const unsigned char* label, int32_t defaultVal) {
  if (const unsigned char* value = FindValue(theInfo, label)) return ParseLong(value);
  Prefs_SetLong(theInfo, label, defaultVal);
  return defaultVal;
}
