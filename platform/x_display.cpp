#include "platform/x_display.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

namespace platform::xdisplay {
namespace {

// Only the few Xlib entries we use, bound from libX11 at run time.
struct XLib {
  void* display = nullptr;
  int (*queryKeymap)(void* display, char keys[32]) = nullptr;
  unsigned char (*keysymToKeycode)(void* display, unsigned long keysym) = nullptr;
  int (*bell)(void* display, int percent) = nullptr;
  int (*flush)(void* display) = nullptr;
  unsigned char escape = 0, altLeft = 0, altRight = 0;
};

constexpr unsigned long kKeysymEscape = 0xff1b;
constexpr unsigned long kKeysymAltLeft = 0xffe9;
constexpr unsigned long kKeysymAltRight = 0xffea;

template <class Fn>
bool Bind(void* lib, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(dlsym(lib, name));
  return *fn != nullptr;
}

XLib* Open() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return nullptr;
  void* (*openDisplay)(const char*) = nullptr;
  auto* made = new XLib;  // a connection lives as long as the process
  XLib& x = *made;
  if (!Bind(lib, "XOpenDisplay", &openDisplay) || !Bind(lib, "XQueryKeymap", &x.queryKeymap) ||
      !Bind(lib, "XKeysymToKeycode", &x.keysymToKeycode) || !Bind(lib, "XBell", &x.bell) ||
      !Bind(lib, "XFlush", &x.flush)) {
    delete made;
    dlclose(lib);
    return nullptr;
  }
  x.display = openDisplay(nullptr);
  if (x.display == nullptr) {
    delete made;
    dlclose(lib);
    return nullptr;
  }
  // Our own connection lives as long as the process; the library stays loaded with it.
  x.escape = x.keysymToKeycode(x.display, kKeysymEscape);
  x.altLeft = x.keysymToKeycode(x.display, kKeysymAltLeft);
  x.altRight = x.keysymToKeycode(x.display, kKeysymAltRight);
  return made;
}

XLib* Display() {
  static XLib* const x = Open();
  return x;
}

bool IsDown(const char keys[32], unsigned char keycode) {
  return keycode != 0 && (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
}

}  // namespace

bool Bell() {
  XLib* x = Display();
  if (x == nullptr) return false;
  x->bell(x->display, 0);
  x->flush(x->display);
  return true;
}

bool ReadKeys(bool* escape, bool* alt) {
  XLib* x = Display();
  if (x == nullptr) return false;
  char keys[32] = {};
  x->queryKeymap(x->display, keys);
  *escape = IsDown(keys, x->escape);
  *alt = IsDown(keys, x->altLeft) || IsDown(keys, x->altRight);
  return true;
}

bool WatchKeys(void (*seen)(bool escape, bool alt), int periodMs) {
  // A connection of its own: Xlib connections are not shared between threads here.
  XLib* x = Open();
  if (x == nullptr) return false;
  // Short of memory or of threads the keys go unwatched rather than ending the program.
  try {
    std::thread([x, seen, periodMs] {
      for (;;) {
        char keys[32] = {};
        x->queryKeymap(x->display, keys);
        seen(IsDown(keys, x->escape), IsDown(keys, x->altLeft) || IsDown(keys, x->altRight));
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
      }
    }).detach();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace platform::xdisplay
