// The exchange with an external text editor: the expression goes out to
// "Expression.cpp" (and the source variable names to "Variables.txt") in the host's
// private temporary folder, and the program is started on each file. Window-free.
#pragma once

#include <string>
#include <vector>

#include "records/ei_api.h"

struct PluginInfoRec;

struct ExternalEditorFiles {
  EI_FileRef expression = nullptr;  // the caller keeps or releases it
  std::string expressionPath;
  std::string variablesPath;  // empty when there are no sources
};

// Writes both files. Refuses a temporary folder that others may enter, and never
// writes through a symbolic link found in place of a file. False with *error set.
bool WriteExternalEditorFiles(PluginInfoRec* theInfo, const std::string& text,
                              const std::vector<std::string>& variableNames, ExternalEditorFiles* files,
                              std::string* error);

// The variable names of the stored sources, in order.
std::vector<std::string> StoredSourceNames(PluginInfoRec* theInfo);

// Starts the editor program on one file: the program and the path as an argument
// vector, never through a shell. False when it could not be started.
bool StartTextEditor(const std::string& editorPath, const std::string& filePath);
