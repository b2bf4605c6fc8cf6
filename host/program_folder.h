// Where kvhost finds its plug-in and home folder when the command line names none:
// beside the program, as the build lays them out (bin/kvhost, plugins/Kelvane.plm,
// home/), so that a copied folder of the three runs as it is. A node without /proc
// still names the program through the path it was started by.
#pragma once

#include <string>
#include <string_view>

namespace host {

// What the system tells of the running program's file.
struct ProgramClues {
  std::string linkTarget;     // what /proc/self/exe names; empty without /proc
  std::string startedAs;      // the path given to exec (the auxiliary vector's AT_EXECFN)
  std::string workingFolder;  // where a relative startedAs is counted from
};

// The clues of this process.
ProgramClues ProgramCluesOfThisProcess();

// The folder holding the program the clues tell of, links resolved; empty when they
// name no file.
std::string ProgramFolderFrom(const ProgramClues& clues);

// The folder holding the running program; empty when the system does not say.
std::string ProgramFolder();

// `relative` (as "plugins/Kelvane.plm") in the folder above the program's, whether it
// exists there or not, so that a failed load names where it looked; empty when the
// program's folder is not known.
std::string BesideProgram(std::string_view relative);

// What to say when BesideProgram is empty: the folder is not known, and the options
// that name what it would have held.
std::string ProgramFolderUnknown();

}  // namespace host
