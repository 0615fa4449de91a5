// Filling: every closed sub-path of a chain goes to the fill pipe as a zig-zag strip
// across its outline, with the brush's corners spread over its bounding box.
#include <algorithm>

#include "vevuz/tool/2d/rt2d.h"

Rt2dPathObj* Rt2dPathFillDraw(Rt2dPathObj* path, Rt2dBrushObj* brush) {
  if (!path || !brush) return path;
  Rt2dPathObj* scratch = Rt2dPathScratchGet();
  for (Rt2dPathObj* s = path; s; s = s->next) {
    if (!s->closed) continue;
    const Rt2dPathObj* use = s;
    if (!s->flat && scratch) {
      Rt2dPathClear(scratch);
      Rt2dPathFlattenInto(scratch, s);
      use = scratch;
    }
    const int32_t count = Rt2dPathPointCount(use);
    // The last point repeats the first; fewer than three corners cover nothing.
    const int32_t n = count - 1;
    if (n < 3) continue;
    const Rt2dPathPoint* pts = Rt2dPathPoints(use);
    Rt2dBrushDrawStatesSet(brush);
    float box[4] = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    Rt2dPathBoundsGet(use, box);
    Rt2dDrawParams* p = Rt2dDrawParamsGet();
    p->brush = brush;
    p->flags = Rt2dStateGet()->flags;
    p->boxMin[0] = box[0], p->boxMin[1] = box[1];
    p->boxRecip[0] = box[2] > box[0] ? 1.0f / (box[2] - box[0]) : 0.0f;
    p->boxRecip[1] = box[3] > box[1] ? 1.0f / (box[3] - box[1]) : 0.0f;
    p->fourth = 1.0f;
    p->inset = s->inset;
    const uint32_t m = uint32_t(n);
    p->vertexCount = (m + 1) & ~1u;
    p->first = &pts[0];
    p->last = &pts[m - 1];
    p->extraBatches = 0;
    if (!Rt2dPipeRun(Rt2dPipeFill)) break;
  }
  return path;
}
