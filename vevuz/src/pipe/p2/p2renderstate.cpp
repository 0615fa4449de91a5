// The render-state vector: the device draw states that travel with a packet and that
// the submit nodes apply before drawing.
#include <cstring>

#include "vevuz/src/badevice.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/pipe/p2/p2core.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

// Aggregate initialisation, so the values must stay in the member order of the struct. The
// defaults turn on state 5, depth test and depth write, and leave vertex alpha and state 19 off.
const RxRenderStateVectorObj kDefaultVector{
    RxRenderStateFlagState5 | RxRenderStateFlagZTest | RxRenderStateFlagZWrite,
    2,  // Gouraud
    5,  // source alpha
    6,  // inverse source alpha
    nullptr,
    1,
    1,
    2,  // linear
    0xFFFFFFFFu,
    0,
    0xFFFFFFFFu,
    0};

// A draw state as the device reports it; false when the device cannot read it. The
// value is read into a zeroed word wide enough for a raster pointer.
bool Fetch(int32_t state, uint64_t* value) {
  *value = 0;
  return RwDrawStateFetch(state, value) != 0;
}

}  // namespace

// With the engine running, copies the kit's vector into the caller's. In any other engine state
// the kit's own vector is the one accepted target and is filled from the built-in values, so that
// step has to come first for later copies to carry them.
RxRenderStateVectorObj* RxRenderStateVectorDefaultSet(RxRenderStateVectorObj* vector) {
  if (!vector) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return nullptr;
  }
  RxRenderStateVectorObj* kitVector = RxPipelineKitDefaultRenderState();
  if (RwEngineStateGet() == RwEngineStateRunning) {
    *vector = *kitVector;
    return vector;
  }
  if (vector != kitVector) {
    RwErrorPostCode(RwCoreId, RwErrNotRunning);
    return nullptr;
  }
  *vector = kDefaultVector;
  return vector;
}

RxRenderStateVectorObj* RxRenderStateVectorLoad(RxRenderStateVectorObj* vector) {
  if (!vector) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return nullptr;
  }
  // Flags are rebuilt from nothing, so one whose state cannot be read ends up clear even if it was
  // set before. The words below keep their old value in that case.
  vector->flags = 0;
  struct FlagState {
    int32_t state;
    uint32_t flag;
  };
  static const FlagState kFlags[] = {{5, RxRenderStateFlagState5},
                                     {6, RxRenderStateFlagZTest},
                                     {8, RxRenderStateFlagZWrite},
                                     {12, RxRenderStateFlagVertexAlpha},
                                     {19, RxRenderStateFlagState19}};
  uint64_t v;
  for (const FlagState& f : kFlags)
    if (Fetch(f.state, &v) && v != 0) vector->flags |= f.flag;
  struct WordState {
    int32_t state;
    // A pointer to member, so one loop can store each value in its own field.
    uint32_t RxRenderStateVectorObj::*word;
  };
  static const WordState kWords[] = {{7, &RxRenderStateVectorObj::shadeMode},
                                     {10, &RxRenderStateVectorObj::srcBlend},
                                     {11, &RxRenderStateVectorObj::destBlend},
                                     {9, &RxRenderStateVectorObj::filterMode},
                                     {13, &RxRenderStateVectorObj::state13},
                                     {16, &RxRenderStateVectorObj::fogType},
                                     {15, &RxRenderStateVectorObj::fogColour},
                                     {18, &RxRenderStateVectorObj::state18}};
  for (const WordState& w : kWords)
    if (Fetch(w.state, &v)) vector->*w.word = uint32_t(v);
  if (Fetch(1, &v)) vector->textureRaster = reinterpret_cast<Raster*>(uintptr_t(v));
  // State 2 covers both directions; 3 and 4 are asked only when it cannot be read. With state 3
  // giving 3 and state 4 giving 1, U becomes 3 and V becomes 1.
  if (Fetch(2, &v)) {
    vector->addressModeU = uint32_t(v);
    vector->addressModeV = uint32_t(v);
  } else {
    if (Fetch(3, &v)) vector->addressModeU = uint32_t(v);
    if (Fetch(4, &v)) vector->addressModeV = uint32_t(v);
  }
  return vector;
}

// Needs a running engine. The result belongs to the caller, who releases it with
// RxRenderStateVectorFree; null comes back, with an error posted, when the engine is not running
// or memory runs out.
RxRenderStateVectorObj* RxRenderStateVectorMake(int32_t fromDevice) {
  if (RwEngineStateGet() != RwEngineStateRunning) {
    RwErrorPostCode(RwCoreId, RwErrNotRunning);
    return nullptr;
  }
  auto* vector = static_cast<RxRenderStateVectorObj*>(RwMemoryFunctionsGet()->alloc(sizeof(RxRenderStateVectorObj)));
  if (!vector) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  if (fromDevice) {
    *vector = *RxPipelineKitDefaultRenderState();  // words the device cannot read keep the defaults
    if (!RxRenderStateVectorLoad(vector)) {
      RwMemoryFunctionsGet()->free(vector);
      return nullptr;
    }
  } else {
    *vector = *RxPipelineKitDefaultRenderState();
  }
  return vector;
}

// Returns the memory through the same function table it came from. Null posts an error and nothing
// is freed.
void RxRenderStateVectorFree(RxRenderStateVectorObj* vector) {
  if (!vector) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return;
  }
  RwMemoryFunctionsGet()->free(vector);
}
