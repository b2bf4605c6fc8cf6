// One random program run every way: token by token with nothing kept (the reference),
// by the kept forms as two instances taking turns over several frames, and token by
// token on states kept from frame to frame; all of it again with the platform's looks at
// the key state in place of a poll at every token. Every run must match the reference's
// values, errors (ids, spans, texts), console lines and callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/language/engine_instance.h"

namespace language {

struct Variety {
  // The second instance has a source named like a constant or a built-in (pi, true,
  // sin, earth_grav).
  bool constantNamedSources = true;
  // At the middle frame the records hold other channels: one gone, one named like a
  // user variable or a member spelling, or one of another kind.
  bool changingSources = true;
};

// Empty when every way agreed; otherwise the program, the way, frame and instance,
// and both outcomes.
std::string compareWays(const uint8_t* data, size_t size, const Variety& variety);
// The sources of each of the two instances at each of the three frames run.
constexpr int32_t kComparedFrames = 3;
using FrameSources = std::vector<Source>[2][kComparedFrames];

// The same for one text and the sources of its two instances, over three frames from
// `first`.
std::string compareWays(const std::string& text, const FrameSources& sources, const Options& options, int32_t first);

}  // namespace language
