// Normalisation of object, channel and channel-group names into the names that
// variables are made of, and the comparisons that match names through it. All work
// in place on length-prefixed strings and never lengthen one beyond 255 characters.
#pragma once

#include <cstdint>

// The channel group names that never count as a parent in a variable name.
constexpr int kBadParentNameCount = 17;
extern const char* const badParentNames[kBadParentNameCount];

// Blanks, double quotes and ! # $ % & ( ) * + , - / : ; < = > [ ] ^ { } become "_";
// dots, apostrophes and everything else stay.
void CorrectPStringVariable(unsigned char* name);
// Drops the first ".plm Group", then the first ".plm"; puts "_" before a leading
// digit; then turns the characters of CorrectPStringVariable and the dot into "_".
void CorrectPStringObject(unsigned char* name);
// Drops the first ".shd", ".img" and ".image"; then, from the second character on,
// deletes blanks and turns double quotes, the dot and ! # $ % & ( ) * + , - / : ; <
// = > [ ] ^ { } into "_". The first character is never changed.
void MakeGoodParentName(unsigned char* name);
// As MakeGoodParentName, except that dots stay.
void ReplaceIllegalChannelChars(unsigned char* name);

// PStrCompare of both names after CorrectPStringObject: how object names match.
int32_t PStrCompareObject(const unsigned char* a, const unsigned char* b);
// PStrCompare of both names after MakeGoodParentName and StripTrailingUnderscores:
// how channel group names match.
int32_t PStrCompareParent(const unsigned char* a, const unsigned char* b);
// True when name does not occur in channelname (the dotted path built so far) and is
// none of the bad parent names.
bool GoodParentName(const unsigned char* name, const unsigned char* channelname);
