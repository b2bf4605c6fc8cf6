// The file chooser of the kvhost program: the toolkit's file dialog, shown while the
// plug-in's editor runs the toolkit in this process. It lives in a small module beside
// the program (kvhost_chooser.so), loaded on the first request, so that kvhost itself
// needs no GUI library.
#pragma once

#include "host/host.h"

namespace host {

// The chooser module's file name, in the program's folder.
constexpr const char kChooserModuleFile[] = "kvhost_chooser.so";

Host::ChooserHandler GuiChooser();

}  // namespace host
