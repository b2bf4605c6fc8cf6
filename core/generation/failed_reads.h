// A channel read that the host refused while an expression ran (frame indexing,
// "speed", "delta"). The read's callback returns nothing its caller could test, so
// it notes the failure here and the generation pass fails the frame with it, rather
// than letting the expression go on with the value the variable held before.
#pragma once

// Notes the first refused read since the last clear; later ones keep the first.
void NoteFailedChannelRead(const char* variable);
// The variable of the first refused read since the last clear, or null.
const char* FailedChannelRead();
void ClearFailedChannelRead();
