#include "editor/size_floor.h"

#include <dlfcn.h>

#include <algorithm>
#include <string_view>

#include <wx/frame.h>

namespace {

// The few toolkit and Xlib entries needed, bound at run time from the libraries the
// toolkit has already loaded (the build has no headers of its own for them).
using FilterFunc = int (*)(void* xevent, void* event, void* data);
struct Entries {
  void* (*widgetWindow)(void* widget) = nullptr;                         // gtk_widget_get_window
  void (*addFilter)(void* window, FilterFunc filter, void* data) = nullptr;     // gdk_window_add_filter
  void (*removeFilter)(void* window, FilterFunc filter, void* data) = nullptr;  // gdk_window_remove_filter
  int (*resizeWindow)(void* display, unsigned long window, unsigned width, unsigned height) = nullptr;  // XResizeWindow
  void* (*defaultScreen)() = nullptr;                        // gdk_screen_get_default
  const char* (*windowManagerName)(void* screen) = nullptr;  // gdk_x11_screen_get_window_manager_name
  bool ok = false;
};

template <class Fn>
void Bind(const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

const Entries& Toolkit() {
  static const Entries entries = [] {
    Entries e;
    Bind("gtk_widget_get_window", &e.widgetWindow);
    Bind("gdk_window_add_filter", &e.addFilter);
    Bind("gdk_window_remove_filter", &e.removeFilter);
    Bind("XResizeWindow", &e.resizeWindow);
    Bind("gdk_screen_get_default", &e.defaultScreen);
    Bind("gdk_x11_screen_get_window_manager_name", &e.windowManagerName);
    e.ok = e.widgetWindow && e.addFilter && e.removeFilter && e.resizeWindow && e.defaultScreen && e.windowManagerName;
    return e;
  }();
  return entries;
}

// The head of Xlib's XConfigureEvent, whose layout is part of Xlib's stable interface.
struct ConfigureEventHead {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long event;
  unsigned long window;
  int x, y;
  int width, height;
};
constexpr int kConfigureNotify = 22;
constexpr int kFilterContinue = 0;

int KeepSize(void* xevent, void*, void* data) {
  auto* e = static_cast<ConfigureEventHead*>(xevent);
  if (e->type != kConfigureNotify || e->window != e->event) return kFilterContinue;
  const wxSize min = static_cast<wxFrame*>(data)->GetMinSize();
  if (e->width >= min.x && e->height >= min.y) return kFilterContinue;
  e->width = std::max(e->width, min.x);
  e->height = std::max(e->height, min.y);
  Toolkit().resizeWindow(e->display, e->window, unsigned(e->width), unsigned(e->height));
  return kFilterContinue;
}

// A window manager holds the window at its minimum itself (and its sizes count the
// frame it draws around the window, which this filter could not tell apart).
bool WithoutWindowManager(const Entries& toolkit) {
  void* screen = toolkit.defaultScreen();
  const char* name = screen != nullptr ? toolkit.windowManagerName(screen) : nullptr;
  return name != nullptr && std::string_view(name) == "unknown";
}

}  // namespace

void KeepAtLeastMinimumSize(wxFrame* frame) {
  const Entries& toolkit = Toolkit();
  if (!toolkit.ok || !WithoutWindowManager(toolkit)) return;
  void* window = toolkit.widgetWindow(frame->GetHandle());
  if (window == nullptr) return;
  toolkit.addFilter(window, KeepSize, frame);
  // The filter names the frame: it goes before the frame does.
  frame->Bind(wxEVT_DESTROY, [frame, window](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame) Toolkit().removeFilter(window, KeepSize, frame);
    event.Skip();
  });
}
