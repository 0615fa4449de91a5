// The base of every single-clump model the match program places and draws on its own
// (bat, ball, props, batting-interface elements, markers): one ClumpInstance on a
// private copy of its clump, optionally following a matrix owned elsewhere with an
// offset frame inside it, drawn opaque or faded. SimpleObject is a plain placed model.
#pragma once

#include <cstdint>

#include "scene/model_layer.h"

class Object {
 public:
  Object() { Init(); }
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual int Init();
  virtual int Create(RpClumpObj* clump);
  // Clones the clump into the instance and resets the copy's frame; a missing clump
  // leaves the object not loaded.
  virtual int AttachClump(RpClumpObj* clump);
  virtual int Update(float dt);
  // 255 without drawing while not loaded.
  virtual int Render(EngineCamera* camera);
  virtual int UpdateTransform();

  bool SetAtomicVisible(int index, int on) { return instance && instance->SetAtomicVisible(index, on); }
  Texture* SetTextureByName(const char* name, Texture* texture) {
    return instance && instance->SetTextureByName(name, texture, -1) ? texture : nullptr;
  }
  void SetAlpha(int a) { alpha = a; }
  void SetFollowMatrix(const Matrix* m) { followed = m; }
  void SetFollowFrame(Frame* f) {
    if (f) followed = &f->modelling;
  }
  void SetParentMatrix(Frame* f) { offset = f; }
  bool IsVisible(EngineCamera* camera) { return instance && instance->IsVisible(camera); }
  Frame* ClumpFrame() const { return instance ? instance->ClumpFrame() : nullptr; }

  int32_t loaded;
  Frame* offset;
  const Matrix* followed;
  ClumpInstance* instance;
  int32_t alpha;
};

class SimpleObject : public Object {
 public:
  int Load(const char* path);
  void SetMatrix(const Matrix* m);
  Matrix matrix{};
};

// Engine matrix from the game's 4 x 4 matrix and back (the same rows).
Matrix EngineMatrixFrom(const float m[16], uint32_t flags);
