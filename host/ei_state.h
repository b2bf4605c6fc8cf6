// What the host keeps behind the handles of its EI_ exports. Handles are serial numbers
// in a range of their own per kind, never reused, so a stale or mistyped handle is
// recognised and ignored instead of being followed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/ei_api.h"
#include "host/dialog_resource.h"
#include "host/resource_file.h"

namespace host {

template <class T>
class HandleTable {
 public:
  explicit HandleTable(uint32_t kind) : base_(uintptr_t(kind) << 40) {}

  template <class H>
  H Add(std::unique_ptr<T> item) {
    const uintptr_t h = base_ + (next_++) * 16;
    items_[h] = std::move(item);
    return reinterpret_cast<H>(h);
  }
  template <class H>
  T* Get(H handle) const {
    auto it = items_.find(reinterpret_cast<uintptr_t>(handle));
    return it == items_.end() ? nullptr : it->second.get();
  }
  template <class H>
  bool Remove(H handle) {
    return items_.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
  }
  size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  uintptr_t base_;
  uintptr_t next_ = 1;
  std::map<uintptr_t, std::unique_ptr<T>> items_;
};

struct DirectoryRef {
  std::string path;  // ends with '/'
};

struct FileRef {
  std::string folder;  // ends with '/'
  std::string name;
  uint32_t type = 0;
  std::string extension;
  // folder + name, then "." + extension when there is one.
  std::string Path() const { return folder + name + (extension.empty() ? "" : "." + extension); }
};

struct OpenResources {
  std::string path;
  ResourceFile file;
};

struct Dialog {
  int32_t resourceId = 0;
  DialogTemplate layout;
  void* extraData = nullptr;
  std::vector<EI_Control> controls;  // one per layout control, same order
};

struct ControlRef {
  EI_Dialog dialog = nullptr;
  size_t index = 0;
};

struct Stream {
  int fd = -1;
  EI_StreamAccess access = kEIStreamRead;
  std::string path;
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();
};

struct Cursor {
  int32_t resourceId = 0;
};

struct EIState {
  HandleTable<Dialog> dialogs{1};
  HandleTable<ControlRef> controls{2};
  HandleTable<DirectoryRef> directories{3};
  HandleTable<FileRef> files{4};
  HandleTable<OpenResources> resourceFiles{5};
  HandleTable<Stream> streams{6};
  HandleTable<Cursor> cursors{7};
  std::map<void*, size_t> resources;  // copies handed out by EI_GetResource
  int32_t currentCursor = 0;          // resource id of the cursor shown; 0 the default
  int32_t cursorChanges = 0;

  EIState() = default;
  EIState(const EIState&) = delete;
  EIState& operator=(const EIState&) = delete;
  ~EIState();
};

}  // namespace host
