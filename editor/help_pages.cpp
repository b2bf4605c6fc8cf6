/*
 * Builds paths into the manual folder under the host's home folder through the host's directory
 * calls, hands them to the desktop to open, and builds the bug-report link. A failed directory
 * step yields an empty path, and each caller here passes an empty path on unchanged.
 */
#include "editor/help_pages.h"

#include "editor/plugin_table.h"

#ifndef KV_BUGREPORT_ADDRESS
// Can be set at build time; it becomes the recipient of the link BugReportLink builds.
#define KV_BUGREPORT_ADDRESS "bugreport@kelvane.example"
#endif

namespace {

// The home folder with the given folders appended, ending with the separator.
std::string HomeSubfolder(std::initializer_list<const char*> names) {
  EI_DirectoryRef dir = Plugin().getHomeDirectory();
  if (dir == nullptr) return {};
  bool ok = true;
  // The && stops at the first failing append, so later names are skipped and the path is never
  // read.
  for (const char* name : names) ok = ok && Plugin().appendDirectoryName(dir, name) == 0;
  char path[300];
  ok = ok && Plugin().getDirectoryPathName(dir, path, int32_t(sizeof path)) == 0;
  // Freed whether or not the steps above succeeded.
  Plugin().destroyDirectoryRef(dir);
  return ok ? std::string(path) : std::string();
}

}  // namespace

bool LaunchExplorer(const std::string& pathOrLink) { return OpenDocumentPage(pathOrLink); }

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
  // The || skips LaunchExplorer when the path is empty, so nothing is launched without a manual
  // folder.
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
      // High four bits, then low four: a space (32) becomes %20, a newline (10) becomes %0A.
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
