// The manual's pages and the bug-report link, opened in the desktop's programs.
// Window-free.
#pragma once

#include <cstdint>
#include <string>

// Hands a path or a link to the desktop to open; false when no program could be
// started for it (the desktop's opener is missing).
bool LaunchExplorer(const std::string& pathOrLink);

// Full path of a page of the manual folder in the host's home folder ("" when the
// host has no home folder), and of the page of an error id.
std::string HTMLManualPagePath(const char* page);
std::string HTMLErrorPagePath(int32_t id);

// Open the page; the page's path when no program could be started for it, so that the
// user can be told where it is; otherwise "".
std::string ShowHTMLManualPage(const char* page);
std::string ShowHTMLErrorPage(int32_t id);

// The "mailto:" link of a bug report, its query percent-encoded.
std::string BugReportLink();

// Text with every byte outside the unreserved characters of a link written as %XX.
std::string PercentEncoded(const std::string& text);
