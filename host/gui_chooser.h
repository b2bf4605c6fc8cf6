// The file chooser of the kvhost program: the toolkit's file dialog, shown while the
// plug-in's editor runs the toolkit in this process.
#pragma once

#include "host/host.h"

namespace host {

Host::ChooserHandler GuiChooser();

}  // namespace host
