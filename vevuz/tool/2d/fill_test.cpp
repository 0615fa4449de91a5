// Brushes, fill and stroke through the console pipes, the host vector unit's programs and
// the host graphics processor: what the pipes send and the pixels drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2alloc.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/batextur.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

using rt2dtest::Near;
using rt2dtest::Toolkit;

// Every VIF code the host vector unit receives, passed on to it.
std::vector<uint32_t> g_codes;
void Recording(uint32_t code, const uint8_t* data, size_t bytes) {
  g_codes.push_back(code);
  plat::Vu1Vif(code, data, bytes);
}

// What the vector unit's programs took: batches run and input vertices read.
struct Taken {
  uint64_t runs, vertices;
};
Taken VuTaken() { return {plat::Vu1CountersGet().programRuns, plat::Vu1CountersGet().vertices}; }
Taken VuTakenSince(const Taken& before) {
  const Taken now = VuTaken();
  return {now.runs - before.runs, now.vertices - before.vertices};
}

class Pipes : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    g_codes.clear();
    plat::VifCommandHookSet(Recording);
    brush_ = Rt2dBrushMake();
  }
  void TearDown() override {
    plat::VifCommandHookSet(plat::Vu1Vif);
    Rt2dBrushFree(brush_);
    Toolkit::TearDown();
  }
  // A polyline of n points along x.
  static Rt2dPathObj* Polyline(int n) {
    Rt2dPathObj* p = Rt2dPathMake();
    Rt2dPathStartAt(p, 10, 100);
    for (int i = 1; i < n; ++i) Rt2dPathLineAppend(p, 10.0f + 5 * i, 100.0f + float(i % 2));
    return p;
  }
  Rt2dBrushObj* brush_ = nullptr;
};

TEST_F(Pipes, StrokeBatchesShareTheirEndPoints) {
  struct Case {
    int points;
    uint32_t vertices;
  };
  for (const Case c : {Case{40, 40}, Case{41, 42}, Case{79, 80}, Case{80, 82}}) {
    Rt2dPathObj* p = Polyline(c.points);
    const Taken before = VuTaken();
    Draw([&] {
      ScreenMapping();
      EXPECT_EQ(Rt2dPathStrokeDraw(p, brush_), p);
    });
    EXPECT_EQ(VuTakenSince(before).vertices, c.vertices) << c.points << " points";
    Rt2dPathFree(p);
  }
}

TEST_F(Pipes, AClosedTriangleIsFilledAsAZigZagAndAnOpenSubPathIsOnlyStroked) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathStartAt(p, 100, 100);
  Rt2dPathLineAppend(p, 200, 100);
  Rt2dPathLineAppend(p, 150, 200);
  Rt2dPathShut(p);
  Rt2dPathStartAt(p, 300, 300);  // open
  Rt2dPathLineAppend(p, 400, 300);
  Taken before = VuTaken();
  Draw([&] {
    ScreenMapping();
    EXPECT_EQ(Rt2dPathFillDraw(p, brush_), p);
  });
  EXPECT_EQ(VuTakenSince(before).runs, 1u) << "the open sub-path is not filled";
  // The batch as the vector unit received it: x of user cluster 1 of each vertex.
  const float xs[4] = {100, 150, 200, 200};  // points 0, 2, 1, 1
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plat::Vu1Floats(2 * uint32_t(i))[0], xs[i]) << i;
  before = VuTaken();
  Draw([&] {
    ScreenMapping();
    EXPECT_EQ(Rt2dPathStrokeDraw(p, brush_), p);
  });
  EXPECT_EQ(VuTakenSince(before).runs, 2u) << "both sub-paths are stroked";
  Rt2dPathFree(p);
}

// Mended: a closed sub-path of fewer than three corners is not filled.
TEST_F(Pipes, ASubPathOfTooFewPointsIsNotFilled) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathStartAt(p, 100, 100);
  Rt2dPathLineAppend(p, 200, 100);
  Rt2dPathShut(p);
  const Taken before = VuTaken();
  Draw([&] { EXPECT_EQ(Rt2dPathFillDraw(p, brush_), p); });
  EXPECT_EQ(VuTakenSince(before).runs, 0u);
  Rt2dPathFree(p);
}

TEST_F(Pipes, BrushFlagsFollowTheirCoordinatesTexturesAndStreams) {
  const Rt2dUV a{0.25f, 0.5f}, b{0.75f, 0.5f};
  Rt2dBrushUVsSet(brush_, &a, &a, &b, &b);
  EXPECT_EQ(brush_->flags & Rt2dBrushTextured, 0) << "equal coordinates along each edge";
  Rt2dBrushUVsSet(brush_, &a, &b, &b, &a);
  EXPECT_EQ(brush_->flags & Rt2dBrushTextured, Rt2dBrushTextured);
  Rt2dBrushUVsSet(brush_, &a, &a, &a, &a);
  std::vector<uint8_t> bytes = rt2dtest::Written([&](Stream* s) { return Rt2dBrushStreamWrite(brush_, s) != nullptr; });
  EXPECT_EQ(bytes.size(), size_t(Rt2dBrushStreamSize(brush_)));
  Stream* s = rt2dtest::Reader(bytes);
  uint32_t length, version;
  ASSERT_TRUE(RwStreamChunkSeek(s, Rt2dChunkBrush, &length, &version));
  Rt2dBrushObj* read = Rt2dBrushMake();
  ASSERT_EQ(Rt2dBrushChunkRead(read, s), read);
  RwStreamUnbind(s, nullptr);
  EXPECT_EQ(read->flags, Rt2dBrushFromStream) << "set even when the file's flags were 0";
  EXPECT_EQ(read->uvA.u, 0.25f);
  Rt2dBrushFree(read);
}

// The parameter block's count and unpack, and a textured brush's 255 as 128.1.
TEST_F(Pipes, TheParameterBlockReachesTheVectorUnitAsTheProgramsReadIt) {
  Raster* r = RwRasterMake(8, 8, 0, 4);
  Texture* t = RwTextureMake(r);
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathRectAdd(p, 0, 0, 100, 50);
  struct Case {
    bool fill;
    bool textured;
    uint32_t n;
  };
  for (const Case c : {Case{true, false, 10}, Case{false, false, 9}, Case{true, true, 10}}) {
    Rt2dBrushTextureBind(brush_, c.textured ? t : nullptr);
    g_codes.clear();
    Draw([&] {
      ScreenMapping();
      if (c.fill) Rt2dPathFillDraw(p, brush_);
      else Rt2dPathStrokeDraw(p, brush_);
    });
    bool unpacked = false;
    for (uint32_t code : g_codes) unpacked |= code == 0x6C000000u + c.n * 0x10000u + 0x3CFu;
    EXPECT_TRUE(unpacked) << c.n;
    EXPECT_NEAR(plat::Vu1Floats(0x3D0)[0], c.textured ? 128.1f : 255.0f, 0.01f);
    EXPECT_NEAR(plat::Vu1Floats(0x3D0)[3], 128.1f, 0.01f) << "alpha is always halved";
    EXPECT_EQ(plat::Vu1Floats(0x3CF)[2], 1.0f) << "the draw depth";
  }
  Rt2dBrushTextureBind(brush_, nullptr);
  RwTextureRelease(t);
  Rt2dPathFree(p);
}

// The engine's memory table with the DMA ring's new blocks refused: the ring can use only
// the memory it has.
MemoryFunctions g_heap;
uint32_t g_ringBlockBytes = 0;
void* RingCannotGrow(size_t bytes) { return bytes == g_ringBlockBytes + 48 ? nullptr : g_heap.alloc(bytes); }

// Mended: a parameter block lost for want of DMA memory fails the draw as a failed pipe
// run does, where it used to be reported as drawn. The ring is held full but for `room`
// bytes and can take no more memory while a stroke is drawn; the room grows 16 bytes at a
// time until the stroke is drawn, so that the memory runs out at each of its packets in
// turn.
TEST_F(Pipes, ABatchLostForWantOfDmaMemoryFailsTheDraw) {
  Rt2dPathObj* p = Polyline(80);  // 82 vertices: three vector-unit batches in one pass
  Kv2CircularAllocator* a = RwKv2DmaStateGet()->allocator;
  ASSERT_NE(a, nullptr);
  g_heap = *RwMemoryFunctionsGet();
  g_ringBlockBytes = a->blockSize;
  const int32_t limited = a->limited;
  a->limited = 0;  // a limited ring would wait for memory that never comes back
  uint32_t drawn = 0, failedAtParameters = 0, failedElsewhere = 0;
  for (uint32_t room = 0; room <= 16384 && !drawn; room += 16) {
    Rt2dPathObj* result = nullptr;
    g_codes.clear();
    testing::internal::CaptureStdout();
    Draw([&] {
      ScreenMapping();
      // Hold every block of the ring: the rest of the current one, then whole blocks until
      // none is left; then give the last back and take it again but for `room` bytes.
      RwKv2DmaPacketClose();
      RwMemoryFunctionsGet()->alloc = RingCannotGrow;
      std::vector<uint8_t*> held;
      if (a->tail->used < a->blockSize) held.push_back(RwKv2CircularAlloc(a, a->blockSize - a->tail->used, a->mark));
      while (uint8_t* q = RwKv2CircularAlloc(a, a->blockSize, a->mark)) held.push_back(q);
      ASSERT_FALSE(held.empty());
      RwKv2CircularFree(a, held.back());
      held.back() = RwKv2CircularAlloc(a, a->blockSize - room, a->mark);
      // A VIF packet filled to its end, so that each packet of the draw needs new memory.
      if (RwKv2VifPacketOpen(32)) {
        Kv2DmaState* d = RwKv2DmaStateGet();
        while (d->endPtr >= d->writePtr + 16) RwKv2DmaPacketWrite(0x10000000ull, 0);
      }
      result = Rt2dPathStrokeDraw(p, brush_);
      RwKv2DmaPacketClose();
      *RwMemoryFunctionsGet() = g_heap;
      for (uint8_t* q : held) RwKv2CircularFree(a, q);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    // The stroke's parameter blocks as the vector unit received them (9 quadwords to 0x3CF).
    int parameters = 0;
    for (uint32_t code : g_codes) parameters += code == 0x6C0903CFu;
    if (out.find("vevuz/tool/2d/kv2/kv2stroke(162): DMA memory failure\n") != std::string::npos) {
      ++failedAtParameters;
      EXPECT_EQ(result, nullptr) << "room " << room << ": a lost batch fails the draw";
    } else if (result) {
      ++drawn;
      EXPECT_EQ(parameters, 1) << "room " << room << ": one pass, its parameters sent";
    } else {
      ++failedElsewhere;  // a failed pipe run
    }
  }
  *RwMemoryFunctionsGet() = g_heap;
  a->limited = limited;
  EXPECT_GT(failedAtParameters, 0u);
  EXPECT_GT(failedElsewhere, 0u);
  EXPECT_GT(drawn, 0u);
  Rt2dPathFree(p);
}

// Corner colours of a filled rectangle, and the A and B sides of a stroke.
TEST_F(Pipes, FillAndStrokeColoursLandWhereTheBrushPutsThem) {
  const Rt2dRGBA c0{200, 0, 0, 255}, c1{0, 200, 0, 255}, c2{0, 0, 200, 255}, c3{200, 200, 0, 255};
  Rt2dBrushColoursSet(brush_, &c0, &c1, &c2, &c3);
  Rt2dPathObj* rect = Rt2dPathMake();
  Rt2dPathRectAdd(rect, 0, 0, 100, 50);
  Draw([&] {
    ScreenMapping();
    Rt2dPathFillDraw(rect, brush_);
  });
  // 2D y runs up the screen (pixel centres lie half a unit inside the corners): B at (0, 0), B + dB at (100, 0), A + dA at (100, 50), A at (0, 50).
  EXPECT_TRUE(Near(Pixel(0, 447), 0x0000C8, 5)) << std::hex << Pixel(0, 447);
  EXPECT_TRUE(Near(Pixel(99, 447), 0x00C800, 5)) << std::hex << Pixel(99, 447);
  EXPECT_TRUE(Near(Pixel(99, 398), 0xC80000, 5)) << std::hex << Pixel(99, 398);
  EXPECT_TRUE(Near(Pixel(0, 398), 0x00C8C8, 5)) << std::hex << Pixel(0, 398);
  EXPECT_EQ(Pixel(101, 420), 0u);
  EXPECT_EQ(Pixel(50, 396), 0u);
  // The stroke of (0, 0)-(10, 0) of width 0.5, drawn 40 times larger: the band runs
  // from 2D y 180 to 220 (screen rows 228 to 267), its colours blend across it.
  Rt2dPathObj* line = Rt2dPathMake();
  Rt2dPathStartAt(line, 0, 0);
  Rt2dPathLineAppend(line, 10, 0);
  Draw([&] {
    ScreenMapping();
    Rt2dTransformTranslate(100, 200);
    Rt2dTransformScale(40, 40);
    Rt2dPathStrokeDraw(line, brush_);
  });
  // Higher y (up the screen): A at the start, A + dA at the end; lower y: B, then B + dB.
  EXPECT_TRUE(Near(Pixel(100, 228), 0x00C8C8, 4)) << std::hex << Pixel(100, 228);
  EXPECT_TRUE(Near(Pixel(499, 228), 0xC80000, 4)) << std::hex << Pixel(499, 228);
  EXPECT_TRUE(Near(Pixel(100, 267), 0x0000C8, 6)) << std::hex << Pixel(100, 267);
  EXPECT_TRUE(Near(Pixel(499, 267), 0x00C800, 6)) << std::hex << Pixel(499, 267);
  EXPECT_EQ(Pixel(300, 226), 0u) << "the band is 2 x 0.5 units wide";
  EXPECT_EQ(Pixel(300, 269), 0u);
  Rt2dPathFree(line);
  Rt2dPathFree(rect);
}

}  // namespace
