// The manual's pages as HTML text.
#pragma once

#include <cstdint>
#include <string>

#include "manual/error_catalogue.h"
#include "manual/error_explanations.h"

// "error_" + id in decimal + ".html"
std::string errorPageFileName(int32_t id);

// The page of one error id; explanation may be null.
std::string errorPageHtml(const CatalogueEntry& entry, const ErrorExplanation* explanation);

// The index of all error pages.
std::string errorIndexHtml(const std::vector<CatalogueEntry>& entries);

// Text with &, <, > and " written as HTML entities.
std::string htmlEscape(const std::string& text);
