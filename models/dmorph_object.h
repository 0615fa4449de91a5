// Models whose atomics play delta-morph animations, and the players' morphing heads. A
// head pairs a hidden copy of the shared base-facials head, which holds the delta targets
// and runs the facial animation, with the player's own head model, whose vertices receive
// the weighted deltas and which is drawn. Five shared buffers (the head vertex pool) keep
// the rest shape of the heads being morphed, so at most five heads morph at once.
#pragma once

#include <cstdint>

#include "scene/object.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"

class DmorphObject : public Object {
 public:
  DmorphObject() { DmorphObject::Init(); }
  ~DmorphObject() override;

  int Init() override;
  int AttachClump(RpClumpObj* clump) override;
  int Update(float dt) override;
  int Render(EngineCamera* camera) override;
  virtual void ApplyMorphs(const float* rest);
  virtual void ReleaseMorphBuffer() {}

  // Binds (or with null stops) an animation on every atomic with delta targets; a running
  // one goes on unless `force`.
  void SetAnimation(DMorphAnimation* animation, int force);
  // Makes the base's geometries receive this model's deltas (same atomics, same order).
  void ReterofitBaseGeometry(Object* base);
  Object* GetBase() { return base ? base : this; }
  void ApplyDeltas(const float* rest, RpAtomicObj* animated, RpAtomicObj* geometryAtomic);
  void ClearWeights();
  void SetWeight(int target, int atomic, float value);
  void TransferToVertexPool(float* buffer, int vertexCount);
  void RestoreFromVertexPool(const float* buffer);

  int32_t valid = 0;
  DMorphAnimation* currentAnimation = nullptr;
  int32_t* targetCounts = nullptr;
  Object* base = nullptr;
  float** requestedWeights = nullptr;
  int32_t animating = 0;

 protected:
  int AtomicCount() const { return instance ? instance->GetAtomicCount() : 0; }
  void FreeArrays();
};

struct ExpressionEnvelope {
  int32_t active;
  float time, weight, attack, release, hold, peak;
  int32_t target;
};

class HeadObject : public DmorphObject {
 public:
  static constexpr int kEnvelopes = 5;
  HeadObject() { HeadObject::Init(); }
  ~HeadObject() override;

  int Init() override;
  // Builds the two-model head around the player's head clump.
  int AttachClump(RpClumpObj* headClump) override;
  void ReleaseMorphBuffer() override { ReleaseVertexPool(); }
  void PlayFacial(int index, int force);
  void StopFacial();
  virtual void UpdateFace(int flag, float dt);
  void UpdateMorph();
  void ReleaseVertexPool();

  Object baseHead;
  ExpressionEnvelope envelopes[kEnvelopes];
  float* poolBuffer = nullptr;
  int32_t drawnBefore = 0;
};

// Lends a free pool buffer to the head (saving its rest shape); 1 when lent.
int ObtainVertexPool(HeadObject* head);
// Loads the base-facials model and makes the pool; the clump, or null.
RpClumpObj* HeadVertexPoolBuild(const char* path);
// The same with a clump already read (kept by the statics).
RpClumpObj* HeadVertexPoolBuildFrom(RpClumpObj* clump);
// Puts a facial animation into the shared table: -1 at the next free place (refused on a
// full table), 0-19 at that place.
void HeadFacialRegister(DMorphAnimation* animation, int index);

// The shared statics, for the player manager's loader and tests.
struct HeadStatics {
  static constexpr int kPoolSlots = 5, kFacials = 20;
  Object* baseFacials;
  RpClumpObj* baseFacialsClump;
  int32_t poolVertexCount;
  float* pool[kPoolSlots];
  int32_t inUse[kPoolSlots];
  DMorphAnimation* facials[kFacials];
  int32_t registered;
};
HeadStatics& HeadStaticsGet();
// Frees the pool and the base-facials model (the engine is going down).
void HeadStaticsReset();
