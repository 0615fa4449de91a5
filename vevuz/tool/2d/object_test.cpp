// 2D objects: a shape chunk written by hand, round trips of the other chunks, the
// scene's draw order, shared brushes and strings without a font.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/babinmtx.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/tool/2d/rt2dtest.h"
#include "platform/heap.h"

namespace {

using rt2dtest::Toolkit;

// Little-endian words and floats into a byte vector.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& W(uint32_t w) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
    return *this;
  }
  Bytes& F(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return W(w);
  }
  Bytes& Chunk(uint32_t type, uint32_t length) { return W(type).W(length).W(RwChunkStampMake(0x33002, 0)); }
};

Rt2dObjectObj* Read(std::vector<uint8_t>& bytes, Rt2dObjectObj* into = nullptr) {
  Rt2dObjectObj* o = into ? into : Rt2dObjectMake();
  Stream* s = rt2dtest::Reader(bytes);
  Rt2dObjectObj* r = Rt2dObjectChunkRead(o, s);
  RwStreamUnbind(s, nullptr);
  if (!r && !into) Rt2dObjectDestroy(o);  // readers leave a partly read object to the caller
  return r;
}

std::vector<uint8_t> Write(Rt2dObjectObj* o) {
  return rt2dtest::Written([&](Stream* s) { return Rt2dObjectStreamWrite(o, s) != nullptr; });
}

// The object header chunk: depth 7, identity transform.
void Header(Bytes& x, uint32_t type, int32_t depth) {
  x.Chunk(Rt2dChunkObject, 44 + 12 + RwMatrixChunkSize()).W(1).W(type).W(uint32_t(depth));
  for (float v : {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}) x.F(v);
  x.Chunk(0x0D, RwMatrixChunkSize()).Chunk(1, RwMatrixChunkSize() - 12);
  for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 5.0f, 6.0f, 0.0f}) x.F(v);
  x.W(3);
}

TEST_F(Toolkit, AShapeChunkWrittenByHandReadsAsItsNodes) {
  ASSERT_EQ(RwMatrixChunkSize(), 12u + 52) << "the matrix chunk's body";
  Bytes x;
  x.Chunk(Rt2dChunkShape, 0).W(1).W(1);
  Header(x, 2, 7);
  x.W(4 | 1);  // a fill brush follows
  x.Chunk(Rt2dChunkPath, 16 + 3 * 24).W(1).W(3).W(1 | 2).F(0.25f);
  const float pts[3][6] = {{0, 1, 2, 0, 0, 0}, {1, 11, 2, 0, -1, 10}, {1, 1, 12, 1, 0, 20}};
  for (const auto& p : pts) {
    x.W(uint32_t(p[0]));
    for (int k = 1; k < 6; ++k) x.F(p[k]);
  }
  x.Chunk(Rt2dChunkBrush, 112).W(1);
  for (int k = 0; k < 24; ++k) x.F(float(k));
  x.W(0).F(3.5f).W(0);
  Rt2dObjectObj* o = Read(x.b);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->type, Rt2dObjectShape);
  EXPECT_EQ(o->depth, 7);
  EXPECT_EQ(o->local.pos.x, 5.0f);
  ASSERT_EQ(RwGrowArrayCount(o->data.shape.nodes), 1);
  const Rt2dShapeNode& n = *static_cast<Rt2dShapeNode*>(RwGrowArrayData(o->data.shape.nodes));
  ASSERT_NE(n.path, nullptr);
  EXPECT_EQ(Rt2dPathPointCount(n.path), 3);
  EXPECT_EQ(n.path->closed, 1);
  EXPECT_EQ(n.path->inset, 0.25f);
  EXPECT_EQ(Rt2dPathPoints(n.path)[1].x, 11.0f);
  EXPECT_EQ(Rt2dPathPoints(n.path)[2].length, 20.0f);
  ASSERT_NE(n.fill, nullptr);
  EXPECT_EQ(n.stroke, nullptr);
  EXPECT_EQ(n.fill->colourA.g, 1.0f);
  EXPECT_EQ(n.fill->uvA.v, 5.0f);
  EXPECT_EQ(n.fill->colourB.r, 12.0f);
  EXPECT_EQ(n.fill->width, 3.5f);
  EXPECT_EQ(n.fill->flags, Rt2dBrushFromStream);
  // The same shape written again gives the same bytes (lengths aside).
  std::vector<uint8_t> again = Write(o);
  EXPECT_EQ(again.size(), x.b.size());
  EXPECT_EQ(again.size(), size_t(Rt2dObjectStreamSize(o)));
  // A count beyond the chunk fails instead of reading on.
  x.b[16] = 0xFF;
  EXPECT_EQ(Read(x.b), nullptr);
  Rt2dObjectDestroy(o);
}

TEST_F(Toolkit, ABareObjectHeaderReadsAndChangesNothing) {
  Bytes x;
  Header(x, 2, 9);
  Rt2dObjectObj* o = Rt2dObjectMake();
  Rt2dObjectInit(o, Rt2dObjectPickRegion);
  o->depth = 3;
  EXPECT_EQ(Read(x.b, o), o);
  EXPECT_EQ(o->type, Rt2dObjectPickRegion);
  EXPECT_EQ(o->depth, 3);
  Rt2dObjectDestroy(o);
}

TEST_F(Toolkit, ScenesPickRegionsAndStringsRoundTrip) {
  Rt2dObjectObj* scene = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectScene);
  Rt2dObjectObj* pick = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectPickRegion);
  pick->data.pick.path = Rt2dPathMake();
  Rt2dPathRectAdd(pick->data.pick.path, 1, 2, 3, 4);
  pick->depth = 5;
  Rt2dObjectObj* text = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectString);
  Rt2dStringSet(text, "HOME 3", nullptr, 12, Rt2dBrushMake());
  text->depth = 2;
  Rt2dSceneChildAdd(scene, pick);
  Rt2dSceneChildAdd(scene, text);
  std::vector<uint8_t> bytes = Write(scene);
  EXPECT_EQ(bytes.size(), size_t(Rt2dObjectStreamSize(scene)));
  // A string without a font stores M = 0 and no name bytes: L, height, text, M, brush.
  std::vector<uint8_t> alone = Write(text);
  const size_t header = 12 + 44 + 12 + RwMatrixChunkSize();
  uint32_t l, m;
  std::memcpy(&l, alone.data() + 12 + header, 4);
  std::memcpy(&m, alone.data() + 12 + header + 8 + 7, 4);
  EXPECT_EQ(l, 6u);
  EXPECT_EQ(m, 0u);
  EXPECT_EQ(alone.size(), 12 + header + 8 + 7 + 4 + 124);
  Rt2dObjectObj* copy = Read(bytes);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->type, Rt2dObjectScene);
  EXPECT_EQ(copy->flags & Rt2dObjectUnlocked, 0) << "a read scene holds its children by value";
  ASSERT_EQ(copy->data.scene.count, 2);
  const Rt2dObjectObj* p = Rt2dSceneChildGet(copy, 0);
  EXPECT_EQ(p->type, Rt2dObjectPickRegion);
  EXPECT_EQ(Rt2dPathPointCount(p->data.pick.path), 5);
  const Rt2dObjectObj* t = Rt2dSceneChildGet(copy, 1);
  EXPECT_STREQ(t->data.string.text, "HOME 3");
  EXPECT_EQ(t->data.string.height, 12.0f);
  EXPECT_EQ(t->data.string.font, nullptr);
  // Mended: a string with no font is skipped when drawn.
  Draw([&] { EXPECT_EQ(Rt2dObjectDraw(copy), copy); });
  Rt2dObjectObj* twin = Rt2dObjectMake();
  EXPECT_EQ(Rt2dObjectCopy(twin, copy), twin);
  EXPECT_EQ(twin->data.scene.count, 2);
  Rt2dObjectDestroy(twin);
  Rt2dObjectDestroy(copy);
  Rt2dObjectDestroy(scene);
}

// The toolkit's own blocks (a string's text, a read scene's children, a path's locked
// points) come from main memory's heap through the engine's memory functions: the heap
// counts them, and the host hands out nothing beyond the heap's blocks.
TEST_F(Toolkit, StringsScenesAndPointListsComeFromTheHeap) {
  ASSERT_GE(plat::HostAllocatedBytes(), 0);
  const std::string text(4000, 'x');
  Rt2dObjectObj* scene = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectScene);
  Rt2dObjectObj* string = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectString);
  Rt2dSceneChildAdd(scene, string);
  Rt2dPathObj* path = Rt2dPathMake();
  for (int i = 0; i < 100; ++i) Rt2dPathRectAdd(path, float(i), 0, 1, 1);
  const int64_t used = plat::HeapUsed(), host = plat::HostAllocatedBytes(), heap = plat::HeapHostBytes(),
                blocks = plat::HeapBlocks();
  Rt2dStringSet(string, text.c_str(), nullptr, 12, Rt2dBrushMake());
  EXPECT_GE(plat::HeapUsed() - used, int64_t(text.size()) + 1);
  ASSERT_NE(Rt2dPathPointsLock(path), nullptr);
  const int64_t bypassed = (plat::HostAllocatedBytes() - host) - (plat::HeapHostBytes() - heap);
  EXPECT_LE(bypassed, 256 + 32 * std::abs(plat::HeapBlocks() - blocks));
  // The locked point lists (a hundred shut rectangles of five points) go back to the heap.
  const int64_t locked = plat::HeapUsed();
  Rt2dPathFree(path);
  EXPECT_GE(locked - plat::HeapUsed(), 500 * int64_t(sizeof(Rt2dPathPoint)));
  std::vector<uint8_t> bytes = Write(scene);
  const int64_t beforeRead = plat::HeapUsed();
  Rt2dObjectObj* copy = Read(bytes);
  ASSERT_NE(copy, nullptr);
  EXPECT_GE(plat::HeapUsed() - beforeRead, int64_t(text.size()) + int64_t(sizeof(Rt2dObjectObj)));
  Rt2dObjectDestroy(copy);
  EXPECT_EQ(plat::HeapUsed(), beforeRead) << "a read scene gives its blocks back to the heap";
  Rt2dObjectDestroy(scene);
}

TEST_F(Toolkit, SceneChildrenDrawByDepthAndASharedBrushIsFreedOnce) {
  Rt2dObjectObj* scene = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectScene);
  const Rt2dRGBA colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  const int depths[3] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    Rt2dObjectObj* shape = Rt2dObjectInit(Rt2dObjectMake(), Rt2dObjectShape);
    shape->depth = depths[i];
    Rt2dPathObj* path = Rt2dPathMake();
    Rt2dPathRectAdd(path, 100.0f + 20 * float(i), 100, 100, 100);  // all overlap at x 140-200
    Rt2dBrushObj* brush = Rt2dBrushMake();
    Rt2dBrushColoursSet(brush, &colours[i], &colours[i], &colours[i], &colours[i]);
    Rt2dShapeNodeAdd(shape, path, brush, brush);  // one brush fills and strokes
    Rt2dSceneChildAdd(scene, shape);
  }
  Draw([&] {
    ScreenMapping();
    EXPECT_EQ(Rt2dObjectDraw(scene), scene);
  });
  // Order 1, 2, 3: the child of depth 3 (red) is drawn last and shows where all overlap.
  const Rt2dSceneOrder* order = static_cast<Rt2dSceneOrder*>(RwGrowArrayData(scene->data.scene.order));
  EXPECT_EQ(order[0].depth, 1);
  EXPECT_EQ(order[1].depth, 2);
  EXPECT_EQ(order[2].depth, 3);
  EXPECT_EQ(Pixel(170, 300), 0x0000FFu);
  EXPECT_EQ(Pixel(130, 300), 0x0000FFu) << "red's own part";
  EXPECT_EQ(Pixel(210, 300), 0xFF0000u) << "blue (depth 2) over green (depth 1)";
  RwErrorGet(nullptr);
  Rt2dObjectDestroy(scene);
  EXPECT_FALSE(RwErrorGet(nullptr)) << "no brush went back to its list twice";
}

}  // namespace
