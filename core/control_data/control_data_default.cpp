// A fresh control data block: the current version with no channels and an empty text.
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/base/module_state.h"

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
  text[0] = 0;
  text[1] = 0;
}
