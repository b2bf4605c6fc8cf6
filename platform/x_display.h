// The X display, reached only when one is named and libX11 can be loaded at run
// time: the plug-in does not link against X, and without a display these answer
// "not available" at once.
#pragma once

namespace platform::xdisplay {

// Rings the display's bell; false when there is no display.
bool Bell();

// Reads the keyboard once; false when there is no display. On success escape and
// alt tell whether Escape and either Alt key are down.
bool ReadKeys(bool* escape, bool* alt);

// Reads the keyboard every periodMs milliseconds, for the life of the process, on a
// thread and a display connection of its own, and tells `seen` each time; false when
// there is no display or no thread can be started.
bool WatchKeys(void (*seen)(bool escape, bool alt), int periodMs);

}  // namespace platform::xdisplay
