/*
 * Locates the sections of the control block and writes its default. Custom channel records,
 * sources and the expression text follow the header in that order. Each pointer is worked out from
 * the counts of the sections before it, so a pointer taken before a count changes no longer points
 * at its section.
 */
#include <cstring>

#include "core/control_data.h"
#include "core/control_data_options.h"
#include "core/module_state.h"

TempChannelRec* GetTempChannelPtr(ControlDataRec* theControl) {
  // The custom channel records start at an offset that depends on no count.
  return reinterpret_cast<TempChannelRec*>(reinterpret_cast<unsigned char*>(theControl) + TempChannelOffset());
}

ChannelRec* GetChannelPtr(ControlDataRec* theControl) {
  return reinterpret_cast<ChannelRec*>(reinterpret_cast<unsigned char*>(theControl) +
                                       ChannelOffset(theControl->__counttempchannels));
}

char* GetExpressionPtr(ControlDataRec* theControl) {
  return reinterpret_cast<char*>(theControl) +
         ExpressionOffset(theControl->__counttempchannels, theControl->__countsources);
}

void DefaultControl(ControlDataRec* theControlRec) {
  theControlRec->ownerType = kControlOwnerType;
  theControlRec->ownerVersion = kControlVersion;
  theControlRec->platform = kControlPlatformPC;
  theControlRec->startFrame = 0;
  theControlRec->endFrame = kOpenEndFrame;
  theControlRec->nthFrame = 1;
  theControlRec->__unused1 = 0;
  theControlRec->autoUpdate = kDefaultAutoUpdate;
  theControlRec->__unused3 = 0;
  theControlRec->__counttempchannels = 0;
  theControlRec->__countsources = 0;
  theControlRec->options = 0;
  theControlRec->__expressionsize = 0;
  Options_SetLazyObjectCache(theControlRec, global_LazyObjectCache);
  // The empty text: its NUL and the spare byte, both digested with the block.
  unsigned char* text = reinterpret_cast<unsigned char*>(GetExpressionPtr(theControlRec));
  // GetExpressionPtr reads both counts, so this must come after they are zeroed above; with both
  // at zero the text starts at ExpressionOffset(0, 0).
  text[0] = 0;
  text[1] = 0;
}
