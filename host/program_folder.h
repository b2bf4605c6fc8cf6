// Where kvhost finds its plug-in and home folder when the command line names none:
// beside the program, as the build lays them out (bin/kvhost, plugins/Kelvane.plm,
// home/), so that a copied folder of the three runs as it is.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The folder holding the running program; empty when the system does not say.
std::string ProgramFolder();

// `relative` (as "plugins/Kelvane.plm") in the folder above the program's, when it
// exists there; otherwise `fallback`.
std::string BesideProgram(std::string_view relative, std::string fallback);

}  // namespace host
