/*
 * Gets the expression ready for an external editor and starts that editor.
 * WriteExternalEditorFiles finds the host's temporary folder and refuses it when others can enter
 * it. It then uses PlainFileIn to make a reference for each file, clearing whatever is at its
 * path, and writes the expression first and the variable list second. FolderRef releases the
 * folder on every return, and the expression reference passes to the caller.
 */
#include "editor/external_editor.h"

#include "records/control_data.h"
#include "records/host_records.h"
#include "records/kv_types.h"
#include "editor/expression_files.h"
#include "platform/file_status.h"
#include "editor/plugin_table.h"

namespace {

constexpr uint32_t kTextFileType = fourcc("TEXT");

struct FolderRef {
  EI_DirectoryRef dir;
  ~FolderRef() {
    if (dir != nullptr) Plugin().destroyDirectoryRef(dir);
  }
};

// A reference to a file of the temporary folder, made ready for writing afresh.
EI_FileRef PlainFileIn(EI_DirectoryRef dir, const char* name, std::string* path, std::string* error) {
  EI_FileRef ref = Plugin().makeFileRef(dir, name, kTextFileType, "");
  *path = FilePathOf(ref);
  if (ref == nullptr || path->empty()) {
    if (ref != nullptr) Plugin().destroyFileRef(ref);
    *error = std::string("The file \"") + name + "\" cannot be made in the temporary folder.";
    return nullptr;
  }
  // If what is at the path cannot be cleared, the reference is released and nothing is written.
  if (!platform::ClearForPlainFile(*path)) {
    Plugin().destroyFileRef(ref);
    *error = "\"" + *path + "\" is in the way and cannot be replaced.";
    return nullptr;
  }
  return ref;
}

}  // namespace

std::vector<std::string> StoredSourceNames(PluginInfoRec* theInfo) {
  std::vector<std::string> names;
  auto* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  if (control == nullptr) return names;
  const ChannelRec* sources = GetChannelPtr(control);
  for (uint16_t i = 0; i < control->__countsources; ++i) {
    const unsigned char* name = sources[i].variablename;
    // Each stored name starts with its length byte: {3,'a','b','c'} gives "abc".
    names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  return names;
}

bool WriteExternalEditorFiles(PluginInfoRec* theInfo, const std::string& text,
                              const std::vector<std::string>& variableNames, ExternalEditorFiles* files,
                              std::string* error) {
  FolderRef temp{Plugin().getTemporaryDirectory()};
  char folder[1000];
  if (temp.dir == nullptr || Plugin().getDirectoryPathName(temp.dir, folder, int32_t(sizeof folder)) != 0) {
    *error = "The host has no temporary folder for the external editor.";
    return false;
  }
  // Others could swap the files for links between writing and reading them back.
  if (!platform::IsPrivateFolder(folder)) {
    *error = std::string("The temporary folder \"") + folder + "\" is open to other users; the external editor is not used.";
    return false;
  }
  std::string path;
  EI_FileRef expression = PlainFileIn(temp.dir, "Expression.cpp", &path, error);
  if (expression == nullptr) return false;
  // On a failed write the reference is released and *files is left as it was.
  if (!WriteExpressionFile(theInfo, expression, text, error)) {
    Plugin().destroyFileRef(expression);
    return false;
  }
  files->expression = expression;
  files->expressionPath = path;
  // Cleared so a path from an earlier call does not stay behind when no list is written.
  files->variablesPath.clear();
  if (variableNames.empty()) return true;

  std::string variablesPath;
  EI_FileRef variables = PlainFileIn(temp.dir, "Variables.txt", &variablesPath, error);
  // The list is only a help: if it fails, true is still returned and variablesPath stays empty.
  if (variables == nullptr) return true;  // the expression went out; the list is a help only
  std::string list;
  // One name per line, written with LF and no conversion.
  for (const std::string& name : variableNames) list += name + '\n';
  if (WriteFileBytes(variables, list, error)) files->variablesPath = variablesPath;
  Plugin().destroyFileRef(variables);
  return true;
}

bool StartTextEditor(const std::string& editorPath, const std::string& filePath) {
  if (editorPath.empty()) return false;
  return LaunchProgram({editorPath, filePath});
}
