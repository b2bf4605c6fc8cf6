// A corpus case built through the compiler package of the build's home folder and run
// compiled at each of its frames: what it writes and the id of its error must be what
// the file expects (a built library reports no spans, variables or console lines).
#pragma once

#include "tests/language/corpus_file.h"

namespace language {

void expectCompiledMatches(const CorpusCase& c);

}  // namespace language
