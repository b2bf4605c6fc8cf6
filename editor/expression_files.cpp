/*
 * Reads and writes expression text through the host plugin's file streams, reporting failures as
 * messages for the user. StreamCloser closes an opened stream on every return path. WithLineEnds
 * turns each line end into CR LF for files or CR for the editor. Errors come back as false with
 * *error set.
 */
#include "editor/expression_files.h"

#include "platform/file_status.h"
#include "editor/plugin_table.h"

namespace {

// Streams are counted in 32 bits; a larger file is refused, not cut.
constexpr uint64_t kLargestFile = 0x7fffffff;

// Holds null when the open failed, so early returns after an open need no close of their own.
struct StreamCloser {
  EI_Stream stream;
  ~StreamCloser() {
    if (stream != nullptr) Plugin().closeStream(stream);
  }
};

std::string nameOf(EI_FileRef ref) {
  const std::string path = FilePathOf(ref);
  // Only the name after the last slash goes into messages. With no slash it is the whole path, and
  // it is empty when the host gives no path.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text with every line end (CR, LF, CR LF or LF CR) written as `end`.
std::string WithLineEnds(const std::string& text, const char* end) {
  std::string out;
  // One eighth extra leaves room for a CR growing into CR LF.
  out.reserve(text.size() + text.size() / 8 + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += end;
    const char partner = c == '\r' ? '\n' : '\r';
    // Only a CR next to an LF is taken as one end; "a\r\n\nb" written with CR becomes "a\r\rb".
    if (i + 1 < text.size() && text[i + 1] == partner) ++i;
  }
  return out;
}

}  // namespace

std::string FilePathOf(EI_FileRef ref) {
  char path[1000];
  // A failing lookup or a null reference both give the empty path.
  if (ref == nullptr || Plugin().getFilePathName(ref, path, int32_t(sizeof path)) != 0) return {};
  return path;
}

int32_t GetFileTime(EI_FileRef ref) { return static_cast<int32_t>(platform::FileModificationTime(FilePathOf(ref))); }

std::string WithPCLineBreaks(const std::string& text) { return WithLineEnds(text, "\r\n"); }

std::string WithEditorLineBreaks(const std::string& text) { return WithLineEnds(text, "\r"); }

bool WriteFileBytes(EI_FileRef ref, const std::string& bytes, std::string* error) {
  // The check comes before the open, so a file too large to write is left as it was.
  if (bytes.size() > kLargestFile) {
    *error = "The text is too large to save.";
    return false;
  }
  StreamCloser file{Plugin().openFileStream(ref, kEIStreamWrite)};
  if (file.stream == nullptr) {
    *error = "The file \"" + nameOf(ref) + "\" cannot be opened for writing.";
    return false;
  }
  int32_t count = static_cast<int32_t>(bytes.size());
  // The stream reports in count how much it wrote, so a short write fails too.
  if (Plugin().writeStream(file.stream, bytes.data(), &count) != 0 || count != int32_t(bytes.size())) {
    *error = "The text could not be written completely to \"" + nameOf(ref) + "\".";
    return false;
  }
  return true;
}

bool WriteExpressionFile(PluginInfoRec* theInfo, EI_FileRef ref, const std::string& text, std::string* error) {
  const std::string bytes = WithPCLineBreaks(text);
  if (bytes.empty() && !text.empty()) {
    *error = "There is not enough memory to save the expression.";
    return false;
  }
  return WriteFileBytes(ref, bytes, error);
}

bool ReadExpressionFile(PluginInfoRec* theInfo, EI_FileRef ref, std::string* text, std::string* error) {
  StreamCloser file{Plugin().openFileStream(ref, kEIStreamRead)};
  if (file.stream == nullptr) {
    *error = "The file \"" + nameOf(ref) + "\" cannot be opened.";
    return false;
  }
  int32_t size = 0;
  if (Plugin().getStreamSize(file.stream, &size) != 0 || size < 0) {
    *error = "The size of \"" + nameOf(ref) + "\" cannot be read.";
    return false;
  }
  // Room for the terminating zero, as the text is handed on as a C string.
  char* buffer = static_cast<char*>(Plugin().hostMalloc(theInfo, static_cast<uint32_t>(size) + 1));
  if (buffer == nullptr) {
    // The empty message is how the caller tells no memory apart from a read failure.
    error->clear();  // nothing is loaded, and nothing is said
    return false;
  }
  int32_t count = size;
  // An empty file is not read, and a read that returns fewer bytes than the size fails.
  const bool read = size == 0 || (Plugin().readStream(file.stream, buffer, &count) == 0 && count == size);
  if (read) {
    buffer[size] = '\0';
    // Bytes after an embedded zero are dropped.
    text->assign(buffer);  // a zero byte ends the text
  } else {
    *error = "The file \"" + nameOf(ref) + "\" could not be read completely.";
  }
  // The buffer is freed either way, and on failure *text is left as it was.
  Plugin().hostFree(theInfo, buffer);
  return read;
}
