// The private spellings of generated C++: every name a text or a scene supplies is
// written behind a fixed prefix that no C or C++ entity of the included headers
// starts with (and that the gate keeps out of texts), so that neither a variable nor
// a source can name anything but itself.
#pragma once

#include <string>
#include <string_view>

// The expression's own variables: "x" is written kvU_x.
std::string VariableSpelling(std::string_view name);
// A source variable name, part by part: "Ball.Position" is written
// kvS_Ball.kvS_Position, the members of the scene-object section.
std::string SourceSpelling(std::string_view name);
// One part's own name and its group's type name in the scene-object section; the
// type carries the depth, so that a group never holds a member named as itself.
std::string SourcePartSpelling(std::string_view part);
std::string GroupTypeSpelling(std::string_view part, int depth);
// True when every dot-separated part of a source variable name is made of letters,
// digits and underscores only, so that its spelling is one C++ name per part.
bool IsSpellableSourceName(std::string_view name);
