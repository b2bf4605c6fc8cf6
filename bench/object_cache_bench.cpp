// Rebuilding the module's object cache from the host's objects, as every frame does
// with the lazy object cache off: the time per rebuild at 10, 100 and 1,000 objects,
// in-process against the substitute host. Half the names repeat, so that counting the
// names is part of the work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_scene.h"
#include "bench/scratch_folder.h"
#include "records/control_data.h"
#include "core/scene/object_cache.h"
#include "host/host.h"

namespace {

host::Bytes EmptyControlData() {
  host::Bytes block(ControlDataSize(0, 0, 0), 0);
  ControlDataRec h{};
  h.ownerType = kControlOwnerType;
  h.ownerVersion = kControlVersion;
  h.platform = kControlPlatformPC;
  h.endFrame = kOpenEndFrame;
  h.nthFrame = 1;
  std::memcpy(block.data(), &h, sizeof h);
  return block;
}

void BM_ObjectCacheRebuild(benchmark::State& state) {
  const int objects = int(state.range(0));
  const ScratchFolder scratch;
  if (!scratch.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    host::Host h(scratch.Folders(scratch.path() + "/home"));
    h.transcript().SetEnabled(false);
    host::Scene scene;
    scene.objects.push_back(bench::PluginObject());
    const uint32_t types[] = {fourcc("GRUP"), fourcc("LITE"), fourcc("CAMA"), fourcc("BONE")};
    for (int i = 0; i < objects; ++i) {
      host::Object o;
      o.handle = uint32_t(2 + i);
      o.type = types[i % 4];
      o.name = "Object " + std::to_string(i / 2);
      o.parent = i > 0 && i % 3 == 0 ? uint32_t(1 + i) : 0;
      scene.objects.push_back(o);
    }
    scene.instances.push_back({1, EmptyControlData()});
    h.SetScene(scene);
    PluginInfoRec info = h.InfoFor(*h.instances().front());
    ResetObjectCache();
    for (auto _ : state) {
      CacheObjects(&info);
      if (countCachedObjects != objects + 1) {
        state.SkipWithError("the cache misses objects");
        break;
      }
    }
    FreeObjectCache(&info);
    state.SetComplexityN(objects);
  }
}
BENCHMARK(BM_ObjectCacheRebuild)->Arg(10)->Arg(100)->Arg(1000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
