/*
 * Keeps a singly linked list of registered_KV nodes, each added at the head, with a count that
 * RegisterKV and DeregisterKVByHandle keep in step. Look-ups walk the list from the newest node.
 * Because RegisterKV reuses the node a handle already has, each handle appears at most once.
 */
#include "core/scene/instance_registry.h"

#include "core/host_link/diagnostics.h"
#include "core/scene/own_object.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"

registered_KV* global_KVlist = nullptr;
int32_t global_KVlist_count = 0;

void Init_RegisterKV() {
  while (global_KVlist != nullptr) {
    registered_KV* next = global_KVlist->next;
    delete global_KVlist;
    global_KVlist = next;
  }
  global_KVlist_count = 0;
}

void RegisterKV(PluginInfoRec* theInfo) {
  const ObjectHandle handle = GetMyHandle(theInfo);
  if (handle == nullptr) {
    DebugMessageFormat("%s", "KV: RegisterKV: NULL handle not registered");
    return;
  }
  const PluginDataRec* data = UsablePluginData(theInfo);
  // Without usable plugin data the node is still registered, but with a null permanent record
  // copy, so GetKVInfoByHandle answers null for that object.
  PluginInfoRec* permanent = data != nullptr ? data->permanentInfo : nullptr;
  const unsigned char* name = GetMyNameP(theInfo);
  registered_KV* node = GetKVbyHandle(handle);
  if (node == nullptr) {
    node = new registered_KV{};
    node->handle = handle;
    node->next = global_KVlist;
    global_KVlist = node;
    ++global_KVlist_count;
  }
  // Runs for new and existing nodes alike, so a renamed object's node takes its current name.
  PStrCpy(node->name, name);
  node->permanentInfo = permanent;
}

void DeregisterKV(PluginInfoRec* theInfo) {
  if (const PluginDataRec* data = UsablePluginData(theInfo)) DeregisterKVByHandle(data->myHandle);
}

void DeregisterKVByHandle(ObjectHandle handle) {
  if (handle == nullptr) return;
  // Walking by the address of each link lets the head and inner nodes be unlinked the same way.
  for (registered_KV** link = &global_KVlist; *link != nullptr; link = &(*link)->next) {
    if ((*link)->handle != handle) continue;
    registered_KV* gone = *link;
    *link = gone->next;
    delete gone;
    --global_KVlist_count;
    return;
  }
}

int32_t GetKVCount() { return global_KVlist_count; }

registered_KV* GetKVbyHandle(ObjectHandle handle) {
  for (registered_KV* node = global_KVlist; node != nullptr; node = node->next)
    if (node->handle == handle) return node;
  return nullptr;
}

PluginInfoRec* GetKVInfoByHandle(ObjectHandle handle) {
  const registered_KV* node = GetKVbyHandle(handle);
  return node != nullptr ? node->permanentInfo : nullptr;
}
