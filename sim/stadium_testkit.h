// Test support for what meets the stadium: an engine with the world library and the
// collision and user-data plugins, the sample stadium's shell read back from the bytes
// mkmodels writes to the disc, and small worlds of a few triangles made the same way.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "sim/stadium_collision.h"
#include "tools/coll_tree.h"
#include "tools/sample_stadium.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpworld.h"

namespace stadiumkit {

// The plugins a collision world needs; register before the engine runs.
inline bool PluginsInstall() { return RpCollInstall() && RpUserDataInstall(); }

// Runs an engine for a test that has none; stops it again only if it started it.
class EngineScope {
 public:
  bool Start() {
    if (RwEngineStateGet() == RwEngineStateRunning) return RwEngineExtensionOffsetGet(rwID_COLLISPLUGIN) >= 0;
    rwtest::EngineDown();
    rwtest::ResetDevice();
    uint8_t params[16] = {};
    started_ = RwEngineSetup(nullptr, 0, 2048) && RpWorldModulesInstall() && PluginsInstall() &&
               RwEngineDeviceOpen(params) && RwEngineRun();
    return started_;
  }
  void Stop() {
    if (started_) rwtest::EngineDown();
    started_ = false;
  }

 private:
  bool started_ = false;
};

// The sample stadium's shell as the disc carries it (the caller frees it).
inline RpWorldObj* SampleShellRead() { return SampleStadiumShellRead(); }

// A world of triangles (three vertex indices and one surface id each), with its
// collision trees and surface ids, as read from a file.
inline RpWorldObj* TriangleWorldRead(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                     const std::vector<int>& surfaces) {
  return WorldThroughBytes(colltree::TriangleWorldBuild(vertices, indices, surfaces));
}

}  // namespace stadiumkit
