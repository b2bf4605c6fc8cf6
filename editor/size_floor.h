// Without a window manager nothing holds a window at its minimum size: another
// program can make it as small as it likes, and the toolkit then squeezes the menu bar
// below the width its items need (and complains on standard error). The frame's own X
// window is watched instead: a size below the frame's minimum is reported to the
// toolkit as the minimum and the window is set back to it at once.
#pragma once

class wxFrame;

// From now until the frame is destroyed; the frame must be shown. Does nothing when a
// window manager runs.
void KeepAtLeastMinimumSize(wxFrame* frame);
