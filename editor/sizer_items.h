// Adding items to box sizers with the layouts' flag numbers. The toolkit rejects
// alignment along a box sizer's own direction, and alignment that would fight an
// expanding item; such bits have no effect there, so they are dropped before the item
// is added rather than asserted on.
#pragma once

#include <initializer_list>

#include <wx/sizer.h>

// The flags without the bits the toolkit refuses for an item of a box sizer of
// orientation `orient` (wxVERTICAL or wxHORIZONTAL).
int AcceptedSizerFlags(int orient, int flags);

void AddItem(wxBoxSizer* sizer, wxWindow* window, int proportion, int flags, int border);
void AddItem(wxBoxSizer* sizer, wxSizer* child, int proportion, int flags, int border);
// An empty 20 by 20 item.
void AddSpacer20(wxBoxSizer* sizer, int proportion, int flags, int border);
// Ends a layout function: gives the parent its sizer and fits it, as asked.
void FinishLayout(wxWindow* parent, wxSizer* top, bool fit, bool setSizer);
// A label created at a fixed width keeps that width unless its text needs more in the
// machine's font: a label is never cut.
wxWindow* Readable(wxWindow* label);
// A control created at a fixed size keeps it unless the toolkit needs more to draw it
// and its label whole (a button's frame and padding): it is never cut or squeezed.
wxWindow* Whole(wxWindow* control);
// Labels that lead rows of one box get the width of the widest, so the controls after
// them start at one x.
void SameWidth(std::initializer_list<wxWindow*> labels);

// Lays the window's sizer out at the window's client size, but never below the
// sizer's minimum: a window made smaller than that (nothing stops it without a window
// manager) cuts its controls off at its edge instead of squeezing them below the sizes
// the toolkit can draw them at.
void LayOutNoSmallerThanMinimum(wxWindow* window);
