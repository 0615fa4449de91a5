/*
 * Gives a model object its lifetime, placement and drawing. Create or Load starts it from a clump,
 * Update writes the clump's frame from the followed matrix and the offset, and Render draws
 * through the instance with the current alpha. The instance is owned here; the offset frame and
 * followed matrix are borrowed and must outlive their use.
 */
#include "scene/object.h"

#include "core/asset_loading.h"
#include "vevuz/src/plcore/bamatrix.h"

Object::~Object() { delete instance; }

int Object::Init() {
  loaded = 0;
  offset = nullptr;
  followed = nullptr;
  instance = nullptr;
  alpha = 255;
  return 1;
}

int Object::Create(RpClumpObj* clump) {
  Init();
  return AttachClump(clump);
}

int Object::AttachClump(RpClumpObj* clump) {
  // The new instance is completed before the old one is deleted, so a failed attach returns 0 with
  // the earlier model still in place.
  auto* i = new ClumpInstance;
  if (!clump || !i->Create(clump, 1)) {
    delete i;
    return 0;
  }
  delete instance;
  instance = i;
  if (Frame* f = instance->ClumpFrame()) RwFrameIdentityReset(f);
  loaded = 1;
  return 1;
}

int Object::Update(float) { return loaded ? UpdateTransform() : 0; }

int Object::Render(EngineCamera* camera) {
  if (!loaded || !instance) return 255;
  if (alpha == 255) return instance->Render(camera) ? 1 : 0;
  return instance->RenderAlpha(camera, alpha & 0xFF) ? 1 : 0;
}

int Object::UpdateTransform() {
  // With neither a followed matrix nor an offset, the frame stays as last set, for example by
  // SetMatrix.
  Frame* f = ClumpFrame();
  if (!loaded || !f) return 0;
  if (followed) {
    RwFrameMatrixApply(f, followed, RwCombineReplace);
    // The offset is expressed in the followed matrix's space (a grip inside a hand).
    if (offset) RwFrameMatrixApply(f, &offset->modelling, RwCombinePre);
  } else if (offset) {
    RwFrameMatrixApply(f, &offset->modelling, RwCombineReplace);
  }
  return 1;
}

int SimpleObject::Load(const char* path) {
  RwMatrixSetIdentity(&matrix);
  Init();
  return AttachClump(static_cast<RpClumpObj*>(LoadClumpWithTextures(path, nullptr)));
}

void SimpleObject::SetMatrix(const Matrix* m) {
  matrix = *m;
  matrix.flags = RwMatrixUnitAxes;
  if (Frame* f = ClumpFrame()) RwFrameMatrixApply(f, &matrix, RwCombineReplace);
}

Matrix EngineMatrixFrom(const float m[16], uint32_t flags) {
  Matrix out{};
  // Elements 3, 7, 11 and 15 of the source are dropped.
  out.right = Vector3{m[0], m[1], m[2]};
  out.up = Vector3{m[4], m[5], m[6]};
  out.at = Vector3{m[8], m[9], m[10]};
  out.pos = Vector3{m[12], m[13], m[14]};
  out.flags = flags;
  return out;
}
