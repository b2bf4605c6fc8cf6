// Which stored frames a pass evaluates: the control data's range and its
// every-n-th-frame step.
#pragma once

#include <cstdint>

#include "records/control_data.h"

// True when the frame (counted from 0) lies in the stored range (an end of 0xFFFF
// is open) and is a whole number of steps past its start. A stored step of 0 counts
// as 1: every frame.
inline bool FrameTakesPart(const ControlDataRec* theControl, int64_t frame) {
  if (frame < theControl->startFrame) return false;
  if (theControl->endFrame != kOpenEndFrame && frame > theControl->endFrame) return false;
  const int64_t step = theControl->nthFrame == 0 ? 1 : theControl->nthFrame;
  return (frame - theControl->startFrame) % step == 0;
}

// A frame's time in seconds at the given rate. A rate of 0 (a host that reports
// none) gives 0 rather than a division by zero.
inline double FrameSeconds(int64_t frame, double fps) { return fps > 0.0 ? double(frame) / fps : 0.0; }
