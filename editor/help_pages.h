// The manual's pages and the bug-report link, opened in the desktop's programs.
// Window-free.
#pragma once

#include <cstdint>
#include <string>

// Hands a path or a link to the desktop to open; its answer is not examined.
void LaunchExplorer(const std::string& pathOrLink);

// Full path of a page of the manual folder in the host's home folder ("" when the
// host has no home folder), and of the page of an error id.
std::string HTMLManualPagePath(const char* page);
std::string HTMLErrorPagePath(int32_t id);

void ShowHTMLManualPage(const char* page);
void ShowHTMLErrorPage(int32_t id);

// The "mailto:" link of a bug report, its query percent-encoded.
std::string BugReportLink();

// Text with every byte outside the unreserved characters of a link written as %XX.
std::string PercentEncoded(const std::string& text);
