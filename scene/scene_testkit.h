// Test support for the scene layer: a running engine with the world library whose draws
// are counted per atomic, clumps of any number of atomics, and a camera looking along +z.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "scene/model_layer.h"
#include "tools/model_set.h"
#include "vevuz/world/rpworld_testkit.h"

namespace scenetest {

// Counts the atomics drawn, by atomic.
struct Draws {
  static std::vector<RpAtomicObj*>& Log() {
    static std::vector<RpAtomicObj*> log;
    return log;
  }
  static RpAtomicObj* Callback(RpAtomicObj* a) {
    Log().push_back(a);
    return a;
  }
  static int Of(RpAtomicObj* a) {
    int n = 0;
    for (RpAtomicObj* x : Log()) n += x == a;
    return n;
  }
};

// A clump of `count` atomics, each a small box on its own child frame spread along x,
// each with one material; every atomic's draw is counted.
inline RpClumpObj* ClumpOf(int count) {
  models::Mesh box;
  const float h = 0.5f;
  for (int k = 0; k < 8; ++k) {
    box.vertices.push_back({k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h});
    box.normals.push_back({0, 1, 0});
    box.uvs.push_back({0, 0});
  }
  box.triangles = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}, {{4, 5, 6}, 0}, {{5, 7, 6}, 0}};
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  for (int i = 0; i < count; ++i) {
    RpMaterialObj* m = models::MaterialMake(RwRGBA{uint8_t(i), 100, 100, 255});
    RpGeometryObj* g = models::GeometryMake(box, {m}, 0);
    RpMaterialRelease(m);
    RpAtomicObj* a = RpAtomicMake();
    RpAtomicGeometrySet(a, g, 0);
    RpGeometryRelease(g);
    Frame* f = RwFrameMake();
    const Vector3 at{float(i), 0, 0};
    RwFrameTranslationApply(f, &at, RwCombineReplace);
    RwFrameAddChild(root, f);
    RpAtomicFrameSet(a, f);
    a->renderCallBack = Draws::Callback;
    RpClumpAtomicAdd(clump, a);
  }
  return clump;
}

class SceneTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    worldtest::WorldTest::SetUp();
    Draws::Log().clear();
  }
};

}  // namespace scenetest
