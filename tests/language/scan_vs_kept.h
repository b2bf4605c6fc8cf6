// One random program run every way: token by token with nothing kept (the reference),
// by the kept forms as two instances taking turns over several frames, and token by
// token on states kept from frame to frame. Every run must match the reference's
// values, errors (ids, spans, texts), console lines and callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace language {

struct Variety {
  // The second instance has a source named like a constant or a built-in (pi, true,
  // sin, earth_grav).
  bool constantNamedSources = true;
};

// Empty when every way agreed; otherwise the program, the way, frame and instance,
// and both outcomes.
std::string compareWays(const uint8_t* data, size_t size, const Variety& variety);

}  // namespace language
