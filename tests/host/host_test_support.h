// Shared helpers of the host tests: a private temporary folder, the build's home folder
// and plug-in, and a host fixture holding a small scene with one instance.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/kvhost_cli.h"
#include "host/scene.h"
#include "tests/build_paths.h"
#include "tests/temp_folder.h"

namespace host_test {

using test_support::TempFolder;

// What a captured output stream holds, read from its start; the stream is closed.
inline std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// One kvhost command line run in this process, with what it printed.
struct KvhostOutcome {
  int status = -1;
  std::string out, err;
};

// Runs "kvhost <args>" with the given folders appended, as a user would type it.
inline KvhostOutcome RunKvhost(std::vector<std::string> args, const std::string& plugin, const std::string& home,
                               const std::string& prefs, const std::string& temp) {
  std::vector<std::string> all = {"kvhost"};
  all.insert(all.end(), args.begin(), args.end());
  for (const std::string& a : {std::string("--plugin"), plugin, std::string("--home"), home, std::string("--prefs"),
                               prefs, std::string("--temp"), temp})
    all.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  KvhostOutcome o;
  o.status = host::KvhostMain(int(argv.size()), argv.data(), out, err);
  o.out = ReadAll(out);
  o.err = ReadAll(err);
  return o;
}

inline std::string TestHome() { return build_paths::Home(); }
inline std::string TestPlugin() { return build_paths::Plugin(); }

inline std::string ExampleScene(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "../../examples" / name).lexically_normal().string();
}

inline host::Bytes Double(double v) {
  host::Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

inline host::Bytes Coord(double x, double y, double z) {
  host::Bytes b(24);
  const double v[3] = {x, y, z};
  std::memcpy(b.data(), v, 24);
  return b;
}

inline double ReadDouble(const void* p, size_t index = 0) {
  double v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + 8 * index, 8);
  return v;
}

inline host::Object MakeObject(uint32_t handle, const char* name, uint32_t type, uint32_t parent = 0) {
  host::Object o;
  o.handle = handle;
  o.name = name;
  o.type = type;
  o.parent = parent;
  o.channels = host::StandardChannels(type);
  return o;
}

// Objects: 1 "Cube" (with a locked channel 120 and a colour channel 130), 2 "Child" of
// Cube, 3 "Kelvane" carrying the instance, 4 "Group A" and 5 "Group B" children of
// Kelvane. 24 fps, 48 frames.
inline host::Scene SmallScene() {
  host::Scene scene;
  scene.timing = {24.0, 48, 0};
  host::Object cube = MakeObject(1, "Cube", fourcc("GRUP"));
  host::Channel locked;
  locked.number = 120;
  locked.name = "Locked";
  locked.type = fourcc("REAL");
  locked.animatable = false;
  locked.value = Double(7);
  cube.channels.push_back(locked);
  host::Channel color;
  color.number = 130;
  color.name = "Color";
  color.type = fourcc("CRGB");
  color.value.assign(6, 0);
  cube.channels.push_back(color);
  scene.objects.push_back(cube);
  scene.objects.push_back(MakeObject(2, "Child", fourcc("GRUP"), 1));
  scene.objects.push_back(MakeObject(3, "Kelvane", fourcc("PLUG")));
  scene.objects.push_back(MakeObject(4, "Group A", fourcc("GRUP"), 3));
  scene.objects.push_back(MakeObject(5, "Group B", fourcc("GRUP"), 3));
  host::InstanceSetup setup;
  setup.object = 3;
  setup.controlData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  scene.instances.push_back(setup);
  return scene;
}

// A host with SmallScene() and its folders in a private temporary folder.
class HostFixture : public ::testing::Test {
 protected:
  HostFixture() : host_(host::Folders{TestHome(), temp_ / "prefs", temp_ / "tmp"}) {
    host_.SetScene(SmallScene());
    instance_ = host_.instances().front().get();
  }

  // Sends a callback record for the instance, with its reference filled in.
  template <class Rec>
  int32_t Call(uint32_t selector, Rec& record) {
    *reinterpret_cast<void**>(&record) = instance_;
    return host_.HandleCallback(selector, static_cast<int32_t>(sizeof record), &record);
  }

  const host::Event& LastCallback() {
    const auto& events = host_.transcript().events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->kind == host::EventKind::Callback) return *it;
    throw std::runtime_error("no callback recorded");
  }

  TempFolder temp_;
  host::Host host_;
  host::Instance* instance_ = nullptr;
};

inline void* Handle(uint32_t h) { return reinterpret_cast<void*>(static_cast<uintptr_t>(h)); }
inline void* Ref(int32_t channel) { return reinterpret_cast<void*>(static_cast<intptr_t>(channel) * 10); }

}  // namespace host_test
