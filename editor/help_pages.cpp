#include "editor/help_pages.h"

#include "core/host_link/host_exports.h"
#include "platform/spawn.h"

#ifndef KV_BUGREPORT_ADDRESS
#define KV_BUGREPORT_ADDRESS "bugreport@kelvane.example"
#endif

namespace {

// The home folder with the given folders appended, ending with the separator.
std::string HomeSubfolder(std::initializer_list<const char*> names) {
  EI_DirectoryRef dir = EI_GetHomeDirectory();
  if (dir == nullptr) return {};
  bool ok = true;
  for (const char* name : names) ok = ok && EI_AppendDirectoryName(dir, name) == 0;
  char path[300];
  ok = ok && EI_GetDirectoryPathName(dir, path, int32_t(sizeof path)) == 0;
  EI_DestroyDirectoryRef(dir);
  return ok ? std::string(path) : std::string();
}

}  // namespace

bool LaunchExplorer(const std::string& pathOrLink) { return platform::OpenDocument(pathOrLink); }

std::string HTMLManualPagePath(const char* page) {
  const std::string folder = HomeSubfolder({"Kelvane_Manual"});
  return folder.empty() ? folder : folder + page;
}

std::string HTMLErrorPagePath(int32_t id) {
  const std::string folder = HomeSubfolder({"Kelvane_Manual", "kv_syntax", "errors"});
  return folder.empty() ? folder : folder + "error_" + std::to_string(id) + ".html";
}

std::string ShowHTMLManualPage(const char* page) {
  const std::string path = HTMLManualPagePath(page);
  return path.empty() || LaunchExplorer(path) ? std::string() : path;
}

std::string ShowHTMLErrorPage(int32_t id) {
  const std::string path = HTMLErrorPagePath(id);
  return path.empty() || LaunchExplorer(path) ? std::string() : path;
}

std::string PercentEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string BugReportLink() {
  return std::string("mailto:") + KV_BUGREPORT_ADDRESS + "?Subject=" + PercentEncoded("Bugreport PC") +
         "&Body=" + PercentEncoded("Please describe your problem here\n");
}
