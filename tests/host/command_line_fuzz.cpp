#include "tests/host/command_line_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "host/kvhost_cli.h"

namespace {

// An empty private folder for the host's folders, made once per process; the plug-in
// "named" inside it never exists.
const std::string& EmptyFolder() {
  // Kept to the very end: the folder is removed at exit, after every static is gone.
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvhost-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    auto* kept = new std::string(pattern);
    std::atexit([] { rmdir(EmptyFolder().c_str()); });
    return kept;
  }();
  return *folder;
}

// Long command lines find nothing short ones do not.
constexpr size_t kMaxWords = 64;

}  // namespace

std::vector<std::string> CommandLineWords(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < size && words.size() < kMaxWords; ++i) {
    if (data[i] == 0) {
      words.push_back(std::move(word));
      word.clear();
    } else {
      word += char(data[i]);
    }
  }
  if (words.size() < kMaxWords && (!word.empty() || size == 0 || data[size - 1] == 0)) words.push_back(word);
  return words;
}

int FuzzCommandLineOnce(const uint8_t* data, size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  const std::string& folder = EmptyFolder();
  std::vector<std::string> all = {"kvhost"};
  for (std::string& w : CommandLineWords(data, size)) all.push_back(std::move(w));
  for (const std::string& fixed : {"--plugin=" + folder + "/none.plm", "--home=" + folder, "--prefs=" + folder,
                                   "--temp=" + folder})
    all.push_back(fixed);
  // Each word its own allocation of its own length: a read past its end is caught.
  std::vector<std::unique_ptr<char[]>> copies;
  std::vector<char*> argv;
  for (const std::string& w : all) {
    copies.emplace_back(new char[w.size() + 1]);
    std::copy(w.c_str(), w.c_str() + w.size() + 1, copies.back().get());
    argv.push_back(copies.back().get());
  }
  argv.push_back(nullptr);
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display ? display : "";
  unsetenv("DISPLAY");
  const int status = host::KvhostMain(int(all.size()), argv.data(), sink, sink);
  if (display) setenv("DISPLAY", kept.c_str(), 1);
  return status;
}
