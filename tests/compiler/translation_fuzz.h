// One round of the translation fuzz target: the input is an expression text, which
// the gate and then the translator read with a fixed set of sources, as a build reads
// an instance's text. Whatever the text, a block the translator writes may name only
// the run-time's own spellings and the words it writes of its own: a
// name of the text that reached the C++ as itself could mean whatever the headers or
// the language mean by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TranslationRound {
  bool passedGate = false;
  bool built = false;
  // Why the gate or the translator did not build it.
  std::string notBuilt;
  // Empty, or what in the generated block broke the rule.
  std::string fault;
};

TranslationRound FuzzTranslationOnce(const uint8_t* data, size_t size);

// The first name in C++ text that is neither a private spelling (written behind "kv")
// nor a word the translator writes of its own (a statement word of C++, a type of the
// run-time), or empty. Strings, characters,
// comments and numbers are passed over as the C++ compiler reads them.
std::string FirstBareName(const std::string& cpp);
