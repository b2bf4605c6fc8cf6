// What the manual says about each error id beyond its text: what causes it, how to
// fix it and a short expression that shows it.
#pragma once

#include <cstdint>
#include <span>

struct ErrorExplanation {
  int32_t id;
  const char* cause;
  const char* fix;
  const char* example;  // an expression that reports the error; empty when none fits
};

std::span<const ErrorExplanation> errorExplanations();

// The explanation of id; null when the manual has none.
const ErrorExplanation* findErrorExplanation(int32_t id);
