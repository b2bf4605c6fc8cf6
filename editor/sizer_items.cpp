/*
 * Helpers for building box-sizer layouts. Each AddItem and AddSpacer20 passes its flags through
 * AcceptedSizerFlags, checked against the sizer's own orientation, before handing the item to the
 * toolkit. Readable, Whole and SameWidth only raise minimum sizes, so they take effect when called
 * before the layout is computed. FinishLayout attaches the top sizer as the last step.
 * LayOutNoSmallerThanMinimum replaces resize handling, so the sizer is never laid out below its
 * minimum.
 */
#include "editor/sizer_items.h"

#include <algorithm>

#include <wx/window.h>

int AcceptedSizerFlags(int orient, int flags) {
  // The centring along the sizer's own direction survives only as part of the full wxALIGN_CENTRE
  // pair. In a vertical sizer, wxALIGN_CENTRE_VERTICAL alone is cleared, while wxALIGN_CENTRE is
  // kept unless wxEXPAND is set.
  const bool centredBoth = (flags & wxALIGN_CENTRE) == wxALIGN_CENTRE;
  if (orient == wxVERTICAL) {
    flags &= ~wxALIGN_BOTTOM;
    if (!centredBoth) flags &= ~wxALIGN_CENTRE_VERTICAL;
    // An expanding item fills the cross direction, so every remaining alignment bit goes,
    // including both bits of the centre pair. For example, wxEXPAND | wxALIGN_CENTRE in a vertical
    // sizer leaves only wxEXPAND.
    if (flags & wxEXPAND) flags &= ~(wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
  } else {
    flags &= ~wxALIGN_RIGHT;
    if (!centredBoth) flags &= ~wxALIGN_CENTRE_HORIZONTAL;
    if (flags & wxEXPAND) flags &= ~(wxALIGN_BOTTOM | wxALIGN_CENTRE_VERTICAL | wxALIGN_CENTRE_HORIZONTAL);
  }
  return flags;
}

void AddItem(wxBoxSizer* sizer, wxWindow* window, int proportion, int flags, int border) {
  sizer->Add(window, proportion, AcceptedSizerFlags(sizer->GetOrientation(), flags), border);
}

void AddItem(wxBoxSizer* sizer, wxSizer* child, int proportion, int flags, int border) {
  sizer->Add(child, proportion, AcceptedSizerFlags(sizer->GetOrientation(), flags), border);
}

void AddSpacer20(wxBoxSizer* sizer, int proportion, int flags, int border) {
  sizer->Add(20, 20, proportion, AcceptedSizerFlags(sizer->GetOrientation(), flags), border);
}

void FinishLayout(wxWindow* parent, wxSizer* top, bool fit, bool setSizer) {
  // When setSizer is false nothing happens, and the fit request is ignored too.
  if (!setSizer) return;
  parent->SetSizer(top);  // switches automatic layout on and deletes an earlier sizer
  // SetSizeHints sizes the parent to the sizer's minimum and makes that minimum the parent's own.
  if (fit) top->SetSizeHints(parent);
}

wxWindow* Readable(wxWindow* label) {
  const wxSize best = label->GetBestSize();
  const wxSize min = label->GetMinSize();
  // Only the width is raised; the height is kept. A minimum of 80 by 20 with a best size of 95 by
  // 17 becomes 95 by 20.
  label->SetMinSize(wxSize(std::max(min.x, best.x), min.y));
  return label;
}

wxWindow* Whole(wxWindow* control) {
  const wxSize best = control->GetBestSize();
  const wxSize min = control->GetMinSize();
  // Each dimension takes the larger of the two values: a minimum of 80 by 20 with a best size of
  // 95 by 27 becomes 95 by 27.
  control->SetMinSize(wxSize(std::max(min.x, best.x), std::max(min.y, best.y)));
  return control;
}

void SameWidth(std::initializer_list<wxWindow*> labels) {
  int width = 0;
  // Two passes are made: the first finds the widest minimum width, the second gives that width to
  // each label while keeping its own height. An empty list changes nothing.
  for (wxWindow* label : labels) width = std::max(width, label->GetMinSize().x);
  for (wxWindow* label : labels) label->SetMinSize(wxSize(width, label->GetMinSize().y));
}

void LayOutNoSmallerThanMinimum(wxWindow* window) {
  // When a sizer exists, the event is not skipped, so the default resize layout does not run. A
  // client of 300 by 200 with a sizer minimum of 400 by 150 is laid out at 400 by 200 from the
  // origin.
  window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) {
    wxSizer* sizer = window->GetSizer();
    if (sizer == nullptr) {
      // A window without a sizer gets the usual resize handling.
      event.Skip();
      return;
    }
    const wxSize client = window->GetClientSize();
    const wxSize min = sizer->GetMinSize();
    sizer->SetDimension(wxPoint(0, 0), wxSize(std::max(client.x, min.x), std::max(client.y, min.y)));
  });
}
