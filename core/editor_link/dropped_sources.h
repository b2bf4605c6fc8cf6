// Sources dropped when the editor opens because their object or channel is gone
// from the scene: noted so that the editor can tell the user which.
#pragma once

#include <string>

void ClearDroppedSources();
// Notes a dropped source by its length-prefixed variable name.
void NoteDroppedSource(const unsigned char* variablename);
// The noted names joined by ", " (empty when none), and forgets them.
std::string TakeDroppedSources();
