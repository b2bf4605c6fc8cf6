/*
 * Builds the manual's error pages and their index as HTML strings. Both share the inline style
 * kStyle, errorTitle for headings and errorPageFileName for links, so a page's file name and the
 * index's link to it come from one function. Message texts pass through readableText, which shows
 * printf-style placeholders as italic words. Explanation texts pass through htmlEscape alone. The
 * footer links assume the pages sit two folders below kelvane.html.
 */
#include "manual/manual_pages.h"

#include <string_view>

namespace {

constexpr std::string_view kStyle =
    "<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.4}"
    "code,pre{background:#f3f3f3}pre{padding:.5em}h1{font-size:1.5em}</style>\n";

// A text as the user sees it: the place a name, character or kind is filled in is shown.
std::string readableText(const std::string& text) {
  // Each of %c, %s and %d becomes an italic word and its letter is skipped; any other '%',
  // including one at the very end, is copied as it stands. For example, "bad %c in %s: " shows
  // italic "character" and "kind", and because it ends in ": " an italic "name" follows.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char f = text[i + 1];
      if (f == 'c' || f == 's' || f == 'd') {
        out += f == 'c' ? "<i>character</i>" : f == 's' ? "<i>kind</i>" : "<i>n</i>";
        ++i;
        continue;
      }
    }
    out += htmlEscape(std::string(1, text[i]));
  }
  // A text that is completed with a name ends in ": ".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ": ") == 0) out += "<i>name</i>";
  return out;
}

// Id 0 is titled by what it stands for and every other id by its number, so -1 reads "Error -1"
// and its file is error_-1.html.
std::string errorTitle(int32_t id) { return id == 0 ? "Compile error" : "Error " + std::to_string(id); }

}  // namespace

std::string htmlEscape(const std::string& text) {
  std::string out;
  // Escaping never shortens the text, so the input size is a lower bound on the output size.
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string errorPageFileName(int32_t id) { return "error_" + std::to_string(id) + ".html"; }

std::string errorPageHtml(const CatalogueEntry& entry, const ErrorExplanation* explanation) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kelvane: " +
                     errorTitle(entry.id) + "</title>\n" + std::string(kStyle) + "</head><body>\n";
  html += "<h1>" + errorTitle(entry.id) + "</h1>\n";
  // Without the engine's table an entry carries no texts, so the Message heading is left out
  // rather than shown empty.
  if (!entry.texts.empty()) {
    html += "<h2>Message</h2>\n<ul>\n";
    for (const std::string& t : entry.texts) html += "<li><code>" + readableText(t) + "</code></li>\n";
    html += "</ul>\n";
  }
  if (explanation != nullptr) {
    html += "<h2>What causes it</h2>\n<p>" + htmlEscape(explanation->cause) + "</p>\n";
    html += "<h2>How to fix it</h2>\n<p>" + htmlEscape(explanation->fix) + "</p>\n";
    // An empty example string drops the section; the pointer itself must not be null.
    if (explanation->example[0] != '\0')
      html += "<h2>Example</h2>\n<pre>" + htmlEscape(explanation->example) + "</pre>\n";
  }
  html += "<p><a href=\"index.html\">All errors</a> &middot; <a href=\"../../kelvane.html\">Manual</a></p>\n";
  html += "</body></html>\n";
  return html;
}

std::string errorIndexHtml(const std::vector<CatalogueEntry>& entries) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kelvane: errors</title>\n" +
      std::string(kStyle) + "</head><body>\n<h1>Errors</h1>\n<ul>\n";
  for (const CatalogueEntry& e : entries) {
    html += "<li><a href=\"" + errorPageFileName(e.id) + "\">" + errorTitle(e.id) + "</a>";
    // Only the first text, the main one, goes into the index; the variants appear on the error's
    // own page.
    if (!e.texts.empty()) html += ": <code>" + readableText(e.texts.front()) + "</code>";
    html += "</li>\n";
  }
  html += "</ul>\n<p><a href=\"../../kelvane.html\">Manual</a></p>\n</body></html>\n";
  return html;
}
