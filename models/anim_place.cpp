// Skeleton placement: heading and tilts, position carried by root velocities, ground,
// the model's root frame, alignments, bone matrices, AI lines and tag prediction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/data.h"
#include "core/diamond.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "sim/char_collision.h"
#include "vevuz/world/rpclump.h"

namespace {

// Turns a character's heading, tilts and root velocity into the matrices that place its model.
// UpdateTransform rebuilds the rotation, moves the position held in row 3 of headingMatrix,
// settles its height and passes the result to the clump's frame. The alignment functions measure
// posed bones against a stored direction or point and correct heading or position, so they need
// node matrices that match the current pose; Recompute refreshes both after a correction.
// PredictTag instead estimates from a clip's stored root velocity and tags where a tag will fall,
// and writes it to the caller's result.
constexpr float kPi = 3.14159265358979f;

float Dt() { return AnimTimeStep * AnimTimeScale; }

// Both ends of the range are left as they are. The loop takes one pass per full turn: 7.0 needs
// one and becomes about 0.717.
float Wrap(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// The angle moved to within pi of the reference.
float Near(float angle, float reference) {
  // At most one turn is added or removed, so the two angles must start less than 3 pi apart.
  // Callers pass a wrapped or atan2 angle, and UpdateTransform wraps the heading. With reference
  // 3.0 and angle -3.0 the result is 3.283, the short way round.
  if (angle - reference > kPi) angle -= 2.0f * kPi;
  if (angle - reference < -kPi) angle += 2.0f * kPi;
  return angle;
}

// Rows 0 to 2 of a matrix are its right, up and forward axes and row 3 its translation; the fourth
// column is left out.
Vec3 Row(const Matrix4& m, int r) { return Vec3{m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }
void SetRow(Matrix4* m, int r, const Vec3& v) {
  m->m[4 * r] = v.x;
  m->m[4 * r + 1] = v.y;
  m->m[4 * r + 2] = v.z;
}

// A vector with no horizontal part comes back as zero rather than being divided by its zero
// length.
Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  const float l = std::sqrt(v.x * v.x + v.z * v.z);
  if (l > 0.0f) v = Vec3{v.x / l, 0.0f, v.z / l};
  return v;
}

// The position is read back from headingMatrix; the copies in orientation and in the position
// field follow it.
Vec3 Position(const AnimSkel* s) { return Row(s->headingMatrix, 3); }

// Keeps the three copies of the position equal. The inverse matrices are not touched here and stay
// as they were until the next UpdateTransform.
void SetPositionRows(AnimSkel* s, const Vec3& p) {
  SetRow(&s->headingMatrix, 3, p);
  SetRow(&s->orientation, 3, p);
  s->position = p;
}

// Bone 0's forward axis flattened, from the output pose.
Vec3 RootForward(AnimSkel* s) {
  // Asking for the bone also refreshes its copy in s->bones. Without a root matrix the heading's
  // own forward axis stands in.
  const Matrix4* root = AnimSkel::GetBoneMatrix(s, 0);
  return root ? Flat(Row(*root, 2)) : Flat(Row(s->headingMatrix, 2));
}

// A zero time step rebuilds the matrices without carrying the body further along its root
// velocity. The node matrices come second because they are built in world space from the new
// frame.
void Recompute(AnimSkel* s) {
  AnimSkel::UpdateTransform(s, 0.0f);
  if (s->HasChannels()) AnimChannel::MatricesUpdate(s->output);
}

}  // namespace

// ---- Orientation ----

void AnimSkel::SetHeading(AnimSkel* s, float angle, float blend) {
  const float old = s->heading;
  if (blend == 1.0f) {
    // A full blend stores the angle unwrapped; UpdateTransform brings it into range later.
    s->heading = angle;
  } else {
    // Moving the target near the heading first makes the blend take the short way: from 3.0 toward
    // -3.0 at 0.5 gives about 3.142, not 0.
    const float a = Near(Wrap(angle), s->heading);
    s->heading = s->heading + (a - s->heading) * blend;
  }
  // Has to follow the change, as the rotation is the new heading less the old. Without it
  // ApplyAlignments would turn the body back to the former direction.
  if (s->stateFlags & SKEL_FACING) RotateFacingDirection(s, old);
}

// The rate is in radians per second and must not be negative, since it forms both clamp limits. At
// 2.0 and a 0.016 step the heading moves at most 0.032. Unlike SetHeading, this leaves
// facingDirection alone.
void AnimSkel::TurnAtRate(AnimSkel* s, float angle, float rate) {
  const float a = Near(Wrap(angle), s->heading);
  const float max = rate * Dt();
  s->heading += std::clamp(a - s->heading, -max, max);
}

void AnimSkel::TurnToward(AnimSkel* s, const Vec3* point, float fraction, float lean) {
  const Vec3 p = Position(s);
  float dx = point->x - p.x, dz = point->z - p.z;
  const float dy = point->y - p.y;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d != 0.0f) {
    dx /= d;
    dz /= d;
  }
  // Heading 0 looks along +z, hence x before z in atan2. Dividing both by the same distance has
  // not changed the angle.
  const float angle = Near(std::atan2(dx, dz), s->heading);
  const float turn = (angle - s->heading) * fraction;
  // The fraction is already in the turn, so the blend is 1. Going through SetHeading keeps a held
  // facing direction in step.
  SetHeading(s, s->heading + turn, 1.0f);
  if (lean > 0.0f) {
    // The lean grows with the blend weight: none up to 0.5, half at 0.75, full at 1. A weight of 0
    // with forward root velocity counts as 1, so a clip that moves forward outside the speed blend
    // leans too.
    float w = s->blendWeight;
    if (w == 0.0f && s->rootVelocity.z > 0.0f) w = 1.0f;
    const float m = std::clamp((w - 0.5f) / 0.5f, 0.0f, 1.0f);
    Lean(s, -turn * lean * m);
  }
}

void AnimSkel::Lean(AnimSkel* s, float angle) {
  // The target is held to 18 degrees either way and the tilt moves by a fixed step per call,
  // whatever the frame time, so reaching the limit from upright takes 11 calls. The flag stops
  // Update from decaying the tilt this frame; a lean that should last must be asked for again each
  // frame.
  const float target = std::clamp(angle, -0.31415927f, 0.31415927f);
  s->tiltZ += std::clamp(target - s->tiltZ, -0.03015929f, 0.03015929f);
  s->stateFlags |= SKEL_TILT_Z_SET;
}

// ---- Position ----

void AnimSkel::SetTransform(AnimSkel* s, const Matrix4* m) {
  // The heading angle is not derived from the matrix. UpdateTransform rebuilds the rotation from
  // that angle, so just the translation outlasts the next update.
  s->headingMatrix = *m;
  s->startPosition = Vec4{m->m[12], m->m[13], m->m[14], 1.0f};
  s->position = Vec3{m->m[12], m->m[13], m->m[14]};
}

void AnimSkel::SetPosition(const Vec3& p) {
  const Vec4 v{p.x, p.y, p.z, 1.0f};
  SetPosition(this, &v);
}

void AnimSkel::SetPosition(AnimSkel* s, const Vec4* position) {
  Vec3 p{position->x, position->y, position->z};
  if (!s->HasChannels()) {
    // A character without model: the root bone carries the position.
    SetPositionRows(s, p);
    s->bones[0].m[12] = p.x;
    s->bones[0].m[13] = p.y;
    s->bones[0].m[14] = p.z;
    return;
  }
  MY_ASSERT(s->owner != nullptr && s->owner->clump != nullptr);
  // Taken before the rows are overwritten, because the bones below are shifted by the difference.
  const Vec3 old = Position(s);
  // Written before the height is worked out, since ScaledRootHeight reads the orientation matrix
  // with its new x and z.
  SetPositionRows(s, p);
  s->stateFlags |= SKEL_MOVED;
  if (s->stateFlags & SKEL_GROUND) {
    if (s->stateFlags & SKEL_ROOT_HEIGHT) {
      p.y = s->verticalScale == 1.0f ? 0.0f : ScaledRootHeight(s);
    } else {
      p.y = Field::MoundHeight(&p, nullptr);
    }
    SetPositionRows(s, p);
  }
  // The bone matrices the match code reads move with the body at once; the pose itself
  // is recomputed at the next update.
  for (Matrix4& m : s->bones) {
    m.m[12] += p.x - old.x;
    m.m[13] += p.y - old.y;
    m.m[14] += p.z - old.z;
  }
}

// Finds the body height at which the scaled root bone stands above the mound by its unscaled
// clearance times the vertical scale. With the root at 3.0, mound 0.8 and scale 1.1, the clearance
// 2.2 becomes 2.42, so the root belongs at 3.22; scaling alone puts it at 3.3, and the result is
// -0.08.
float AnimSkel::ScaledRootHeight(AnimSkel* s) {
  Vec3 r{0, 0, 0};
  if (s->HasChannels()) AnimChannel::RootTranslation(&r, s->output);
  Matrix4 B = s->orientation;
  // Between updates the orientation still carries the scales, so they are taken out before the
  // unscaled root position is measured. The height is zeroed so that both root heights are
  // relative to a body at 0.
  Matrix4NormalizeRows(&B);
  B.m[13] = 0.0f;
  Vec3 p1, p2;
  Vec3TransformPoint(&p1, &r, &B);
  Matrix4ScaleAxes(&B, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Vec3TransformPoint(&p2, &r, &B);
  return Field::MoundHeight(&p2, nullptr) + (p1.y - Field::MoundHeight(&p1, nullptr)) * s->verticalScale - p2.y;
}

void AnimSkel::UpdateTransform(AnimSkel* s, float dt) {
  // Other functions may leave the heading out of range; wrapping it here keeps the single-turn
  // correction in Near sufficient.
  s->heading = Wrap(s->heading);
  // Saved first, because the matrix that holds the position is rebuilt on the next line.
  Vec3 p = Position(s);
  Matrix4RotationY(&s->headingMatrix, s->heading);
  Matrix4 rz, rx, t;
  Matrix4RotationZ(&rz, s->tiltZ);
  Matrix4RotationX(&rx, s->tiltX);
  // Roll is applied first, then pitch, then heading. headingMatrix stays upright for moving the
  // body, while orientation carries the tilts shown on the model.
  Matrix4Multiply(&t, &rz, &rx);
  Matrix4Multiply(&s->orientation, &t, &s->headingMatrix);
  const Vec3& v = s->rootVelocity;
  // A held, freshly started or attached character is not carried by its clip. The vertical
  // velocity is not used, since the height is settled below.
  if ((v.x != 0.0f || v.z != 0.0f) &&
      !(s->stateFlags & (SKEL_HOLD | SKEL_STARTED | SKEL_ATTACH_H | SKEL_ATTACH_V))) {
    // With velocity 20, step 0.016, scale 1 and rate 1.1 the body moves 0.352. A positive blend
    // weight means the speed blend is driving, which runs at runPlayRate.
    const float k = s->horizontalScale * dt * (s->blendWeight > 0.0f ? s->runPlayRate : s->playRate);
    Vec3 d{v.x * k, 0.0f, v.z * k};
    if (s->stateFlags & SKEL_MIRRORED) d.x = -d.x;
    // The axes are still unit length at this point. The horizontal scale is already in k, so
    // scaling the matrix before this would apply it twice.
    const Vec3 right = Row(s->headingMatrix, 0), at = Row(s->headingMatrix, 2);
    p.x += d.x * right.x + d.z * at.x;
    p.z += d.x * right.z + d.z * at.z;
  }
  SetPositionRows(s, p);
  if (s->stateFlags & SKEL_GROUND) {
    const float ground = Field::MoundHeight(&p, nullptr);
    float height = ground;
    const uint32_t f = s->stateFlags;
    const bool rootNow = (f & SKEL_ROOT_HEIGHT) != 0, rootOld = (f & SKEL_ROOT_HEIGHT_OLD) != 0;
    // During a transition the previous clip's choice counts as well, so the height does not jump
    // when the two clips differ.
    if (rootNow || (rootOld && (f & SKEL_TRANSITION))) {
      height = s->verticalScale == 1.0f ? 0.0f : ScaledRootHeight(s);
    }
    if ((f & SKEL_TRANSITION) && rootNow != rootOld && s->blendTime > 0.0f) {
      const float rootValue = s->verticalScale == 1.0f ? 0.0f : ScaledRootHeight(s);
      const float u = std::clamp(s->blendElapsed / s->blendTime, 0.0f, 1.0f);
      // Fades from the old clip's height source to the new one's. Leaving a root-height clip at 0
      // for ground at 0.8, a quarter of the way in, gives 0.2.
      height = rootOld ? rootValue + (ground - rootValue) * u : ground + (rootValue - ground) * u;
    }
    p.y = height;
    SetPositionRows(s, p);
    s->wallContact = 0;
    // Positions within 65 of the origin skip the stadium test and report no contact. On a hit the
    // position is taken from `at`, which the collision call receives by pointer.
    if (std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) > 65.0f) {
      Vec4 at{p.x, p.y, p.z, 1.0f}, out{p.x, p.y, p.z, 1.0f};
      s->wallContact = CollideMan::PointStadiumCollide(&at, &out, &s->rootVelocity, s->owner);
      if (s->wallContact) SetPositionRows(s, Vec3{at.x, at.y, at.z});
    }
  }
  // Scaling waits until movement and height are done. The inverses follow it and are given the
  // same scales.
  Matrix4ScaleAxes(&s->headingMatrix, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Matrix4ScaleAxes(&s->orientation, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Matrix4InverseScaled(&s->headingMatrix, &s->headingInverse, s->horizontalScale, s->verticalScale, s->horizontalScale);
  Matrix4InverseScaled(&s->orientation, &s->worldToLocal, s->horizontalScale, s->verticalScale, s->horizontalScale);
  s->facing = Flat(Row(s->headingMatrix, 2));
  if (s->owner && s->owner->clump && RpClumpFrameGet(s->owner->clump)) {
    Matrix m{};
    EngineMatrixSet(&m, s->orientation);
    RwFrameMatrixApply(RpClumpFrameGet(s->owner->clump), &m, RwCombineReplace);
  }
}

// ---- Alignments ----

void AnimSkel::SetAttachBone(AnimSkel* s, int bone, int vertical) {
  // Either flag stops UpdateTransform from carrying the body by root velocity; ApplyAlignments
  // then shifts the body to keep the bone at the point captured here. A zero `vertical` does not
  // clear an earlier vertical attachment.
  s->stateFlags |= SKEL_ATTACH_H;
  if (vertical) s->stateFlags |= SKEL_ATTACH_V;
  s->attachBone = bone;
  const Matrix4* m = GetBoneMatrix(s, bone);
  if (m) s->attachTarget = Vec4{m->m[12], m->m[13], m->m[14], 1.0f};
}

void AnimSkel::AlignBoneToTarget(AnimSkel* s, int bone) {
  const Matrix4* m = GetBoneMatrix(s, bone);
  if (!m) return;
  Vec3 p = Position(s);
  // Moves the body by the bone's horizontal error, once and without setting flags: a bone at 10.5
  // with target 10.0 takes a body at 8.0 to 7.5.
  p.x -= m->m[12] - s->attachTarget.x;
  p.z -= m->m[14] - s->attachTarget.z;
  const Vec4 v{p.x, p.y, p.z, 1.0f};
  SetPosition(s, &v);
  Recompute(s);
}

void AnimSkel::SetTurnOffset(AnimSkel* s, float angle) {
  // The offset is not applied at once; ApplyAlignments adds it in shares over the blend time.
  s->turnOffset = angle;
  s->stateFlags |= SKEL_TURN_OFFSET;
}

void AnimSkel::ClearTurnOffset(AnimSkel* s) {
  s->turnOffset = 0.0f;
  s->stateFlags &= ~SKEL_TURN_OFFSET;
}

void AnimSkel::SetFacingDirection(AnimSkel* s, const Vec3* direction) {
  if (direction) {
    const float l = std::sqrt(direction->x * direction->x + direction->y * direction->y + direction->z * direction->z);
    // A zero-length direction leaves the stored one in place, yet the flag below is still set. A
    // null pointer instead captures where the root bone faces now.
    if (l > 0.0f) s->facingDirection = Vec3{direction->x / l, direction->y / l, direction->z / l};
  } else {
    s->facingDirection = RootForward(s);
  }
  s->stateFlags |= SKEL_FACING;
}

void AnimSkel::RotateFacingDirection(AnimSkel* s, float oldHeading) {
  const float d = s->heading - oldHeading;
  if (d == 0.0f) return;
  Matrix4 r;
  Matrix4RotationY(&r, d);
  Vec3 out;
  Vec3TransformPoint(&out, &s->facingDirection, &r);
  s->facingDirection = out;
}

void AnimSkel::AlignToTarget(AnimSkel* s) {
  const Vec3 f = RootForward(s);
  const Vec3 at = Flat(Row(s->headingMatrix, 2));
  // The clamp keeps rounding from pushing the cosine outside the range of acos. The next line
  // restores the sign acos loses: with heading 0 and the root facing +x, the angle is +1.571.
  float d = std::acos(std::clamp(f.x * at.x + f.y * at.y + f.z * at.z, -1.0f, 1.0f));
  if (f.z * at.x - f.x * at.z > 0.0f) d = -d;
  // Up to 130 degrees the heading turns gradually over the blend. Beyond that the root's present
  // direction is held, and ApplyAlignments corrects the heading to it on each update.
  if (std::fabs(d) <= 2.268928f) {
    SetTurnOffset(s, d);
  } else {
    SetFacingDirection(s, nullptr);
  }
}

void AnimSkel::ApplyAlignments(AnimSkel* s, uint32_t, float dt) {
  if (!s->HasChannels()) return;
  if (s->stateFlags & SKEL_FACING) {
    const Vec3 f = RootForward(s);
    const Vec3& g = s->facingDirection;
    float angle = std::acos(std::clamp(f.x * g.x + f.y * g.y + f.z * g.z, -1.0f, 1.0f));
    if (f.z * g.x - f.x * g.z > 0.0f) angle = -angle;
    // The angle is how far the root has turned past the wanted direction, so taking it off the
    // heading brings the root back.
    s->heading -= angle;
    Recompute(s);
  }
  if ((s->stateFlags & SKEL_TURN_OFFSET) && s->blendTime != 0.0f) {
    // A 0.25 blend with a 0.016 step adds 6.4 percent of the offset per update. The blend-time
    // test above also prevents a division by zero.
    s->heading += dt / s->blendTime * s->turnOffset;
    Recompute(s);
  }
  // Attachment comes last because the turns above swing the bone around the body; its error has to
  // be measured from the matrices they recomputed.
  if (s->stateFlags & (SKEL_ATTACH_H | SKEL_ATTACH_V)) {
    const Matrix4* m = GetBoneMatrix(s, s->attachBone);
    if (m) {
      Vec3 p = Position(s);
      if (s->stateFlags & SKEL_ATTACH_H) {
        p.x -= m->m[12] - s->attachTarget.x;
        p.z -= m->m[14] - s->attachTarget.z;
      }
      if (s->stateFlags & SKEL_ATTACH_V) p.y -= m->m[13] - s->attachTarget.y;
      const Vec4 v{p.x, p.y, p.z, 1.0f};
      SetPosition(s, &v);
      Recompute(s);
    }
  }
}

// ---- Bones ----

Matrix4* AnimSkel::GetBoneMatrix(AnimSkel* s, int bone) {
  if (bone < 0 || bone >= kSkelBoneSlots) return nullptr;
  if (!s->HasChannels()) return bone < s->boneCount ? &s->bones[bone] : nullptr;
  MY_ASSERT(s->output->hierarchy->matrices != nullptr);
  if (bone >= s->output->hierarchy->numNodes) return nullptr;
  // Copies the node's current matrix into the skeleton and returns a pointer to that copy, which
  // the next call for this bone overwrites.
  s->bones[bone] = Matrix4FromEngine(*AnimChannel::NodeMatrix(s->output, bone));
  return &s->bones[bone];
}

const Matrix4* AnimSkel::GetBoneMatrix(int bone) const {
  // Returns the copy as last stored, without refreshing it from the engine's node matrices.
  if (bone < 0 || bone >= kSkelBoneSlots || bone >= boneCount) return nullptr;
  return &bones[bone];
}

// ---- AI lines ----

void AnimSkel::ResetAiLine(AnimSkel* s, int slot) {
  if (slot >= 0 && slot < s->aiLineCount) s->aiLines[slot].current = 0;
}

void AnimSkel::FindNearestAiLinePoint(AnimSkel* s, int slot) {
  const Vec3 p = Position(s);
  if (slot >= 0 && slot < s->aiLineCount) AiLine::FindNearest(&s->aiLines[slot], &p);
}

void AnimSkel::AdvanceAiLine(AnimSkel* s, int slot) {
  const Vec3 p = Position(s);
  if (slot >= 0 && slot < s->aiLineCount) AiLine::Advance(&s->aiLines[slot], &p);
}

void AnimSkel::GetNextAiLinePoint(Vec3* out, const AnimSkel* s, int slot) {
  *out = Vec3{0, 0, 0};
  // A bad slot or an empty line leaves the origin as the answer.
  if (slot < 0 || slot >= s->aiLineCount) return;
  const AiLine& l = s->aiLines[slot];
  if (l.count <= 0) return;
  // The last point is followed by the first: with four points, index 3 gives 0 and 1 gives 2. The
  // clamps keep a stray index inside the array, so 9 gives 3.
  const int i = l.current + 1 == l.count ? 0 : std::max(std::min(l.current + 1, l.count - 1), 0);
  *out = l.points[i];
}

void AnimSkel::TurnTowardAiLine(AnimSkel* s, int slot, float fraction, float lean) {
  // Tested here too, since GetNextAiLinePoint answers a bad slot with the origin and the character
  // would turn toward it.
  if (slot < 0 || slot >= s->aiLineCount) return;
  Vec3 p;
  GetNextAiLinePoint(&p, s, slot);
  TurnToward(s, &p, fraction, lean);
}

// ---- Tag prediction ----

int AnimMan::PredictTag(AnimSkel* s, TagPrediction* result, int tag, int id, int database, float heading,
                        float blendTime, int useHeading) {
  MY_ASSERT(result != nullptr && id >= 0 && id < AM_MAX_ANIMS && database >= 0 && database < AM_MAX_DATABASES);
  FileInfo* info = g_FileInfo[database][id];
  if (!info) return 0;
  const AnimTag* best = nullptr;
  float bestTime = 1.0e10f;
  const AnimTag* tags = info->Tags();
  for (int i = 0; i < info->tagCount; ++i) {
    // The earliest tag with the code wins whatever the order in the file; of two at the same time,
    // the first is kept.
    if (tags[i].code == uint32_t(tag) && tags[i].time < bestTime) {
      best = &tags[i];
      bestTime = tags[i].time;
    }
  }
  if (!best) return 0;
  const Vec3 d = g_RootVelocity[database][id];
  // During the blend the velocity changes evenly from the current one to the clip's, so their mean
  // gives the distance covered.
  const Vec3 a{(d.x + s->rootVelocity.x) * 0.5f, 0.0f, (d.z + s->rootVelocity.z) * 0.5f};
  const float b = blendTime >= 0.0f ? blendTime : info->blendIn;
  const float t = best->time;
  // From standstill to a clip at 10, with blend 0.2 and tag at 1.0, this is 5 * 0.2 + 10 * 0.8 =
  // 9.
  Vec3 disp{a.x * b + d.x * (t - b), 0.0f, a.z * b + d.z * (t - b)};
  // Such a clip waits on its first pose until the blend ends, so its whole time up to the tag is
  // added afterward: 11 in the same example. PlayAnim sets that wait just when no mode is active,
  // hence the second test.
  if ((info->flags & kAnimOptHoldFirstPose) && !(s->stateFlags & SKEL_MODES)) {
    disp = Vec3{a.x * b + d.x * t, 0.0f, a.z * b + d.z * t};
  }
  const bool mirrored = (s->stateFlags & SKEL_MIRRORED) != 0;
  result->tagTime = t;
  result->tagTime2 = t;
  // A mirrored character performs the tag with the opposite bone, and the tag's x changes sign
  // with it.
  result->bodyPoint = mirrored ? SkeletonDesc::MirrorBone(int(best->bodyPoint)) : int(best->bodyPoint);
  const Vec3 tagPos{mirrored ? -best->x : best->x, best->y, best->z};
  result->localRoot = disp;
  result->localTag = Vec3{tagPos.x + disp.x, tagPos.y + disp.y, tagPos.z + disp.z};
  Matrix4 M;
  Matrix4RotationY(&M, useHeading ? heading : s->heading);
  Matrix4ScaleAxes(&M, s->horizontalScale, s->verticalScale, s->horizontalScale);
  const Vec3 p = Position(s);
  Vec3 root;
  Vec3TransformPoint(&root, &disp, &M);
  root = Vec3{root.x + p.x, root.y + p.y, root.z + p.z};
  // Replaces the height from the sum above, as UpdateTransform will settle it when the body gets
  // there. The tag is then offset from this settled root.
  root.y = (info->flags & kAnimOptRootHeight) ? AnimSkel::ScaledRootHeight(s) : Field::MoundHeight(&root, nullptr);
  result->worldRoot = root;
  Vec3 w;
  Vec3TransformPoint(&w, &tagPos, &M);
  result->worldTag = Vec3{w.x + root.x, w.y + root.y, w.z + root.z};
  return 1;
}
