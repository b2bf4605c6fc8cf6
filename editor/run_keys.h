// The keyboard around a run started from the window. The run holds the window's event
// loop, so the keys typed meanwhile reach the window only after it, while the run
// itself reads the keyboard from the host.
#pragma once

// Forgets an Escape pressed before the run (to close a menu, say): it must not stop it.
void ForgetEarlierEscape();

// Drops the Escape presses typed during the run, which reach the window (or the dialog
// that shows the run's error) as soon as its loop runs again: they were meant for the
// run and must not cancel the window or answer the dialog afterwards.
void DropEscapeTypedDuringRun();

// Ends the dropping for good, before the toolkit shuts down.
void StopDroppingEscape();
