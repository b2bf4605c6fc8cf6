// A save writes a fresh file beside the scene ("scene.json.saving-Ab12Cd") that then
// takes the scene's place; a save killed on the way leaves that file behind. The next
// save of the same scene clears such files away.
#pragma once

#include <string>
#include <vector>

namespace host {

// Removes the files beside `scene` (the file a link there names, where it is one) named
// as a save of it names its fresh file, that are regular files of this user and older
// than this process: a save running now in another process is newer. Returns a warning
// for each such file that could not be removed.
std::vector<std::string> RemoveLeftoverSaves(const std::string& scene);

}  // namespace host
