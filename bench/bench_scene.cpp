/*
 * Builds host objects for the benchmark scenes: the plug-in's own object, and group objects with a
 * single REAL channel.
 */
#include "bench/bench_scene.h"

#include <cstring>

#include "records/kv_types.h"

namespace bench {

host::Object PluginObject() {
  host::Object own;
  own.handle = 1;
  own.type = fourcc("PLUG");
  own.name = "Kelvane";
  return own;
}

host::Object ValueObject(uint32_t handle, const std::string& name, int32_t channel, double value) {
  host::Object o;
  o.handle = handle;
  o.type = fourcc("GRUP");
  o.name = name;
  host::Channel c;
  c.number = channel;
  c.name = "value";
  c.type = fourcc("REAL");
  c.value = host::Bytes(sizeof value);
  // The channel's value is the double's own bytes, eight long.
  std::memcpy(c.value.data(), &value, sizeof value);
  o.channels.push_back(c);
  return o;
}

}  // namespace bench
