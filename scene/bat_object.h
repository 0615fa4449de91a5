// A bat model. Held, it hangs from the holder's bone matrix under the grip offset and
// is placed there every frame (Update, or PlaceAtBone right after the holder's skeleton
// stepped). Let go of (UpdateFromBone, the batter's "bat update"), its rigid body in the
// bats' physics world falls for 2 seconds from where the bat was drawn, the model follows
// the body, a landing below 1 foot posts the bat's landing sound (event 94) once, and the
// body then lies frozen until a holder takes the bat again (HoldMatrixSet).
#pragma once
#include "core/vector_math.h"
#include "scene/object.h"

class PhysicsWorld;
class RigidBody;

class BatObject : public Object {
 public:
  explicit BatObject(int indexArg) : index(indexArg) { Init(); }
  int Init() override;
  // Gives the bat its clump (a private copy) and a box body in the bats' world; a full
  // world leaves the bat bodiless, drawn where it is placed.
  int AttachClump(RpClumpObj* clump) override;
  int AttachClump(RpClumpObj* clump, PhysicsWorld* world);
  int Update(float dt) override;
  int Render(EngineCamera* camera) override;
  void SetColor(int colour, float envMapCoefficient);

  // Follows the holder's bone matrix (null lets it go).
  void HoldMatrixSet(const Matrix4* m);
  // The grip offset matrix under the held bone.
  void SetParentMatrix(const Matrix4* m) { parentMatrix = m; }
  // Atomic 0 is the bat; returns true when done.
  bool SetAtomicVisible(int atomic, int on);
  void SetAlpha(int a) { alpha = a; }
  // Places the bat at the holder's bone after the holder's skeleton has moved.
  void PlaceAtBone();
  // The holder lets go: the bat falls from where it is drawn for 2 seconds. Nothing
  // while the bat has no model.
  void UpdateFromBone();
  // Lets go of the holder's matrix (the bat is free; its body stays as it is).
  void Detach();
  // The bat's placement as the holder gives it (grip offset inside the bone).
  Matrix4 HeldMatrix() const;

  int index;
  int colour = 0;
  float envMapCoefficient = 0.0f;
  const Matrix4* holdMatrix = nullptr;
  const Matrix4* parentMatrix = nullptr;
  int shown = 0;          // 1 visible, written beside every visibility change
  int atomicVisible = 0;
  RigidBody* body = nullptr;
  Matrix4 matrix{};
  int free = 1;
  float dropTimer = 0.0f;
  int landed = 0;
};
