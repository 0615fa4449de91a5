// Stroking: every sub-path of a chain goes to the stroke pipe point by point, in batches
// of 40 that share their end points, and the vector unit widens it into a band.
#include "vevuz/tool/2d/rt2d.h"

Rt2dPathObj* Rt2dPathStrokeDraw(Rt2dPathObj* path, Rt2dBrushObj* brush) {
  if (!path || !brush) return path;
  Rt2dPathObj* scratch = Rt2dPathScratchGet();
  for (Rt2dPathObj* s = path; s; s = s->next) {
    const Rt2dPathObj* use = s;
    if (!s->flat && scratch) {
      Rt2dPathClear(scratch);
      Rt2dPathFlattenInto(scratch, s);
      use = scratch;
    }
    const int32_t n = Rt2dPathPointCount(use);
    if (n < 2) continue;
    const Rt2dPathPoint* pts = Rt2dPathPoints(use);
    Rt2dBrushDrawStatesSet(brush);
    Rt2dDrawParams* p = Rt2dDrawParamsGet();
    p->brush = brush;
    p->flags = Rt2dStateGet()->flags;
    p->fourth = pts[n - 1].length;
    p->inset = s->inset;
    const uint32_t extra = n <= 40 ? 0 : (uint32_t(n) - 40 + 38) / 39;
    p->extraBatches = extra;
    p->vertexCount = uint32_t(n) + extra;
    p->first = &pts[0];
    p->last = &pts[n - 1];
    if (!Rt2dPipeRun(Rt2dPipeStroke)) return s == path ? nullptr : path;
  }
  return path;
}
