// Skin plugin: per-vertex bone indices and weights and the inverse bind matrix of each
// bone carried by a geometry (plugin chunk 0x116; a pre-instanced geometry carries only
// the matrices, its weights being in its instance data), an animation hierarchy bound to
// an atomic, and the skin pipelines that send one matrix per bone to the vector unit from
// address 0x2D0, four quadwords a bone, for its skin programs to blend.
#pragma once

#include <cstdint>

#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/world/rpatomic.h"

constexpr int32_t rwID_SKINPLUGIN = 0x116;
// The vector unit holds at most this many skin matrices (0x2D0 up to 0x3D0).
constexpr int32_t rpSKINMAXBONES = 64;
constexpr uint8_t rpSKINNOBONE = 255;

struct RpSkinObj {
  int32_t boneCount;
  Matrix* inverseMatrices;  // boneCount, 16-byte aligned
  uint8_t* boneIndices;     // four per vertex, 255 = no bone
  float* weights;           // four per vertex; after attaching, the low 10 bits of each
                            // kept weight hold 4 x (its bone index + 1)
  void* block;              // the one allocation holding the three arrays
};

struct RxPipelineObj;

bool RpSkinInstall();

// The plugin's pipelines: the KV2AllMat skin material pipeline, the KV2All skin atomic
// pipeline (which every atomic with a skinned geometry gets when it is read) and the
// KV2Manager one (built, never selected).
enum RpSkinPipeline : int32_t {
  rpSKINPIPEMATERIAL = 0,
  rpSKINPIPEATOMIC = 1,
  rpSKINPIPEMANAGER = 2,
  rpSKINPIPECOUNT = 3,
};
RxPipelineObj* RpSkinPipelineGet(int32_t which);

RpAtomicObj* RpSkinAtomicHierarchyBind(RpAtomicObj* atomic, RpHAnimHierarchyObj* hierarchy);
RpHAnimHierarchyObj* RpSkinAtomicHierarchyGet(const RpAtomicObj* atomic);
RpSkinObj* RpSkinGeometrySkinGet(const RpGeometryObj* geometry);
// Stores the skin (freeing one it replaces); a non-null skin on a non-native geometry
// gets its bone indices packed into its weights.
RpGeometryObj* RpSkinGeometrySkinSet(RpGeometryObj* geometry, RpSkinObj* skin);
int32_t RpSkinBoneCountGet(const RpSkinObj* skin);
const Matrix* RpSkinInverseMatricesGet(const RpSkinObj* skin);

// A skin of `bones` bones for `vertices` vertices, zeroed (indices 255); null when the
// bone count is outside 1 to 64 or on allocation failure.
RpSkinObj* RpSkinMake(int32_t bones, int32_t vertices);
void RpSkinFree(RpSkinObj* skin);

// Body size of the geometry's skin chunk: 4 + 20V + 68B (64B + 20 for a pre-instanced
// geometry), 0 without a skin.
int32_t RpSkinGeometryStreamSize(const RpGeometryObj* geometry);

// The skin matrices of a skinned atomic into `out` (room for 64): bone i's inverse bind
// matrix times the bound hierarchy's matrix i, or its node's frame's world matrix when
// the hierarchy keeps no matrices (then, and unless the hierarchy's matrices are local,
// times the inverse of the atomic's world matrix); bones without a node, and every bone
// when no hierarchy is bound, get the identity. Returns the number written (the
// skin's bone count), 0 for an atomic without a skin.
int32_t SkinMatricesUpdate(RpAtomicObj* atomic, Matrix* out);
