/*
 * Places a bat model from one of two sources: the holder's matrix while one is set, or a rigid
 * body once the bat is let go. HoldMatrixSet and UpdateFromBone switch between the two, and Update
 * carries the current one through the shared matrix field to the model. AttachClump comes first,
 * because UpdateFromBone does nothing before a model is loaded.
 */
#include "scene/bat_object.h"

#include "core/event_man.h"
#include "models/anim_channel.h"
#include "scene/world.h"
#include "sim/physics_world.h"
#include "sim/rigid_body.h"

namespace {
constexpr int kEventBatLands = 94;
constexpr float kDropSeconds = 2.0f;
constexpr int kMatFxEnvMap = 2;
constexpr float kEnvMapCoefficient = 0.5f;
}  // namespace

int BatObject::Init() {
  Object::Init();
  body = nullptr;
  Matrix4Identity(&matrix);
  free = 1;
  dropTimer = 0.0f;
  landed = 0;
  return 1;
}

int BatObject::AttachClump(RpClumpObj* clump) { return AttachClump(clump, nullptr); }

int BatObject::AttachClump(RpClumpObj* clump, PhysicsWorld* world) {
  // The visibility chosen before the model existed is read here and put on atomic 0 of the new
  // clump at the end.
  const int shownNow = atomicVisible;
  if (!Object::AttachClump(clump)) return 0;
  body = world ? world->AddRigidBody() : nullptr;
  if (body) {
    body->SetBox(0.3f, 0.4f, 1.1f, 10.0f);
    body->held = 1;  // nobody drops it before a holder lets go
  }
  // The bat shines with the stadium's environment map, where the park has one.
  if (Texture* env = World::EnvMapTexture()) {
    ClumpSetAtomicFlags(instance->clump, RpGeometryModulateMaterialColour);
    instance->SetMatFxEffect(kMatFxEnvMap, nullptr, -1);
    instance->SetEnvMapTexture(env, nullptr, -1);
    instance->SetEnvMapFrame(World::EnvMapFrame(), nullptr, -1);
    instance->SetEnvMapCoefficient(nullptr, -1, kEnvMapCoefficient);
    instance->SetEnvMapFrameBufferAlpha(0, nullptr, -1);
    instance->EnableMatFx(-1);
  }
  instance->SetAtomicVisible(0, shownNow);
  return 1;
}

// The pointer is kept, not the matrix, so it must stay valid while the bat is held. Passing null
// leaves the body's held flag alone; UpdateFromBone is what clears it.
void BatObject::HoldMatrixSet(const Matrix4* m) {
  holdMatrix = m;
  free = m ? 0 : 1;
  if (m && body) body->held = 1;
}

bool BatObject::SetAtomicVisible(int atomic, int on) {
  if (atomic != 0) return false;
  atomicVisible = on;
  Object::SetAtomicVisible(0, on);
  return true;
}

Matrix4 BatObject::HeldMatrix() const {
  if (!holdMatrix) return matrix;
  if (!parentMatrix) return *holdMatrix;
  Matrix4 out;
  Matrix4Multiply(&out, parentMatrix, holdMatrix);
  return out;
}

void BatObject::PlaceAtBone() {
  if (!holdMatrix) return;
  matrix = HeldMatrix();
  if (!loaded) return;
  const Matrix m = EngineMatrixFrom(matrix.m, 1);
  instance->SetMatrix(&m);
}

void BatObject::Detach() {
  HoldMatrixSet(nullptr);
  free = 1;
}

void BatObject::UpdateFromBone() {
  if (!loaded) return;
  dropTimer = kDropSeconds;
  Detach();
  // The bat falls from where it was last drawn (the holder's skeleton may have moved on
  // since, this frame's placing has not run yet).
  if (Frame* f = ClumpFrame()) matrix = Matrix4FromEngine(f->modelling);
  if (body) {
    body->StatesReset(Vec3{matrix.m[12], matrix.m[13], matrix.m[14]});
    // Every state gets the same pose and momentum, so none still holds motion from before the
    // drop. With the mass of 10 from SetBox the momentum is 60 along z.
    for (BodyState& s : body->state) {
      s.pose = matrix;
      s.linearMomentum = Vec3{0.0f, 0.0f, body->mass * 6.0f};  // 6 feet per second along z
      body->Derive(&s);
    }
    body->held = body->asleep = body->dragOff = 0;
    body->restTime = 0.0f;
    body->ContactsClear();
  }
  landed = 0;
}

int BatObject::Update(float dt) {
  if (free && dropTimer > 0.0f) {
    // This height is the one the last placing left, since matrix is refreshed further down. The
    // landed flag keeps the event to one per drop.
    if (!landed && matrix.m[13] < 1.0f) {
      landed = 1;
      struct {
        int32_t a, b;
        float x, y, z;
        int32_t c, sound, d;
      } payload{0, 0, matrix.m[12], matrix.m[13], matrix.m[14], 0, 2, 0};
      EventMan::Post(kEventBatLands, &payload, 0);
    }
    dropTimer -= dt;
    if (dropTimer < 0.0f) {
      dropTimer = 0.0f;
      if (body) body->held = 1;  // it stays where it lies
    }
  }
  if (free) {
    // After the timer ends, a landed bat goes on copying its body, while one that never landed
    // keeps its last matrix.
    if (body && (dropTimer > 0.0f || landed)) matrix = body->Current().pose;
  } else {
    matrix = HeldMatrix();
  }
  if (!loaded) return 0;
  const Matrix m = EngineMatrixFrom(matrix.m, 1);
  instance->SetMatrix(&m);
  return 1;
}

int BatObject::Render(EngineCamera* camera) { return Object::Render(camera); }

void BatObject::SetColor(int c, float coefficient) {
  colour = c;
  envMapCoefficient = coefficient;
  // Without a model the value is only stored, and AttachClump does not read it.
  if (instance) instance->SetEnvMapCoefficient(nullptr, -1, coefficient);
}
