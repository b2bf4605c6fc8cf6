// Where the sections of a control data block begin, by its counts.
#include "records/control_data.h"

TempChannelRec* GetTempChannelPtr(ControlDataRec* theControl) {
  return reinterpret_cast<TempChannelRec*>(reinterpret_cast<unsigned char*>(theControl) + TempChannelOffset());
}

// The sources begin after the temp channels, so this pointer moves whenever __counttempchannels
// changes.
ChannelRec* GetChannelPtr(ControlDataRec* theControl) {
  return reinterpret_cast<ChannelRec*>(reinterpret_cast<unsigned char*>(theControl) +
                                       ChannelOffset(theControl->__counttempchannels));
}

// The text follows both arrays, so a change to either count moves it.
char* GetExpressionPtr(ControlDataRec* theControl) {
  return reinterpret_cast<char*>(theControl) +
         ExpressionOffset(theControl->__counttempchannels, theControl->__countsources);
}
