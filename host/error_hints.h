// What kvhost says beside an expression error of the plug-in, whose own texts stay as
// the plug-in gives them: the name the error is about, the known names near a mistyped
// one, where a missing ";" belongs, and the manual page that explains the error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/expression_error_record.h"
#include "host/scene.h"

namespace host {

// One source of the instance as its control data holds it.
struct SourceBinding {
  std::string variable;
  std::string object;
  int32_t channel = 0;  // the number in the object's channels
};

// What the hints are drawn from: the instance's stored text ('\r' line ends), its
// sources, the scene, and the plug-in's diagnostic lines of the run.
struct HintSources {
  const std::string* expression = nullptr;
  std::vector<SourceBinding> sources;
  const Scene* scene = nullptr;
  const std::vector<std::string>* diagnostics = nullptr;
};

struct ErrorHint {
  std::string text;  // one sentence, or empty when kvhost has nothing to add
  // Where the caret belongs when it is not where the plug-in's record points: after
  // the last token before a line break that lacks its ";".
  std::optional<uint32_t> at;
};

ErrorHint HintFor(const ExpressionErrorRec& e, const HintSources& from);

// The page of the manual that explains error `id`, below the home folder `home`
// (which ends with '/').
std::string ErrorPagePath(const std::string& home, int32_t id);

}  // namespace host
