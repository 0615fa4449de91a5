// The generic world nodes: instancing of atomics and world sectors into object-space
// vertices, light enumeration, vertex lighting on the main processor, colour clamping
// and the hand-over of each mesh to its material's pipeline; and the generic atomic,
// world-sector and material pipelines built from them.
#pragma once

#include "vevuz/src/pipe/p2/p2nodes.h"

// "Lights.csl": light pointers (stride of a pointer).
extern RxClusterDefObj RxClLights;

RxNodeDefObj* RxAtomicEnumerateLightsNodeDefGet();
RxNodeDefObj* RxAtomicInstanceNodeDefGet();
RxNodeDefObj* RxLightNodeDefGet();
RxNodeDefObj* RxMaterialScatterNodeDefGet();
RxNodeDefObj* RxPostLightNodeDefGet();
RxNodeDefObj* RxWorldSectorEnumerateLightsNodeDefGet();
RxNodeDefObj* RxWorldSectorInstanceNodeDefGet();

// Installs the kit's world-pipeline services into the world library (run, owner,
// making and freeing the generic pipelines); called by the pipeline module's open.
void RxWorldPipelineKitInstall();
// The platform's pipeline sets, built after the generic pipelines (and made the defaults)
// and torn down before them; null removes them.
void RxWorldPlatformPipesSet(bool (*create)(), void (*destroy)());
void RxWorldPipelineKitRemove();
