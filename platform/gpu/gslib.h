// The console graphics library's part the device uses: reset for an output mode, the
// vertical-sync wait, the double buffer (two display buffers with their drawing
// settings, and a depth buffer), its swap, the half-pixel field offset and the path
// query. The double-buffer record is the library's own; the driver only passes it on.
#pragma once
#include <cstdint>

namespace plat {

// Drawing settings of one context: the register values sent when the pair is put.
struct GsDrawEnv {
  uint64_t frame;    // 0x4C / 0x4D
  uint64_t zbuf;     // 0x4E / 0x4F
  uint64_t offset;   // 0x18 / 0x19
  uint64_t scissor;  // 0x40 / 0x41
  uint64_t test;     // 0x47 / 0x48
};

// Display settings of one buffer.
struct GsDispEnv {
  uint32_t page, widthIn64, psm, width, height;
  uint32_t readLine;  // the second read circuit's first line (display blend)
  uint32_t blend;     // second read circuit on with 50 % blending
};

struct GsDoubleBuffer {
  GsDispEnv disp[2];
  GsDrawEnv draw[2][2];  // [buffer pair][context]
  uint32_t psm, zpsm;
  int32_t width, height;
};

constexpr int kGsOutputNtsc = 2;
constexpr int kGsOutputPal = 3;
constexpr int kGsOutputProgressive = 0x50;

// Resets the graphics processor and sets the output.
void GsModeReset(bool interlaced, int output, bool fieldRendering);
struct GsOutput {
  bool interlaced;
  int output;
  bool fieldRendering;
  uint32_t resets;
};
const GsOutput& GsOutputGet();

// Waits for the next vertical blank (virtual time moves to it).
void GsVSync();

// Two buffers of width x height in `psm` (buffer A at page 0, B after it, the depth
// buffer after both; in field rendering both buffers at page 0 and the depth buffer
// after it); depth method `zMethod`, depth format `zpsm`. Pair 0 draws into buffer B
// and shows A, pair 1 draws into A and shows B.
void GsDoubleBufferSetup(GsDoubleBuffer* db, uint32_t psm, int32_t width, int32_t height, uint32_t zMethod,
                         uint32_t zpsm, bool fieldRendering);
// Puts the display and drawing settings of a pair.
void GsDoubleBufferPut(const GsDoubleBuffer* db, int pair);
// The swap at a vertical blank: puts the pair's settings and presents the frame shown.
void GsDoubleBufferSwap(const GsDoubleBuffer* db, int pair);
// Field offset of interlaced frame rendering: centre (cx, cy), half a line down for field 1.
void GsHalfOffsetSet(GsDrawEnv* env, uint32_t cx, uint32_t cy, int field);
// The status register's field bit (set on odd fields).
bool GsFieldBit();
// All graphics paths idle.
bool GsPathsIdle();

// Pages a buffer of width x height takes in a format.
uint32_t GsBufferPages(uint32_t psm, int32_t width, int32_t height);

}  // namespace plat
