// Cleaning of the expression text stored in the control data.
#pragma once

#include "records/host_records.h"

// Gives the text CR line ends: a LF beside a CR (one two-character line end) and an
// ETX or DEL become blanks, any other LF becomes CR; a NUL is written after the
// text. True when a character was turned into a blank. Nothing is resized.
bool ValidateExpression(PluginInfoRec* theInfo);
