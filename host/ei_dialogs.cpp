// EI_ dialogs: made from "DLOG" resources, run headless; a run records the title and
// the control texts (Host::RunDialog).
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/host.h"

using host::Host;

namespace {

// Null when no host is current or the handle is not in the dialog table, as after
// EI_DestroyDialog.
host::Dialog* FindDialog(EI_Dialog dialog) {
  Host* h = Host::Current();
  return h ? h->ei().dialogs.Get(dialog) : nullptr;
}

// A control handle leads to its ControlRef, then to its dialog and an index into that dialog's
// layout; the index is checked against the layout's size, so a reference into a removed dialog
// yields null.
host::DialogControl* FindControl(EI_Control control) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  host::ControlRef* ref = h->ei().controls.Get(control);
  if (!ref) return nullptr;
  host::Dialog* dialog = h->ei().dialogs.Get(ref->dialog);
  if (!dialog || ref->index >= dialog->layout.controls.size()) return nullptr;
  return &dialog->layout.controls[ref->index];
}

}  // namespace

// The file must be a live resource-file handle; a missing resource gives null silently, a damaged
// one gives null with a note naming the id and the file's path.
EI_Dialog EI_MakeDialog(EI_ResourceFile file, int32_t dialogID) {
  return host::Firewall("EI_MakeDialog", EI_Dialog{}, [&]() -> EI_Dialog {
    Host* h = Host::Current();
    if (!h) return nullptr;
    host::OpenResources* open = h->ei().resourceFiles.Get(file);
    if (!open) return nullptr;
    const host::Resource* resource = open->file.Find(host::kDialogResourceType, dialogID);
    if (!resource) return nullptr;
    auto layout = host::DecodeDialog(resource->data);
    if (!layout) {
      h->Note("dialog " + std::to_string(dialogID) + " of " + open->path + " is damaged");
      return nullptr;
    }
    auto dialog = std::make_unique<host::Dialog>();
    dialog->resourceId = dialogID;
    dialog->layout = std::move(*layout);
    // The raw pointer is taken before the table takes ownership, because the control handles can
    // only be made once the dialog's own handle exists: each ControlRef records it.
    host::Dialog* d = dialog.get();
    EI_Dialog handle = h->ei().dialogs.Add<EI_Dialog>(std::move(dialog));
    // Control i gets its handle at d->controls[i], so the two vectors stay the same length and
    // order, which EI_FindControlByID relies on.
    for (size_t i = 0; i < d->layout.controls.size(); ++i) {
      auto ref = std::make_unique<host::ControlRef>();
      ref->dialog = handle;
      ref->index = i;
      d->controls.push_back(h->ei().controls.Add<EI_Control>(std::move(ref)));
    }
    return handle;
  });
}

// A linear search that answers the first control with that id when several share it, and null when
// none does.
EI_Control EI_FindControlByID(EI_Dialog dialog, int32_t controlID) {
  return host::Firewall("EI_FindControlByID", EI_Control{}, [&]() -> EI_Control {
    host::Dialog* d = FindDialog(dialog);
    if (!d) return nullptr;
    for (size_t i = 0; i < d->layout.controls.size(); ++i)
      if (d->layout.controls[i].id == controlID) return d->controls[i];
    return nullptr;
  });
}

void EI_SetControlVisible(EI_Control control, int32_t visible) {
  host::Firewall("EI_SetControlVisible", [&] {
    // Any non-zero value shows the control; zero hides it.
    if (host::DialogControl* c = FindControl(control)) c->visible = visible != 0;
  });
}

void EI_SetEditTextString(EI_Control control, const char* text) {
  host::Firewall("EI_SetEditTextString", [&] {
    // A null text is stored as an empty one.
    if (host::DialogControl* c = FindControl(control)) c->text = text ? text : "";
  });
}

void EI_SetDialogTitle(EI_Dialog dialog, const char* title) {
  host::Firewall("EI_SetDialogTitle", [&] {
    if (host::Dialog* d = FindDialog(dialog)) d->layout.title = title ? title : "";
  });
}

void EI_SetDialogExtraData(EI_Dialog dialog, void* data) {
  host::Firewall("EI_SetDialogExtraData", [&] {
    // The pointer is only stored for the plug-in; nothing here reads it.
    if (host::Dialog* d = FindDialog(dialog)) d->extraData = data;
  });
}

int32_t EI_ExecuteDialog(EI_Dialog dialog) {
  return host::Firewall("EI_ExecuteDialog", int32_t(0), [&]() -> int32_t {
    host::Dialog* d = FindDialog(dialog);
    if (!d) return 0;
    // Answers the item RunDialog reports, or 0 for an unknown dialog; Host::Current() is not null
    // here because FindDialog found the dialog through it.
    return Host::Current()->RunDialog(*d).item;
  });
}

void EI_DestroyDialog(EI_Dialog dialog) {
  host::Firewall("EI_DestroyDialog", [&] {
    Host* h = Host::Current();
    host::Dialog* d = FindDialog(dialog);
    if (!d) return;
    // The control handles go first; left behind, they would hold references to a removed dialog.
    for (EI_Control control : d->controls) h->ei().controls.Remove(control);
    h->ei().dialogs.Remove(dialog);
  });
}

// Each export is checked at compile time against its ei_fn type, so a changed signature fails the
// build.
static_assert(std::is_same_v<decltype(&EI_MakeDialog), ei_fn::MakeDialog>);
static_assert(std::is_same_v<decltype(&EI_FindControlByID), ei_fn::FindControlByID>);
static_assert(std::is_same_v<decltype(&EI_SetControlVisible), ei_fn::SetControlVisible>);
static_assert(std::is_same_v<decltype(&EI_SetEditTextString), ei_fn::SetEditTextString>);
static_assert(std::is_same_v<decltype(&EI_SetDialogTitle), ei_fn::SetDialogTitle>);
static_assert(std::is_same_v<decltype(&EI_SetDialogExtraData), ei_fn::SetDialogExtraData>);
static_assert(std::is_same_v<decltype(&EI_ExecuteDialog), ei_fn::ExecuteDialog>);
static_assert(std::is_same_v<decltype(&EI_DestroyDialog), ei_fn::DestroyDialog>);
