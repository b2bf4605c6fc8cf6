// The text of the two generated C++ files: the prefix header (digest, scene objects,
// loading of the channel values) and the source file (the expression, saving of the
// channel values). Fixed lines end with a lone CR; the expression keeps its CR LF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ChannelRec;

// One source record as the generated code sees it: its variable name without a
// one-letter member, and the host data type of its channel (0 when not found).
struct CppSource {
  std::string name;
  uint32_t type = 0;
};

// The variable name of a source record, cut before a trailing "." and one character.
std::string CutVariableName(const ChannelRec& source);
// True when every dot-separated part of the name is a C++ identifier and no keyword.
bool IsCppVariableName(const std::string& name);

// Node of the scene-object tree: a group ("LABL") or a channel with its data type.
struct _object {
  std::string name;
  uint32_t type;
  std::vector<std::unique_ptr<_object>> children;

  _object(std::string partName, uint32_t partType) : name(std::move(partName)), type(partType) {}
  // Appends this node's declaration (and its children's) at depth times five blanks.
  void print(std::string& out, int depth) const;
};

// count times five blanks.
void WriteStreamTabs(std::string& out, int count);
// The expression with "<<" written as "vec(" and ">>" as ")", everywhere.
void CopyText(std::string& out, const char* text, uint32_t length);
// Section heading, then one typedef or declaration per scene object and channel.
void CreateCppObjects(std::string& out, const std::vector<CppSource>& sources);
// Section heading, then one load (save) line per source, with its index.
void WriteVariablesLoad(std::string& out, const std::vector<CppSource>& sources);
void WriteVariablesSave(std::string& out, const std::vector<CppSource>& sources);

// The whole prefix header and the whole source file.
std::string PrefixHeaderText(const uint8_t digest[16], const std::vector<CppSource>& sources);
std::string SourceFileText(const char* text, uint32_t length, const std::vector<CppSource>& sources);
