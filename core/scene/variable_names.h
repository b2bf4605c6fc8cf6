// Taking variable names apart. A variable name is
//   object '.' parent1 ... '.' channel [ '.' member ]
// where a '#' in the object part stands for every object of that name and a last
// segment of one character is a member. Strings are length-prefixed; "scratch"
// results live in the ring of core/strings/scratch_ring.h.
#pragma once

#include <cstdint>

struct PluginDataRec;

// 1 + the number of separator characters in the string.
int32_t CountSubStrings(const unsigned char* str, unsigned char separator);

// Scratch string with segment k (from 0): the text after the k-th separator (from
// the start when k is 0 or below) up to the next separator or the end; empty when
// the string holds fewer than k separators. The separator is a one-character string.
unsigned char* GetSubString(const unsigned char* str, const unsigned char* separator, int32_t k);

// Deletes the first '#' of the name in place; true when there was one.
bool GetCutDoubleCrossFromObjectName(unsigned char* name);

// Scratch copy without the text up to and including the first dot (an unchanged
// copy when there is no dot).
unsigned char* CutOffObjectFromVariable(const unsigned char* variable);

// Scratch string with the text before the first dot (empty when there is no dot).
unsigned char* GetObjectNameFromVariable(const unsigned char* variable);

// True when the name denotes the plug-in's own object: its name or the keyword
// "this_kv", both compared as object names.
bool IsMyName(const PluginDataRec* theData, const unsigned char* name);
