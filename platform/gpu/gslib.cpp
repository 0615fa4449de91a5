/*
 * Works out where a double-buffered picture and its depth buffer lie in video memory, and puts the
 * matching display and drawing registers in place. GsDoubleBufferSetup only fills the caller's
 * struct; nothing reaches the registers until GsDoubleBufferPut or GsDoubleBufferSwap is called
 * with it. The output mode is kept apart in g_output, which GsModeReset alone changes.
 */
#include "platform/gpu/gslib.h"

#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gs_capture.h"

namespace plat {
namespace {

GsOutput g_output{false, kGsOutputNtsc, false, 0};

bool Sixteen(uint32_t psm) { return psm == kPsmCt16 || psm == kPsmCt16s || psm == kPsmZ16 || psm == kPsmZ16s; }

// The width is held in units of 64 pixels, rounded up: 640 gives 10, 641 gives 11.
uint64_t Frame(uint32_t page, int32_t width, uint32_t psm) {
  return uint64_t(page & 0x1FF) | uint64_t((uint32_t(width) + 63) / 64 & 0x3F) << 16 | uint64_t(psm & 0x3F) << 24;
}

// Relies on each register of context 1 being followed directly by its twin of context 2, so
// `context` must be 0 or 1.
void PutDraw(const GsDrawEnv& e, int context) {
  GsRegisterWrite(kGsFrame1 + context, e.frame);
  GsRegisterWrite(kGsZbuf1 + context, e.zbuf);
  GsRegisterWrite(kGsXyOffset1 + context, e.offset);
  GsRegisterWrite(kGsScissor1 + context, e.scissor);
  GsRegisterWrite(kGsTest1 + context, e.test);
}

}  // namespace

// A page is 64 pixels across and 32 lines down, or 64 lines for 16-bit formats: 640 x 448 takes 10
// * 14 = 140 pages, or 10 * 7 = 70.
uint32_t GsBufferPages(uint32_t psm, int32_t width, int32_t height) {
  uint32_t across = (uint32_t(width) + 63) / 64;
  uint32_t down = Sixteen(psm) ? (uint32_t(height) + 63) / 64 : (uint32_t(height) + 31) / 32;
  return across * down;
}

void GsModeReset(bool interlaced, int output, bool fieldRendering) {
  GsReset();
  // The first frame has no frame presented before it: its recording starts with the
  // processor's first set-up.
  if (GsCountersGet().presented == 0) GsCaptureOnPresent(0);
  g_output.interlaced = interlaced;
  g_output.output = output;
  g_output.fieldRendering = fieldRendering;
  ++g_output.resets;
}

const GsOutput& GsOutputGet() { return g_output; }

void GsVSync() { WaitForVBlank(); }

void GsDoubleBufferSetup(GsDoubleBuffer* db, uint32_t psm, int32_t width, int32_t height, uint32_t zMethod,
                         uint32_t zpsm, bool fieldRendering) {
  *db = GsDoubleBuffer{};
  db->psm = psm;
  db->zpsm = zpsm;
  db->width = width;
  db->height = height;
  const uint32_t n = GsBufferPages(psm, width, height);
  // With n = 140 the buffers start at pages 0 and 140 and depth at 280. Field rendering shows and
  // draws the same pages, so depth moves down to 140.
  const uint32_t a = 0, b = fieldRendering ? 0 : n, depth = fieldRendering ? n : 2 * n;
  const uint32_t pages[2] = {a, b};
  for (int pair = 0; pair < 2; ++pair) {
    // Pair 0 shows buffer A and draws into B; pair 1 the other way round.
    const uint32_t shown = pages[pair], drawn = pages[pair ^ 1];
    db->disp[pair] = GsDispEnv{shown, (uint32_t(width) + 63) / 64, psm, uint32_t(width), uint32_t(height), 0, 0};
    for (int c = 0; c < 2; ++c) {
      GsDrawEnv& e = db->draw[pair][c];
      e.frame = Frame(drawn, width, psm);
      e.zbuf = uint64_t(depth & 0x1FF) | uint64_t(zpsm & 0xF) << 24;
      // In sixteenths of a pixel, putting the picture's centre at (2048, 2048): a width of 640
      // gives (2048 - 320) * 16 = 27648.
      e.offset = uint64_t((2048 - width / 2) * 16) | uint64_t((2048 - height / 2) * 16) << 32;
      // The scissor's bounds are inclusive, hence the - 1.
      e.scissor = uint64_t(uint32_t(width - 1) & 0x7FF) << 16 | uint64_t(uint32_t(height - 1) & 0x7FF) << 48;
      e.test = 1ull << 16 | uint64_t(zMethod & 3) << 17;
    }
  }
}

void GsDoubleBufferPut(const GsDoubleBuffer* db, int pair) {
  if (!db) return;
  // Only the low bit counts, so a running frame number will do.
  pair &= 1;
  const GsDispEnv& d = db->disp[pair];
  GsDisplaySet(GsDisplay{d.page, d.widthIn64, d.psm, d.width, d.height, d.readLine, d.blend});
  PutDraw(db->draw[pair][0], 0);
  PutDraw(db->draw[pair][1], 1);
}

void GsDoubleBufferSwap(const GsDoubleBuffer* db, int pair) {
  if (!db) return;
  GsDoubleBufferPut(db, pair);
  GsPresent();
}

void GsHalfOffsetSet(GsDrawEnv* env, uint32_t cx, uint32_t cy, int field) {
  if (!env) return;
  const uint64_t off = env->offset;
  const uint32_t x = uint32_t(off & 0xFFFF), y = uint32_t(off >> 32) & 0xFFFF;
  (void)cx;
  (void)cy;
  // Dropping the old fraction first keeps repeated calls from adding up: 29184 becomes 29192, half
  // a line more, for a nonzero field, and goes back to 29184 for field 0.
  const uint32_t base = y & ~15u;
  env->offset = uint64_t(x) | uint64_t(base + (field ? 8u : 0u)) << 32;
}

bool GsFieldBit() { return (VBlanks() & 1) != 0; }

bool GsPathsIdle() { return GsPathIdle(); }

}  // namespace plat
