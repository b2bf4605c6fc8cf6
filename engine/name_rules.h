// How text becomes a legal part of a variable name: the one implementation, used by
// the scanner's "$" substitution and by the core's name handling alike. Works in place
// on length-prefixed strings and never lengthens one beyond 255 characters.
#pragma once

#include <cstdint>

namespace name_rules {

// From character `from` (1 = the first) on: blanks, double quotes and
// ! # $ % & ( ) * + , - / : ; < = > [ ] ^ { } become "_", and dots too with `dotsToo`.
void replaceIllegal(unsigned char* name, bool dotsToo, uint32_t from);

// Every blank, double quote and ! # $ % & ( ) * + , - / : ; < = > [ ] ^ { } becomes
// "_"; dots, apostrophes and all other characters stay.
void correctVariableName(unsigned char* name);

// Drops the first ".plm Group", then the first ".plm"; puts "_" before a leading
// digit (the last character gives way at 255); then turns the characters of
// correctVariableName and the dot into "_".
void correctObjectName(unsigned char* name);

}  // namespace name_rules
