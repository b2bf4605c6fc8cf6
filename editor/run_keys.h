// The keyboard around a run started from the window. The run holds the window's event
// loop, so the keys typed meanwhile reach the window only after it, while the run
// itself reads the keyboard from the host.
#pragma once

// Forgets an Escape pressed before the run (to close a menu, say): it must not stop it.
void ForgetEarlierEscape();

// Drops the Escape presses typed during the run that are still waiting for the window:
// they were meant for the run and must not cancel the window afterwards.
void DropEscapeTypedDuringRun();
