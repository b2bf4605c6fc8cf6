/*
 * Host::DuplicateObject copies a scene object under a new handle. When a plug-in instance sits on
 * the original, it also builds a new instance holding copies of its control and plug-in data
 * blocks. The new instance is added both to the scene's instance list and to the host's live
 * instances. The result is the new handle, or 0.
 */
#include <cstring>

#include "host/host.h"

namespace host {

uint32_t Host::DuplicateObject(uint32_t handle) {
  const Object* original = scene_.Find(handle);
  const uint32_t copyHandle = scene_.NewHandle();
  // Returns 0 when the original is unknown or no handle is free.
  if (original == nullptr || copyHandle == 0) return 0;
  // The copy is taken before push_back, which may reallocate and leave `original` dangling.
  Object copy = *original;
  copy.handle = copyHandle;
  scene_.objects.push_back(std::move(copy));

  const Instance* source = InstanceOn(handle);
  // An object without an instance is copied on its own.
  if (source == nullptr) return copyHandle;
  auto instance = std::make_unique<Instance>();
  instance->object = copyHandle;
  // A null source or a failed allocation leaves the target pointer null and its size unchanged.
  auto copyBlock = [&](const void* from, int32_t size, BlockKind kind, void** to, int32_t* toSize) {
    if (from == nullptr) return;
    *to = blocks_.Allocate(size_t(size), instance.get(), kind);
    if (*to == nullptr) return;
    std::memcpy(*to, from, size_t(size));
    *toSize = size;
  };
  copyBlock(source->controlData, source->controlDataSize, BlockKind::ControlData, &instance->controlData,
            &instance->controlDataSize);
  copyBlock(source->pluginData, source->pluginDataSize, BlockKind::PluginData, &instance->pluginData,
            &instance->pluginDataSize);
  InstanceSetup setup;
  setup.object = copyHandle;
  // The setup records only the control data bytes, not the plug-in data.
  if (instance->controlData != nullptr) {
    auto* bytes = static_cast<const uint8_t*>(instance->controlData);
    setup.controlData.assign(bytes, bytes + instance->controlDataSize);
  }
  scene_.instances.push_back(std::move(setup));
  // The instance is moved last, after the setup has read its control data.
  instances_.push_back(std::move(instance));
  return copyHandle;
}

}  // namespace host
