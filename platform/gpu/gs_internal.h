// Shared inside the host graphics processor only.
#pragma once
#include "platform/gpu/gs.h"

namespace plat {

GsCounters& GsCountersMutable();

// How many pixels a textured row draws at a time: 0 (the default) as many as the processor
// allows, 4 or 8 (at most what it allows), or 1 for the pixel routine. For tests that hold
// the wider paths to the pixel routine.
void GsTexRowLanesSet(int lanes);
// A row's depth from pixel to pixel: the vertex's depth cz, then per pixel the quotient
// stepQ and the remainder stepR over `area` (0 <= stepR < area), held to 0-zmax.
struct GsDepthStep {
  int64_t cz;
  uint32_t zmax;
  int64_t area, stepQ, stepR;
};
// The depths of the group of pixels from x (as many as the textured rows draw at a time)
// that lie in the row's span [lo, hi], the others 0, into out; *zq and *zr (the depth's
// quotient and remainder at the span's first pixel from x on) move on past them. Returns
// the lanes (0 where the pixel routine draws). For tests that hold the rows' depths to
// the pixel routine's.
int GsDepthLanes(const GsDepthStep& s, int64_t x, int64_t lo, int64_t hi, int64_t* zq, int64_t* zr, uint32_t* out);
// Texel rows the textured rows have decoded since the processor was reset (none where the
// pixel routine draws), for tests that must know the decoded rows drew.
uint64_t GsTexRowsDecoded();
// Pairs of triangles drawn as one axis-aligned rectangle since the processor was reset,
// for tests that must know the pairs were drawn so.
uint64_t GsRectsMerged();

// The mip levels a pixel with texture q samples under texture register 1 `tex1`: level
// l0, or l0 and l1 mixed with l1's weight in 1/256 (0 for one level), with the filter
// `linear`. For tests that hold the level of detail to its definition.
struct GsLevels {
  int l0, l1;
  bool linear;
  int weight;
};
GsLevels GsLevelsOf(uint64_t tex1, float q);

// The threads the processor draws on, this one included (KORVO_THREADS until set here);
// setting it finishes what is being drawn and starts the new threads. For tests and
// benchmarks that draw the same packets on other counts of threads.
void GsThreadsSet(int threads);
int GsThreads();
// The most processor time (ms) one of the other drawing threads used since the last call.
double GsHelpersCpuMs();
// Finishes what is queued to be drawn (video memory then holds every pixel drawn so far).
void GsDrawFinish();

// What a recording (gs_capture.h) taps: the processor's inputs from outside, as they come.
struct GsTap {
  void (*feed)(const void* quadwords, size_t count, bool each);
  void (*abort)();
  void (*reg)(uint8_t reg, uint64_t value);
  void (*imageRead)(size_t bytes);
  void (*display)(const GsDisplay& display);
};
void GsTapSet(const GsTap* tap);
// The state a recording starts from: the registers, the palette buffer and what it was
// loaded from, and the packed vertex's q.
struct GsState {
  uint64_t regs[256];
  uint32_t clut[256];
  uint32_t clutCbp0, clutCbp1;
  float q;
};
// False while a packet, a primitive's vertices or an image transfer is under way.
bool GsStateGet(GsState* state);
void GsStateSet(const GsState& state);

}  // namespace plat
