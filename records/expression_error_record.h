// The record of an expression error: the evaluation fills it, the plug-in keeps the
// last one in its plugin data and hands it to its host on asking. It holds no
// pointers, so its bytes are the same for every build.
#pragma once

#include <cstddef>
#include <cstdint>

struct ExpressionErrorRec {
  int32_t ID;                              // an ErrorId; 0 none
  char explanationString[256];             // NUL-terminated
  int32_t tickCount;                       // milliseconds when stored in the plugin data
  uint32_t textStartOfs;                   // offending text, byte offsets into the text
  uint32_t textEndOfs;                     // exclusive
  uint32_t textLineNum;                    // line of textStartOfs, from 1
  unsigned char textExpressionBefore[256];  // length-prefixed texts of that line
  unsigned char textExpressionMiddle[256];
  unsigned char textExpressionAfter[256];
  int32_t frame;                           // -1 none
  char scriptname[1000];                   // NUL-terminated
};
static_assert(sizeof(ExpressionErrorRec) == 2048);
static_assert(offsetof(ExpressionErrorRec, explanationString) == 4);
static_assert(offsetof(ExpressionErrorRec, tickCount) == 260);
static_assert(offsetof(ExpressionErrorRec, textStartOfs) == 264);
static_assert(offsetof(ExpressionErrorRec, textEndOfs) == 268);
static_assert(offsetof(ExpressionErrorRec, textLineNum) == 272);
static_assert(offsetof(ExpressionErrorRec, textExpressionBefore) == 276);
static_assert(offsetof(ExpressionErrorRec, textExpressionMiddle) == 532);
static_assert(offsetof(ExpressionErrorRec, textExpressionAfter) == 788);
static_assert(offsetof(ExpressionErrorRec, frame) == 1044);
static_assert(offsetof(ExpressionErrorRec, scriptname) == 1048);
