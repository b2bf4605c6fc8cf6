/*
 * Checks, defaults and clears an instance's plugin data. UsablePluginData accepts only a host
 * block of exactly the record's size. DefaultData sets identity matrices and filter ranges, nulls
 * pointers, and ends by clearing the error record. ResetExpressionError checks only the error
 * record's leading fields and first text bytes, so resetting an untouched record skips the full
 * zeroing.
 */
#include "core/control_data/plugin_data.h"

#include <cstring>

namespace {
// Writes every element, so whatever the matrix held before does not matter.
void SetIdentity(Matrix4* m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m->m[r][c] = r == c ? 1.0 : 0.0;
}
}  // namespace

PluginDataRec* UsablePluginData(const PluginInfoRec* theInfo) {
  // A block of any other size, such as one laid out by a different build, gives null rather than a
  // misread record.
  if (theInfo == nullptr || theInfo->thePluginData == nullptr || theInfo->thePluginDataSize != kPluginDataSize)
    return nullptr;
  return static_cast<PluginDataRec*>(theInfo->thePluginData);
}

void ClearExpressionError(PluginDataRec* theData) {
  ExpressionErrorRec& e = theData->lastCalculatorError;
  std::memset(&e, 0, sizeof e);
  // The cleared state has frame -1 rather than 0, so that frame 0 can be a real error frame;
  // ResetExpressionError tests for this value.
  e.frame = -1;
}

void ResetExpressionError(PluginDataRec* theData) {
  const ExpressionErrorRec& e = theData->lastCalculatorError;
  const bool untouched = e.ID == 0 && e.frame == -1 && e.tickCount == 0 && e.textStartOfs == 0 && e.textEndOfs == 0 &&
                         e.textLineNum == 0 && e.explanationString[0] == 0 && e.textExpressionBefore[0] == 0 &&
                         e.textExpressionMiddle[0] == 0 && e.textExpressionAfter[0] == 0 && e.scriptname[0] == 0;
  // Any field off its cleared value means a writer ran, so the whole record is zeroed again.
  if (!untouched) ClearExpressionError(theData);
}

void DefaultData(PluginDataRec* theData) {
  SetIdentity(&theData->theMatrix);
  SetIdentity(&theData->theRotMatrix);
  SetIdentity(&theData->theBlurMatrix);
  theData->lastFrame = 1;
  theData->permanentInfo = nullptr;
  theData->lastSourceNameFilter[0] = 0;
  theData->lastSourceTypeFilterLow = -1000;
  theData->lastSourceTypeFilterHigh = 1000000;
  theData->numberOfChildren = 0;
  theData->frameDelta = 1.0;
  theData->thisPluginName[0] = 0;
  theData->myHandle = nullptr;
  theData->autoUpdateTimer = nullptr;
  theData->addChannelsWhileExecute = 0;
  ClearExpressionError(theData);
  theData->sources = nullptr;
  theData->AutoUpdateTimerFunc = 0;
  theData->DoInterface = 0;
  theData->DoGenerate = 0;
  theData->DoSetup = 0;
  theData->writeProtect = 0;
  theData->lastPosX = 0;
  theData->lastPosY = 0;
  theData->lastSizeX = 0;
  theData->lastSizeY = 0;
  theData->executePressed = 0;
  theData->lastSavedExpressionFile = nullptr;
  theData->lastSavedExpressionTime = 0;
  theData->lastTextSelection_start = 0;
  theData->lastTextSelection_end = 0;
  theData->animatableOnlyCheckboxItemStatus = 0;
  theData->actualObjectNameFilter[0] = 0;
  theData->countDisplayedObjects = 0;
  theData->__displayedObjects = nullptr;
  theData->channelIDlistP = nullptr;
  theData->countCachedChannels = 0;
  theData->cachedChannelsP = nullptr;
  theData->lastCompiledFileRef = nullptr;
  theData->compiled_DLL_path[0] = 0;
  theData->compilerDLL = nullptr;
  theData->compiledDLL = nullptr;
  theData->callCompiler = nullptr;
  theData->compiledKelvation = nullptr;
}
