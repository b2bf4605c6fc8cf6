// The control statements if, else, for and while, and skipexpression, which passes
// over a statement without evaluating it.
#pragma once

#include <cstdint>

#include <span>

#include "engine/builtins/builtin_entry.h"
#include "engine/eval_state.h"

bool _if(char* buf, uint32_t* pos, calcDataRec* data);
bool _else(char* buf, uint32_t* pos, calcDataRec* data);
bool _for(char* buf, uint32_t* pos, calcDataRec* data);
bool _while(char* buf, uint32_t* pos, calcDataRec* data);

// Passes over one statement from data's position and leaves the position after it.
void skipexpression(calcDataRec* data, bool elseStatement);

// A condition of if, for and while holds when its number is at least 0.5.
inline bool conditionHolds(double x) { return x >= 0.5; }

// How deeply statements may nest (each level holds a working copy of the state).
constexpr int kMaxStatementDepth = 128;

// Registers the four statements in the system table.
void registerStatements();
// The statements registerStatements enters, in its order.
std::span<const BuiltinEntry> statementEntries();
