/*
 * Runs delta-morph facial animations on a hidden model and writes the resulting vertex offsets
 * into the model that is drawn. On a frame, UpdateFace steps the envelopes and the animation,
 * which sets the weights on the hidden atomics. UpdateMorph then borrows a pool buffer for a head
 * in view and rebuilds its vertices as rest shape plus weighted deltas. The pool, the base-facials
 * clump and the facial table live in one shared static, so the pool is built before heads attach,
 * and heads are released before HeadStaticsReset frees the buffers they point to.
 */
#include "models/dmorph_object.h"

#include <cstdio>
#include <cstring>

#include "core/debug_menu.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpclump.h"

namespace {

HeadStatics g_heads{};

// Gives null for a missing instance or atomic, so callers can count it as a geometry of zero
// vertices.
RpGeometryObj* GeometryOf(ClumpInstance* instance, int i) {
  RpAtomicObj* a = instance ? instance->GetAtomic(i) : nullptr;
  return a ? a->geometry : nullptr;
}

Vector3* Positions(RpGeometryObj* g) { return g && g->morphTarget ? g->morphTarget[0].verts : nullptr; }

// A facial animation plays once: the first loop of any target ends it.
RpAtomicObj* AnimationEnded(RpAtomicObj* atomic, void* data, float) {
  // The data pointer is the object that SetAnimation passed along with this callback.
  // ReleaseMorphBuffer is virtual, so a head also gets its rest shape back here and returns its
  // buffer.
  auto* object = static_cast<DmorphObject*>(data);
  object->SetAnimation(nullptr, 0);
  object->ReleaseMorphBuffer();
  return atomic;
}

}  // namespace

// ---- DmorphObject ------------------------------------------------------------------------

DmorphObject::~DmorphObject() { FreeArrays(); }

void DmorphObject::FreeArrays() {
  // The rows are counted by the attached instance, so this has to run before another clump
  // replaces it, as AttachClump does.
  if (requestedWeights) {
    for (int i = 0; i < AtomicCount(); ++i) delete[] requestedWeights[i];
  }
  delete[] requestedWeights;
  delete[] targetCounts;
  requestedWeights = nullptr;
  targetCounts = nullptr;
}

int DmorphObject::Init() {
  Object::Init();
  valid = 0;
  currentAnimation = nullptr;
  targetCounts = nullptr;
  base = nullptr;
  requestedWeights = nullptr;
  animating = 0;
  return 1;
}

int DmorphObject::AttachClump(RpClumpObj* clump) {
  FreeArrays();
  if (!Object::AttachClump(clump)) return 0;
  int n = AtomicCount();
  // At least one zeroed entry is made even for no atomics, so a null array means that nothing was
  // attached.
  targetCounts = new int32_t[n > 0 ? n : 1]();
  for (int i = 0; i < n; ++i) targetCounts[i] = int32_t(RpDMorphGeometryGetNumTargets(GeometryOf(instance, i)));
  valid = 1;
  return 1;
}

void DmorphObject::SetAnimation(DMorphAnimation* animation, int force) {
  if (animation) {
    if (currentAnimation && !force) return;
    currentAnimation = animation;
  } else {
    currentAnimation = nullptr;
  }
  for (int i = 0; i < AtomicCount(); ++i) {
    if (!targetCounts || targetCounts[i] == 0) continue;
    RpAtomicObj* a = instance->GetAtomic(i);
    RpDMorphAtomicAnimationSet(a, animation);
    // Only atomics with targets reach this point, and the callback gets this object as its data
    // for AnimationEnded.
    if (animation) RpDMorphAtomicSetAnimLoopCallback(a, AnimationEnded, this);
  }
}

// Pairs the atomics of both models by index. A mismatch clears valid and stops the pairing, which
// keeps ApplyMorphs from touching the vertices, but base stays set and is still drawn.
void DmorphObject::ReterofitBaseGeometry(Object* baseObject) {
  base = baseObject;
  if (!base || !instance || !base->instance) return;
  base->SetFollowFrame(ClumpFrame());
  int n = AtomicCount();
  delete[] requestedWeights;
  // Rows start null and stay null for atomics without targets; SetWeight relies on that to refuse
  // them.
  requestedWeights = new float*[n > 0 ? n : 1]();
  for (int i = 0; i < n; ++i) {
    RpGeometryObj* mine = GeometryOf(instance, i);
    RpGeometryObj* theirs = GeometryOf(base->instance, i);
    int mineCount = mine ? mine->numVertices : 0, theirCount = theirs ? theirs->numVertices : 0;
    // Two missing geometries would match at 0 and 0, so theirs is tested as well.
    if (mineCount != theirCount || !theirs) {
      std::printf("DMorphObject::ReterofitBaseGeometry() Vertex count mismatch %d vs %d\n", mineCount, theirCount);
      valid = 0;
      return;
    }
    RpAtomicObj* a = instance->GetAtomic(i);
    a->object.header.flags = 0;  // neither drawn nor tested for collisions
    RpDMorphTargetSet* set = RpDMorphGeometryTargetSetGet(mine);
    RpDMorphGeometryTargetsShare(theirs, set ? mine : nullptr);
    if (!set) continue;
    RpDMorphTargetSet* shared = RpDMorphGeometryTargetSetGet(theirs);
    requestedWeights[i] = new float[set->count]();
    for (uint32_t t = 0; shared && t < shared->count; ++t) shared->appliedWeights[t] = 0.0f;
    // The clone's atomic got its own weights when it was copied.
    if (float* w = RpDMorphAtomicWeightsGet(a)) {
      for (uint32_t t = 0; t < set->count; ++t) w[t] = 0.0f;
    }
  }
}

// The base is drawn in place of this model, whose own atomics ReterofitBaseGeometry hides.
int DmorphObject::Render(EngineCamera* camera) { return base ? base->Render(camera) : Object::Render(camera); }

// Weights come from the animated atomic, vertices and targets from geometryAtomic; when that is
// null, the animated atomic morphs its own geometry.
void DmorphObject::ApplyDeltas(const float* rest, RpAtomicObj* animated, RpAtomicObj* geometryAtomic) {
  RpGeometryObj* g = geometryAtomic ? geometryAtomic->geometry : animated->geometry;
  RpDMorphTargetSet* set = RpDMorphGeometryTargetSetGet(g);
  const float* w = RpDMorphAtomicWeightsGet(animated);
  Vector3* v = Positions(g);
  if (!set || !w || !v) return;
  // The saved rest shape fits only a geometry of the pool's size; another would be
  // overrun, and morphing it without its rest shape would add up frame after frame.
  if (rest && g->numVertices != g_heads.poolVertexCount) return;
  RpGeometryEditBegin(g, RpGeometryPositions);
  // Starting from rest on every pass keeps the result exact: a vertex resting at 30 with a delta
  // of 1 at weight 1 is 31 on each frame, not 31 and then 32.
  if (rest) std::memcpy(v, rest, sizeof(float) * 3 * size_t(g->numVertices));
  for (uint32_t t = 0; t < set->count; ++t) {
    const RpDMorphTarget& target = set->targets[t];
    if (w[t] > 0.0f && target.map && (target.flags & rpDMORPHPOSITIONS))
      RpDMorphTargetApplyPositions(&target, w[t], v, g->numVertices);
    set->appliedWeights[t] = w[t];
  }
  RpGeometryEditEnd(g);
}

void DmorphObject::ApplyMorphs(const float* rest) {
  if (!rest || !valid) return;
  for (int i = 0; i < AtomicCount(); ++i) {
    if (RpDMorphGeometryGetNumTargets(GeometryOf(instance, i)) == 0) continue;
    if (base) {
      // With a base, visibility is read from the base, since the hidden copy is not what gets
      // drawn.
      if (base->instance && base->instance->lastVisible)
        ApplyDeltas(rest, instance->GetAtomic(i), base->instance->GetAtomic(i));
    } else if (instance->lastVisible) {
      ApplyDeltas(rest, instance->GetAtomic(i), nullptr);
    }
  }
}

int DmorphObject::Update(float dt) {
  animating = 0;
  for (int i = 0; i < AtomicCount(); ++i) {
    RpAtomicObj* a = instance->GetAtomic(i);
    if (RpDMorphGeometryGetNumTargets(a->geometry) == 0 || !RpDMorphAtomicAnimationGet(a)) continue;
    animating = 1;
    RpDMorphAtomicTimeAdd(a, dt);
  }
  // With no animation bound, weights left from the last one are zeroed.
  if (!animating) ClearWeights();
  UpdateTransform();
  // Comes after UpdateTransform because the base may follow this model's frame. It gets zero time,
  // as the animation has already been stepped above.
  if (base) base->Update(0.0f);
  return 1;
}

void DmorphObject::ClearWeights() {
  for (int i = 0; i < AtomicCount(); ++i) {
    RpAtomicObj* a = instance->GetAtomic(i);
    float* w = RpDMorphAtomicWeightsGet(a);
    uint32_t n = RpDMorphGeometryGetNumTargets(a->geometry);
    for (uint32_t t = 0; w && t < n; ++t) w[t] = 0.0f;
  }
}

void DmorphObject::SetWeight(int target, int atomic, float value) {
  if (atomic < 0 || atomic >= AtomicCount() || !requestedWeights || !requestedWeights[atomic]) return;
  RpGeometryObj* g = GeometryOf(instance, atomic);
  if (!g || target < 0 || uint32_t(target) >= RpDMorphGeometryGetNumTargets(g)) return;
  requestedWeights[atomic][target] = value;
}

void DmorphObject::TransferToVertexPool(float* buffer, int count) {
  if (!base || !buffer) {
    std::printf("DmorphObject::TransferToVertexPool() _ ERror 1\n");
    return;
  }
  RpGeometryObj* g = GeometryOf(base->instance, 0);
  int n = g ? g->numVertices : 0;
  if (count != n || !Positions(g)) {
    std::printf("DmorphObject::TransferToVertexPool() - vert count mismatch (%d ve %d in pool)\n", n, count);
    return;
  }
  // ObtainVertexPool calls this before any delta is applied, so the positions copied are the rest
  // shape, three floats a vertex.
  std::memcpy(buffer, Positions(g), sizeof(float) * 3 * size_t(count));
}

void DmorphObject::RestoreFromVertexPool(const float* buffer) {
  if (!base) {
    std::printf("DmorphObject::RestoreFromVertexPool() Error 1 !!\n");
    return;
  }
  RpGeometryObj* g = GeometryOf(base->instance, 0);
  // Only a geometry of the pool's size takes the saved shape back.
  if (!g || !Positions(g) || g->numVertices != g_heads.poolVertexCount) return;
  RpGeometryEditBegin(g, RpGeometryPositions);
  std::memcpy(Positions(g), buffer, sizeof(float) * 3 * size_t(g->numVertices));
  RpGeometryEditEnd(g);
}

// ---- HeadObject ------------------------------------------------------------------------

HeadObject::~HeadObject() {
  // Must happen in the destructor body, while baseHead still exists, because the rest shape is
  // written back into its geometry. The player's clump must therefore outlive the head.
  ReleaseVertexPool();
  // The base head's geometry borrows the base-facials targets; its own set goes with it.
}

int HeadObject::Init() {
  poolBuffer = nullptr;
  drawnBefore = 0;
  DmorphObject::Init();
  std::memset(envelopes, 0, sizeof envelopes);
  return 1;
}

int HeadObject::AttachClump(RpClumpObj* headClump) {
  // Without the base-facials model there is nothing to animate: the head is the player's
  // own model, drawn in its rest shape.
  if (!g_heads.baseFacialsClump) {
    DmorphObject::Init();
    baseHead.AttachClump(headClump);
    base = &baseHead;
    baseHead.SetFollowFrame(nullptr);
    // The result is 0, yet the head is usable: base is set, so Render draws the player's model.
    valid = 0;
    return 0;
  }
  // The hidden model is attached first and the player's second, because ReterofitBaseGeometry
  // needs both instances and returns early without them.
  if (!DmorphObject::AttachClump(g_heads.baseFacialsClump)) return 0;
  baseHead.AttachClump(headClump);
  ReterofitBaseGeometry(&baseHead);
  return 1;
}

void HeadObject::PlayFacial(int index, int force) {
  // An index at or past the count of registrations is ignored: with one registration, index 1 does
  // nothing. Negative values pass this test and stop the facial below.
  if (index >= g_heads.registered || index >= HeadStatics::kFacials) return;
  if (index < 0) {
    StopFacial();
    return;
  }
  if (DMorphAnimation* a = g_heads.facials[index]) SetAnimation(a, force);
}

void HeadObject::StopFacial() {
  SetAnimation(nullptr, 0);
  // Restores the rest shape at once; UpdateMorph does nothing when no animation is running, so it
  // could not be left to a later pass.
  ReleaseMorphBuffer();
}

void HeadObject::UpdateFace(int, float dt) {
  for (ExpressionEnvelope& e : envelopes) {
    // An active envelope rises during attack, stays at peak during hold and then releases. A
    // negative hold or release never enters the release branch.
    if (!e.active) continue;
    e.time += dt;
    float w;
    if (e.attack > 0.0f && e.time < e.attack) {
      // Linear rise: with peak 0.8 and attack 0.2, the weight at time 0.1 is 0.4.
      w = e.peak * e.time / e.attack;
    } else if (e.hold >= 0.0f && e.release >= 0.0f && e.time >= e.attack + e.hold) {
      w = e.release > 0.0f ? 1.0f - e.peak * (e.time - e.attack - e.hold) / e.release : 0.0f;
    } else {
      w = e.peak;
    }
    e.weight = w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
    // Target and weight are copied first, since the next step may clear the envelope and the last
    // weight must still be sent.
    int target = e.target;
    float weight = e.weight;
    // With attack 0.2, hold 1 and release 0.3, the envelope is cleared once its time reaches 1.5.
    // A negative hold keeps it running.
    if (e.hold >= 0.0f && e.time >= e.attack + e.hold + e.release) e = ExpressionEnvelope{};
    SetWeight(target, 4, weight);
  }
  DmorphObject::Update(dt);
}

void HeadObject::UpdateMorph() {
  // The flag is set by Update, so UpdateFace has to run earlier in the frame.
  if (!animating) return;
  int drawn = baseHead.instance && baseHead.instance->lastVisible ? 1 : 0;
  // Leaving the view gives the buffer back, so that another head can morph.
  if (drawnBefore && !drawn) {
    ReleaseVertexPool();
  } else if (drawn && !drawnBefore) {
    ObtainVertexPool(this);
  } else if (drawn && !poolBuffer) {
    ObtainVertexPool(this);  // the pool was exhausted: asked again on every pass
  }
  // After a stop in view this stays 1, so the next facial gets its buffer through the branch for a
  // missing one.
  drawnBefore = drawn;
  if (drawn && poolBuffer) ApplyMorphs(poolBuffer);
}

void HeadObject::ReleaseVertexPool() {
  if (!poolBuffer) return;
  // The shape is restored before the slot is marked free, as the next head to take it overwrites
  // the buffer.
  RestoreFromVertexPool(poolBuffer);
  for (int s = 0; s < HeadStatics::kPoolSlots; ++s)
    if (g_heads.pool[s] == poolBuffer) g_heads.inUse[s] = 0;
  poolBuffer = nullptr;
}

int ObtainVertexPool(HeadObject* head) {
  if (head->poolBuffer) {
    std::printf("ObtainVertexPool() This shouldn't happen...\n");
    return 0;
  }
  for (int s = 0; s < HeadStatics::kPoolSlots; ++s) {
    // Slots are null until the pool has been built, so no head can borrow one before that.
    if (g_heads.inUse[s] || !g_heads.pool[s]) continue;
    g_heads.inUse[s] = 1;
    head->poolBuffer = g_heads.pool[s];
    head->TransferToVertexPool(head->poolBuffer, g_heads.poolVertexCount);
    return 1;
  }
  return 0;
}

RpClumpObj* HeadVertexPoolBuild(const char* path) {
  RwTextureDictionaryCurrentSet(nullptr);
  RpClumpObj* clump = ClumpLoad(path, nullptr);
  // A failed load returns before anything is reset, leaving an existing pool and model in place.
  return clump ? HeadVertexPoolBuildFrom(clump) : nullptr;
}

RpClumpObj* HeadVertexPoolBuildFrom(RpClumpObj* clump) {
  // Drops the previous model, pool and facial table, so facials have to be registered after this
  // call. The new clump is owned by the statics from here on.
  HeadStaticsReset();
  g_heads.baseFacialsClump = clump;
  g_heads.baseFacials = new Object;
  g_heads.baseFacials->AttachClump(clump);
  RpGeometryObj* g = GeometryOf(g_heads.baseFacials->instance, 0);
  // The first atomic alone sets the size of the buffers: 6 vertices give 19 floats each, three a
  // vertex and one spare.
  g_heads.poolVertexCount = g ? g->numVertices : 0;
  for (float*& p : g_heads.pool) p = new float[size_t(g_heads.poolVertexCount) * 3 + 1]();
  return clump;
}

void HeadFacialRegister(DMorphAnimation* animation, int index) {
  if (index == -1) {
    // The table has twenty places: a registration past them is refused.
    if (g_heads.registered >= HeadStatics::kFacials) return;
    // The count doubles as the next place to fill.
    g_heads.facials[g_heads.registered++] = animation;
  } else if (index >= 0 && index < HeadStatics::kFacials) {
    // A later registration at the same place (long_1 over idleshort_1) replaces the
    // animation, which nothing can reach any more: it is freed, not lost.
    if (g_heads.facials[index] != nullptr && g_heads.facials[index] != animation)
      RpDMorphAnimationFree(g_heads.facials[index]);
    g_heads.facials[index] = animation;
    ++g_heads.registered;
  }
}

HeadStatics& HeadStaticsGet() { return g_heads; }

void HeadStaticsReset() {
  // The object goes before the clump it was attached to. Resetting the struct at the end leaves
  // null pointers, so a repeated call does nothing.
  delete g_heads.baseFacials;
  if (g_heads.baseFacialsClump) RpClumpFree(g_heads.baseFacialsClump);
  for (float* p : g_heads.pool) delete[] p;
  g_heads = HeadStatics{};
}
