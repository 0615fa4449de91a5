// Sphere queries on the sample stadium's shell as the disc carries it: queries per second,
// the share of the shell's triangles a query tests (those the sector and collision-tree
// walks hand to the sphere test), and the engine allocations made while querying.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "tools/sample_stadium.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/src/badevice.h"
#include "vevuz/world/rpworld.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Counts calls to the three allocating functions below, a resize included; frees are not counted.
// The benchmark reports only the growth across its timed loop, so what engine start-up and the
// shell read allocate stays out.
int64_t g_allocations = 0;
void* CountedAlloc(size_t bytes) {
  ++g_allocations;
  return std::malloc(bytes);
}
void* CountedResize(void* block, size_t bytes) {
  ++g_allocations;
  return std::realloc(block, bytes);
}
void* CountedZeroAlloc(size_t count, size_t size) {
  ++g_allocations;
  return std::calloc(count, size);
}
const MemoryFunctions kCounted{CountedAlloc, std::free, CountedResize, CountedZeroAlloc};

// Starts the engine and reads the shell on the first call only. The static local keeps the result
// for later runs with another radius, and a failed start stays null for them too. The collision
// plugin is installed before the shell is read, since sectors have no collision data before
// install.
RpWorldObj* ShellOnce() {
  static RpWorldObj* shell = [] {
    uint8_t params[16] = {};
    if (!RwEngineSetup(&kCounted, 0, 2048) || !RpWorldModulesInstall() || !RpCollInstall() || !RpUserDataInstall() ||
        !RwEngineDeviceOpen(params) || !RwEngineRun()) {
      return static_cast<RpWorldObj*>(nullptr);
    }
    return SampleStadiumShellRead();
  }();
  return shell;
}

// Sphere centres over the field and up to the fence and stands, from a fixed sequence.
RpCollSphere SphereAt(uint32_t i, float radius) {
  uint32_t s = i * 2654435761u + 12345u;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return float((s >> 8) & 0xFFFF) / 65535.0f;
  };
  // Angles run from -0.8 to 0.8 radians about the -z direction, distances from 0 to 420 and
  // heights from 0 to 12. The three next() calls run in the order written, so sphere i is the same
  // on each run.
  const float angle = (next() - 0.5f) * 1.6f, distance = 420.0f * next(), height = 12.0f * next();
  return RpCollSphere{{distance * std::sin(angle), height, -distance * std::cos(angle)}, radius};
}

RpCollTriangle* Hit(RpCollPrimitive*, RpWorldSectorObj*, RpCollTriangle* t, void* data, float) {
  ++*static_cast<int64_t*>(data);
  return t;
}

struct Candidates {
  BoundingBox box;
  int64_t triangles;
};
bool Leaf(int32_t count, int32_t, void* data) {
  static_cast<Candidates*>(data)->triangles += count;
  return true;
}
// A sector without a tree counts with all its triangles, because nothing narrows them down.
RpWorldSectorObj* Sector(RpCollPrimitive*, RpWorldSectorObj* sector, void* data) {
  auto* c = static_cast<Candidates*>(data);
  const RpCollDataObj* coll = RpCollSectorDataGet(sector);
  if (coll && coll->tree) RpCollTreeBoxWalk(coll->tree, &c->box, Leaf, c);
  else c->triangles += sector->numTriangles;
  return sector;
}
RpWorldSectorObj* CountTriangles(RpWorldSectorObj* sector, void* data) {
  *static_cast<int64_t*>(data) += sector->numTriangles;
  return sector;
}

void BM_SphereQueryOnTheShell(benchmark::State& state) {
  RpWorldObj* shell = ShellOnce();
  if (!shell) {
    state.SkipWithError("the engine or the shell did not start");
    return;
  }
  const float radius = float(state.range(0));
  int64_t total = 0;
  RpWorldVisitSectors(shell, CountTriangles, &total);
  // What the walks hand to the sphere test, over the same spheres.
  int64_t candidates = 0;
  constexpr uint32_t kSpheres = 1000;
  // Counted ahead of the timed loop, so that this second walk costs the measured queries nothing.
  for (uint32_t i = 0; i < kSpheres; ++i) {
    RpCollPrimitive p{};
    p.sphere = SphereAt(i, radius);
    p.kind = rpCOLLSPHERE;
    const Vector3& c = p.sphere.centre;
    // Maximum corner first: centre (10, 5, -20) with radius 2 gives (12, 7, -18) and (8, 3, -22).
    Candidates walk{{{c.x + radius, c.y + radius, c.z + radius}, {c.x - radius, c.y - radius, c.z - radius}}, 0};
    RpCollWorldVisitSectorHits(shell, &p, Sector, &walk);
    candidates += walk.triangles;
  }
  int64_t hits = 0, queries = 0;
  const int64_t allocationsBefore = g_allocations;
  // Cycles through the same 1000 spheres as the count above; a run of fewer iterations covers only
  // the first of them.
  for (auto _ : state) {
    RpCollPrimitive p{};
    p.sphere = SphereAt(uint32_t(queries % kSpheres), radius);
    p.kind = rpCOLLSPHERE;
    RpCollWorldVisitTriangleHits(shell, &p, Hit, &hits);
    ++queries;
  }
  state.counters["queries/s"] = benchmark::Counter(double(queries), benchmark::Counter::kIsRate);
  state.counters["shell_triangles"] = double(total);
  state.counters["tested_per_query"] = double(candidates) / kSpheres;
  // 50,000 candidates over the 1000 spheres are 50 per query, which is a share of 0.005 in a shell
  // of 10,000 triangles.
  state.counters["tested_share"] = double(candidates) / kSpheres / double(total ? total : 1);
  state.counters["hits_per_query"] = double(hits) / double(queries ? queries : 1);
  state.counters["allocations"] = double(g_allocations - allocationsBefore);
}
BENCHMARK(BM_SphereQueryOnTheShell)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
