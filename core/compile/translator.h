// Translation of an instance's expression into C++, its build into an expression
// library and the loading of that library in place of the interpreter.
#pragma once

#include "records/host_records.h"

// Writes the prefix header and the source file of the instance's expression, has the
// compiler package build them and loads the result; outside the editor a library
// built earlier for the same control data is loaded without building. With saveAs the
// user chooses the source file ("Save C++ Code As"); a cancelled choice forgets the
// remembered file and returns false, and the caller refreshes its status display.
// True when a library matching the current control data is loaded and the Compile
// option is set; false otherwise, with the Compile option clear.
bool translateToCpp(PluginInfoRec* theInfo, bool saveAs);
