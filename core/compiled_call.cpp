// Libraries cannot be built or loaded yet: compiledKelvation stays null, every
// pass interprets, and the driver never gets here. The compiler's library loader
// replaces this file.
#include "core/compiled_call.h"

bool CallDLL(PluginDataRec*, CalculatorDataRec*) { return false; }
