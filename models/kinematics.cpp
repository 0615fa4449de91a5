/*
 * Keeps the animated characters: registers them in a fixed table, binds them to a model clump,
 * plays clips through AnimSkel and then corrects the pose so that limbs and head reach for
 * targets. Update runs the skeleton, then the controls, which rewrite node matrices of the output
 * channel, and last refreshes the bone matrices, so readers see the corrected pose. The limb
 * chains and the head share one scheme of flags and ramps for engaging and releasing. StaticInit
 * has to come before the characters are set up, since it empties the table and registers the
 * compressed key scheme. The remaining methods pass loading, blending and tag prediction on to
 * AnimMan and AnimSkel.
 */
#include "models/kinematics.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/data.h"
#include "core/event_man.h"
#include "models/replay.h"
#include "platform/halt.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/src/plcore/bamemory.h"

// Registered characters fill table[0] to table[count - 1] without gaps; the destructor closes the
// hole it leaves, and the event bus relies on this range.
int Kinematics::count = 0;
Kinematics* Kinematics::table[Kinematics::kTableMax] = {};
int Kinematics::updatesSuspended = 0;
Kinematics* Kinematics::currentCharacter = nullptr;

namespace {

float Dt() { return AnimTimeStep * AnimTimeScale; }

Vec3 Pos(const Matrix4& m) { return Vec3{m.m[12], m.m[13], m.m[14]}; }
void SetPos(Matrix4* m, const Vec3& p) {
  m->m[12] = p.x;
  m->m[13] = p.y;
  m->m[14] = p.z;
}
float Len(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of being divided by zero; the solvers use that to
// recognise a missing rotation axis.
Vec3 Normalized(const Vec3& v) {
  const float l = Len(v);
  return l != 0.0f ? Vec3{v.x / l, v.y / l, v.z / l} : v;
}

// The animation-event records that the event bus reads: one per registered character.
AnimTagRecord s_tagRecords[Kinematics::kTableMax];
int TagRecordCount() { return Kinematics::count; }
// The record is refilled on each call and lives in static storage, so the pointer's contents last
// until the same index is asked for again.
const AnimTagRecord* TagRecordGet(int index) {
  if (index < 0 || index >= Kinematics::count || !Kinematics::table[index]) return nullptr;
  const Kinematics* k = Kinematics::table[index];
  AnimTagRecord& r = s_tagRecords[index];
  r.player = k->slot;
  r.team = k->team;
  for (int i = 0; i < AnimTagRecord::kPendingTags; ++i) {
    // Slots beyond the skeleton's own tags are written as empty, so no tag from an earlier call
    // lingers.
    const AnimTag* t = i < kSkelTags ? k->skel.passedTags[i] : nullptr;
    r.tags[i] = AnimTagRecord::Tag{t ? 1 : 0, t ? int(t->code) : 0, t ? t->time : 0.0f};
  }
  return &r;
}

// Bend angle at the middle joint for a root-to-end distance.
float BendAngle(const KinChain* c, float distSq) {
  // The law of cosines gives the inner angle, pi for a straight limb. With lengths 3 and 4 and a
  // squared distance of 25 the quotient is 0 and the angle pi/2. The clamp turns a goal out of
  // reach into a straight limb rather than a NaN.
  return std::acos(std::clamp((distSq - c->l1Sq - c->l2Sq) / c->minus2L1L2, -1.0f, 1.0f));
}

// The end is found in the middle joint's frame. With KIN_HAND the next offset is added in that
// same frame, matching the extra length that Setup puts into l2.
void EndPoint(KinChain* c, const Matrix4& joint1) {
  Vec3 local = c->further[0].offset;
  if (c->flags & KIN_HAND) {
    local.x += c->further[1].offset.x;
    local.y += c->further[1].offset.y;
    local.z += c->further[1].offset.z;
  }
  Vec3TransformPoint(&c->endPoint, &local, &joint1);
}

// A ramp step shared by chains and the head control: the share of the animated pose,
// or -1 when a release ended (the control is idle again).
float Ramp(uint16_t* flags, float* remaining, float total, const Vec3** target, bool invertRelease, float dt) {
  float w = 0.0f;
  if (*flags & (KIN_ENGAGING | KIN_RELEASING)) {
    // The share is taken before the time is subtracted, so a ramp starts from the full pose: total
    // 1.0 with dt 0.25 gives 1, 0.75, 0.5 and 0.25, then 0 once the flag is cleared. A total of 0
    // skips the blend and ends the ramp in this step.
    w = total > 0.0f ? std::clamp(*remaining / total, 0.0f, 1.0f) : 0.0f;
    *remaining -= dt;
    if (*remaining <= 0.0f) {
      *remaining = 0.0f;
      // A finished release hands the bones back to the animation; the negative result makes the
      // solver return before it writes anything.
      if (*flags & KIN_RELEASING) {
        *flags = uint16_t(*flags & ~(KIN_RELEASING | KIN_ACTIVE));
        *target = nullptr;
        return -1.0f;
      }
      *flags = uint16_t(*flags & ~KIN_ENGAGING);
    }
    // Chains use the result as the weight of the animated end point, which has to grow during a
    // release; the head uses it as the weight of its own change, which has to shrink, and passes
    // false.
    if ((*flags & KIN_RELEASING) && invertRelease) w = 1.0f - w;
  }
  return w;
}

// The target's address is kept, not its value: the solvers read it again on each step, so it can
// move, and the caller has to keep it alive until the release.
void EngageStep(uint16_t* flags, float* remaining, float* total, const Vec3** target, const Vec3* newTarget,
                float ramp) {
  *target = newTarget;
  *remaining = *total = ramp;
  *flags = uint16_t(*flags | KIN_ENGAGING | KIN_ACTIVE);
}

uint16_t ReleaseStep(uint16_t* flags, float* remaining, float* total, const Vec3** target, float ramp) {
  // A repeated release leaves the running ramp alone; restarting it would make the limb jump back
  // towards its goal.
  if (*flags & KIN_RELEASING) return uint16_t(*flags & KIN_ACTIVE);
  // Dropping the target at once lets the caller discard it; the solvers go on from what they
  // stored while it was set.
  if (*flags & KIN_ACTIVE) {
    *flags = uint16_t((*flags & ~KIN_ENGAGING) | KIN_RELEASING);
    *remaining = *total = ramp;
    *target = nullptr;
  }
  return uint16_t(*flags & ~KIN_ENGAGING);
}

}  // namespace

// ---- Chains ----

void KinChain::Engage(KinChain* c, const Vec3* target, float rampTime) {
  EngageStep(&c->flags, &c->rampRemaining, &c->rampTotal, &c->target, target, rampTime);
}

uint16_t KinChain::Release(KinChain* c, float rampTime) {
  return ReleaseStep(&c->flags, &c->rampRemaining, &c->rampTotal, &c->target, rampTime);
}

// The joints have to be consecutive, both as nodes and in the offsets, because both are reached by
// adding i. The flags are replaced as a whole, so a control that was active becomes idle.
void KinChain::Setup(KinChain* c, Matrix* firstNode, const Vec3* firstOffset, int joints, uint16_t config, float sx,
                     float sy, float sz) {
  c->flags = config;
  c->sx = sx, c->sy = sy, c->sz = sz;
  KinJoint* all[4] = {&c->joint0, &c->joint1, &c->further[0], &c->further[1]};
  for (int i = 0; i < std::min(joints, 4); ++i) {
    Matrix4Identity(&all[i]->matrix);
    all[i]->nodeMatrix = firstNode + i;
    all[i]->offset = firstOffset[i];
  }
  // Counts the joints past the first two; Solve refuses a chain without one, as it would have no
  // end point.
  c->furtherCount = int16_t(std::max(0, std::min(joints, 4) - 2));
  // An offset is a joint's translation from its parent, so joint1's length is the upper part of
  // the limb and further[0]'s the lower part.
  c->l1 = Len(c->joint1.offset) * sx;
  c->l2 = Len(c->further[0].offset) * sx;
  if (config & KIN_HAND) c->l2 += Len(c->further[1].offset) * sx;
  c->l1Sq = c->l1 * c->l1;
  c->l2Sq = c->l2 * c->l2;
  c->minus2L1L2 = -2.0f * c->l1 * c->l2;
}

// Works in two steps: the middle joint is bent until the end is as far from the root as the goal
// is, then the limb is turned about the root until the end lies in the goal's direction. The
// joints beyond the middle one are carried along at the end.
void KinChain::Solve(KinChain* c, float dt) {
  // A zero length would make minus2L1L2 zero, and BendAngle divides by it.
  if (!(c->flags & KIN_ACTIVE) || c->l1 * c->l2 == 0.0f || c->furtherCount <= 0 || !c->joint0.nodeMatrix) return;
  const float w = Ramp(&c->flags, &c->rampRemaining, c->rampTotal, &c->target, true, dt);
  if (w < 0.0f) return;
  c->joint0.matrix = Matrix4FromEngine(*c->joint0.nodeMatrix);
  c->joint1.matrix = Matrix4FromEngine(*c->joint1.nodeMatrix);
  // Both inverses are taken from the animated pose, before any change; the joints further down are
  // later expressed relative to it.
  Matrix4 inv0, inv1;
  const bool unit = c->sx == 1.0f && c->sy == 1.0f && c->sz == 1.0f;
  if (unit) {
    Matrix4InverseRigid(&c->joint0.matrix, &inv0);
    Matrix4InverseRigid(&c->joint1.matrix, &inv1);
  } else {
    Matrix4InverseScaled(&c->joint0.matrix, &inv0, c->sx, c->sy, c->sz);
    Matrix4InverseScaled(&c->joint1.matrix, &inv1, c->sx, c->sy, c->sz);
  }
  EndPoint(c, c->joint1.matrix);
  if (c->target) {
    const Vec3& t = *c->target;
    // w is the share of the animated end point: with a target at x = 2, an end at x = 4 and w =
    // 0.25, the goal is at 2.5.
    c->goal = Vec3{t.x + (c->endPoint.x - t.x) * w, t.y + (c->endPoint.y - t.y) * w, t.z + (c->endPoint.z - t.z) * w};
    c->lastGoal = c->goal;
  } else {
    // During a release the last goal stands in for the target and stays fixed, while w grows and
    // draws the goal back to the animated end point.
    const Vec3& g = c->lastGoal;
    c->goal = Vec3{g.x + (c->endPoint.x - g.x) * w, g.y + (c->endPoint.y - g.y) * w, g.z + (c->endPoint.z - g.z) * w};
  }
  const Vec3 r = Pos(c->joint0.matrix);
  const Vec3 re = Sub(r, c->endPoint), rg = Sub(r, c->goal);
  // Wanted inner angle minus the present one: positive opens the joint, negative folds it.
  float delta = BendAngle(c, Dot(rg, rg)) - BendAngle(c, Dot(re, re));
  if (std::fabs(delta) > 0.00001f) {
    // The sign depends on how the bone's axis lies, which differs between the chains.
    if (c->flags & KIN_NEGATE) delta = -delta;
    Matrix4 R;
    if (c->flags & KIN_AXIS_X) {
      Matrix4RotationX(&R, delta);
    } else if (c->flags & KIN_AXIS_Y) {
      Matrix4RotationY(&R, delta);
    } else if (c->flags & KIN_AXIS_Z) {
      Matrix4RotationZ(&R, delta);
    } else {
      return;
    }
    Matrix4 j1;
    // With R on the left the joint turns about its own axis; the position is then put back so that
    // the limb's upper part keeps its length.
    Matrix4Multiply(&j1, &R, &c->joint1.matrix);
    SetPos(&j1, Pos(c->joint1.matrix));
    c->joint1.matrix = j1;
    EngineMatrixSet(c->joint1.nodeMatrix, j1);
    // The bend has moved the end, and the turn below has to start from its new place.
    EndPoint(c, c->joint1.matrix);
  }
  // Turn the whole limb so that its end points at the goal.
  const Vec3 u = Normalized(Sub(c->endPoint, r)), g = Normalized(Sub(c->goal, r));
  const float angle = std::acos(std::clamp(Dot(u, g), -1.0f, 1.0f));
  const Vec3 axis = Normalized(Vec3{u.y * g.z - u.z * g.y, u.z * g.x - u.x * g.z, u.x * g.y - u.y * g.x});
  Matrix4 R2;
  // The cross product vanishes when the end already lies in the goal's direction, and without an
  // axis the limb is left unturned.
  if (Dot(axis, axis) < 1e-11f) {
    Matrix4Identity(&R2);
  } else {
    Matrix4FromAxisAngle(&R2, &axis, angle);
  }
  Matrix4 j0;
  // R2 stands on the right because its axis is in world space. That also swings the joint's
  // position about the origin, so the root is set back to r.
  Matrix4Multiply(&j0, &c->joint0.matrix, &R2);
  SetPos(&j0, r);
  EngineMatrixSet(c->joint0.nodeMatrix, j0);
  Matrix4 t, j1;
  // Takes the bent middle joint relative to the old root, then places it under the new one, so it
  // follows the turn.
  Matrix4Multiply(&t, &c->joint1.matrix, &inv0);
  Matrix4Multiply(&j1, &t, &j0);
  EngineMatrixSet(c->joint1.nodeMatrix, j1);
  // inv1 belongs to the middle joint before the bend, so these joints receive both the bend and
  // the turn. Using the inverse of the bent matrix would leave the bend out.
  for (int i = 0; i < c->furtherCount; ++i) {
    const Matrix4 f = Matrix4FromEngine(*c->further[i].nodeMatrix);
    Matrix4 tf, nf;
    Matrix4Multiply(&tf, &f, &inv1);
    Matrix4Multiply(&nf, &tf, &j1);
    EngineMatrixSet(c->further[i].nodeMatrix, nf);
  }
  c->joint0.matrix = j0;
  c->joint1.matrix = j1;
}

// ---- Head control ----

void KinControl::Engage(KinControl* c, const Vec3* target, float rampTime) {
  EngageStep(&c->flags, &c->rampRemaining, &c->rampTotal, &c->target, target, rampTime);
}

uint16_t KinControl::Release(KinControl* c, float rampTime) {
  return ReleaseStep(&c->flags, &c->rampRemaining, &c->rampTotal, &c->target, rampTime);
}

// Turns the head from the chest's orientation towards the target, by 45 degrees at most. The
// difference from the animated head is stored as appliedChange, which engaging fades in and
// releasing fades out.
void KinControl::Solve(KinControl* c, float dt) {
  if (!(c->flags & KIN_ACTIVE) || !c->joint.nodeMatrix || !c->referenceNode) return;
  const float w = Ramp(&c->flags, &c->rampRemaining, c->rampTotal, &c->target, false, dt);
  if (w < 0.0f) return;
  const Matrix4 head = Matrix4FromEngine(*c->joint.nodeMatrix);
  c->joint.matrix = head;
  const Quat identity{0, 0, 0, 1};
  // Puts a rotation on top of the current animated head and keeps the head's position, so the neck
  // does not come apart.
  auto applyChange = [&](const Quat& change) {
    Matrix4 q, out;
    Matrix4FromQuat(&q, &change);
    Matrix4Multiply(&out, &q, &head);
    SetPos(&out, Pos(head));
    EngineMatrixSet(c->joint.nodeMatrix, out);
  };
  // The last change fades over whatever the animation now plays; the target is gone and is not
  // needed.
  if (c->flags & KIN_RELEASING) {
    Quat q;
    QuatBlend(&q, &identity, &c->appliedChange, w);
    applyChange(q);
    return;
  }
  if (c->target) c->lastGoal = *c->target;
  const Vec3 d = Normalized(Sub(c->lastGoal, Pos(head)));
  const Matrix4 ref = Matrix4FromEngine(*c->referenceNode);
  const Vec3 fwd{ref.m[8], ref.m[9], ref.m[10]};
  // 0.7853982 is pi/4: a target 90 degrees to the side turns the head 45 degrees and no further.
  const float angle = std::min(std::acos(std::clamp(Dot(fwd, d), -1.0f, 1.0f)), 0.7853982f);
  // The turn's axis is normalised: an axis of length sin(angle) would give a rotation
  // that is not a unit quaternion (a distorted head turned too little).
  const Vec3 axis = Normalized(Vec3{fwd.y * d.z - fwd.z * d.y, fwd.z * d.x - fwd.x * d.z, fwd.x * d.y - fwd.y * d.x});
  Quat goal;
  QuatFromAxisAngle(&goal, &axis, angle);
  // While engaging, the ramp already smooths the motion, so the goal is taken directly. Afterwards
  // the rotation closes a quarter of the gap per solve, whatever dt is, so a jumping target does
  // not snap the head.
  if (c->flags & KIN_ENGAGING) {
    c->headRotation = goal;
  } else {
    Quat q;
    QuatBlend(&q, &c->headRotation, &goal, 0.25f);
    c->headRotation = q;
  }
  Matrix4 rot, turned;
  Matrix4FromQuat(&rot, &c->headRotation);
  Matrix4Multiply(&turned, &ref, &rot);
  SetPos(&turned, Pos(head));
  Matrix4 invHead, change;
  Matrix4InverseRigid(&head, &invHead);
  // Multiplying by the inverse head gives the rotation that, applied to the animated head, yields
  // the turned one; this is the form applyChange expects.
  Matrix4Multiply(&change, &turned, &invHead);
  SetPos(&change, Vec3{0, 0, 0});
  QuatFromMatrix(&c->appliedChange, &change);
  if (c->flags & KIN_ENGAGING) {
    Quat q;
    // w starts at 1, where the change is the identity, and falls to 0, where it applies in full.
    QuatBlend(&q, &c->appliedChange, &identity, w);
    applyChange(q);
  } else {
    EngineMatrixSet(c->joint.nodeMatrix, turned);
  }
}

// ---- Controls ----

void KinControls::Clear(KinControls* c) {
  Kinematics* owner = c->owner;
  // The wipe would lose the owner, so it is saved around it. It also clears node pointers and
  // lengths, which keeps the solvers idle until Init fills them.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->owner = owner;
  for (KinChain& ch : c->chains) {
    ch.sx = ch.sy = ch.sz = 1.0f;
    Matrix4Identity(&ch.joint0.matrix);
    Matrix4Identity(&ch.joint1.matrix);
    for (KinJoint& j : ch.further) Matrix4Identity(&j.matrix);
  }
  Matrix4Identity(&c->control.joint.matrix);
  c->control.headRotation = c->control.appliedChange = Quat{0, 0, 0, 1};
}

// Stores addresses inside the output channel's matrices, so it has to run again if that channel is
// replaced.
void KinControls::Init(KinControls* c, Kinematics* k, AnimChannel* output) {
  MY_ASSERT(c && k && output && output->hierarchy && output->hierarchy->matrices);
  c->owner = k;
  struct Row {
    int bone;
    uint16_t config;
  };
  // A row names the first of four consecutive bones: 11 covers 11 to 14, where 12 is the right
  // elbow in TrackedPoint's order. The rows are thus right arm, left arm, right leg and left leg,
  // and the arms bend with opposite signs.
  static const Row kRows[4] = {{11, KIN_NEGATE | KIN_AXIS_Y | KIN_HAND},
                               {6, KIN_AXIS_Y | KIN_HAND},
                               {19, KIN_NEGATE | KIN_AXIS_X},
                               {15, KIN_NEGATE | KIN_AXIS_X}};
  const float h = k->skel.horizontalScale, v = k->skel.verticalScale;
  for (int i = 0; i < 4; ++i) {
    KinChain::Setup(&c->chains[i], AnimChannel::NodeMatrix(output, kRows[i].bone), &k->basePose[kRows[i].bone], 4,
                    kRows[i].config, h, v, h);
  }
  c->control.joint.nodeMatrix = AnimChannel::NodeMatrix(output, SkeletonDesc::kHead);
  c->control.joint.offset = k->basePose[SkeletonDesc::kHead];
  c->control.referenceNode = AnimChannel::NodeMatrix(output, SkeletonDesc::kChest);
  c->control.headRotation = c->control.appliedChange = Quat{0, 0, 0, 1};
}

void KinControls::Update(KinControls* c, float dt) {
  KinChain::Solve(&c->chains[1], dt);
  KinChain::Solve(&c->chains[0], dt);
  KinChain::Solve(&c->chains[3], dt);
  KinChain::Solve(&c->chains[2], dt);
  KinControl::Solve(&c->control, dt);
}

// ---- Kinematics ----

Kinematics::Kinematics()
    : magic(0), clump(nullptr), renderInfos(nullptr), renderInfoCount(0), characterNumber(0), boneCount(0), scale(1.0f) {
  controls.owner = this;
  KinControls::Clear(&controls);
  // Reset deletes renderInfos, which is why the initialiser list sets it to null first.
  Reset(this);
}

Kinematics::~Kinematics() {
  delete[] renderInfos;
  // The globals may still point at this object, and a later reader would follow them into freed
  // memory.
  if (g_CompressedKeyCharacter == &keyCharacter) g_CompressedKeyCharacter = nullptr;
  if (currentCharacter == this) currentCharacter = nullptr;
  for (int i = 0; i < count; ++i) {
    if (table[i] != this) continue;
    // Later entries move down one place and take their new index as number; with four characters,
    // removing number 1 turns 2 and 3 into 1 and 2.
    for (int j = i; j + 1 < count; ++j) {
      table[j] = table[j + 1];
      table[j]->characterNumber = j;
    }
    table[--count] = nullptr;
    break;
  }
}

// Leaves the table entry and characterNumber as they are, so a registered character can be set up
// again in its place.
void Kinematics::Reset(Kinematics* k) {
  k->magic = 0;
  k->clump = nullptr;
  delete[] k->renderInfos;
  k->renderInfos = nullptr;
  k->renderInfoCount = 0;
  for (Vec3& p : k->basePose) p = Vec3{0, 0, 0};
  k->boneCount = 0;
  k->scale = 1.0f;
  k->stanceSlot = -1;
  k->pitchingIndex = -1;
  k->slot = -1;
  k->team = -1;
  k->hold = 0;
  k->inactive = 0;
  // Points into this object's own basePose, so a bytewise copy of the character would still refer
  // to the original.
  k->keyCharacter = CompressedKeyCharacter{k->basePose, 0};
  k->controls.owner = k;
  KinControls::Clear(&k->controls);
  AnimSkel::Release(&k->skel);
  k->skel = AnimSkel();
}

namespace {
// A character already in the table keeps its index and counts as a success, which lets Init run
// repeatedly on the same object.
bool Register(Kinematics* k) {
  for (int i = 0; i < Kinematics::count; ++i) {
    if (Kinematics::table[i] == k) {
      k->characterNumber = i;
      return true;
    }
  }
  if (Kinematics::count >= Kinematics::kTableMax) {
    std::printf("Kinematics::Init() - more than %d characters; this one is not registered\n", Kinematics::kTableMax);
    return false;
  }
  k->characterNumber = Kinematics::count;
  Kinematics::table[Kinematics::count++] = k;
  return true;
}
}  // namespace

// Prepares a character without a model: identity bones and a table entry. It does not set magic,
// so a newly constructed character set up this way would halt in Update.
int Kinematics::Init(int teamArg, int slotArg) {
  AnimSkel::Release(&skel);
  skel = AnimSkel();
  for (Matrix4& m : skel.bones) Matrix4Identity(&m);
  skel.boneCount = kSkeletonBones;
  team = teamArg;
  slot = slotArg;
  return Register(this) ? 1 : 0;
}

namespace {

// The bone's translation in the model's own pose: the node's frame, once the hierarchy's
// frames are bound.
Vec3 ModelTranslation(const RpHAnimHierarchyObj* h, int node) {
  const Frame* f = h && node < h->numNodes && h->nodes ? h->nodes[node].frame : nullptr;
  return f ? Vec3{f->modelling.pos.x, f->modelling.pos.y, f->modelling.pos.z} : Vec3{0, 0, 0};
}

}  // namespace

int Kinematics::Init(Kinematics* k, RpClumpObj* clump, int lineupPosition, int firstTeam, float scaleArg) {
  MY_ASSERT(k != nullptr && clump != nullptr);
  // Checked before Reset, so a character refused because the table is full keeps its former state.
  if (Kinematics::count >= kTableMax) {
    bool known = false;
    for (int i = 0; i < count; ++i) known = known || table[i] == k;
    if (!known) {
      std::printf("Kinematics::Init() - more than %d characters; this one is not registered\n", kTableMax);
      return 0;
    }
  }
  Reset(k);
  k->scale = scaleArg;
  k->slot = lineupPosition;
  k->team = firstTeam;
  k->clump = clump;
  k->magic = kMagic;
  // One render info per atomic: each skinned atomic is bound to the model's hierarchy.
  const int atomics = RpClumpAtomicCount(clump);
  MY_ASSERT(atomics > 0);
  // From the program heap, not the engine's: the static bodies free their records when the
  // program ends, after the engine has gone.
  k->renderInfos = new RenderInfo[size_t(atomics)];
  struct Visit {
    Kinematics* k;
    int capacity;
    static RpAtomicObj* One(RpAtomicObj* atomic, void* data) {
      auto* v = static_cast<Visit*>(data);
      MY_ASSERT(v->k->renderInfos != nullptr && v->k->renderInfoCount < v->capacity);
      RenderInfo::Init(&v->k->renderInfos[v->k->renderInfoCount++], atomic, v->k->clump);
      return atomic;
    }
  } visit{k, atomics};
  RpClumpVisitAtomics(clump, Visit::One, &visit);
  const RenderInfo* skinned = nullptr;
  for (int i = 0; i < k->renderInfoCount && !skinned; ++i)
    if (k->renderInfos[i].skin) skinned = &k->renderInfos[i];
  MY_ASSERT(skinned != nullptr);
  // The base pose, read by the compressed keys as soon as a clip plays: the loaded
  // database's, else clip 0's first keys; a model played without any clip stands in its
  // own pose.
  k->boneCount = RpSkinBoneCountGet(skinned->skin);
  MY_ASSERT(k->boneCount > 0 && k->boneCount <= kSkeletonBones);
  if (AnimMan::g_BasePose) {
    // The copy below takes its length from the model, so the loaded pose has to hold the same
    // number of bones.
    MY_ASSERT(AnimMan::g_BasePoseCount == k->boneCount);
    std::memcpy(k->basePose, AnimMan::g_BasePose, sizeof(Vec3) * size_t(k->boneCount));
  } else if (AnimMan::g_NumAnims[0] > 0 && AnimMan::g_Anims[0][0].anim &&
             AnimMan::g_Anims[0][0].anim->scheme->typeId == rpHANIMSTDKEYTYPEID) {
    AnimWrap::CopyBaseTranslations(&AnimMan::g_Anims[0][0], k->basePose, k->boneCount);
  } else {
    for (int b = 0; b < k->boneCount; ++b) k->basePose[b] = ModelTranslation(skinned->hierarchy, b);
  }
  k->keyCharacter = CompressedKeyCharacter{k->basePose, k->boneCount};
  // Clips evaluated during the setup read their base translations through this global. It is put
  // back on both ways out, so setting up one character does not disturb another.
  CompressedKeyCharacter* saved = g_CompressedKeyCharacter;
  g_CompressedKeyCharacter = &k->keyCharacter;
  if (!Register(k)) {
    k->magic = 0;
    g_CompressedKeyCharacter = saved;
    return 0;
  }
  AnimSkel::Init(&k->skel, k);
  if (AnimMan::g_NumAnims[0] > 0) AnimSkel::PlayAnimImmediate(&k->skel, 0, 0);
  Replay::MakeScratchChannels(RpSkinAtomicHierarchyGet(k->renderInfos[0].atomic));
  // Has to follow AnimSkel::Init, because it reads the output channel and the scales from the
  // skeleton.
  KinControls::Init(&k->controls, k, k->skel.output);
  // One pass with zero time and an identity placement fills the output matrices and the bones, so
  // they can be read before the first Update.
  Matrix4 identity;
  Matrix4Identity(&identity);
  AnimSkel::SetTransform(&k->skel, &identity);
  AnimSkel::UpdateTransform(&k->skel, 0.0f);
  AnimChannel::Copy(k->skel.output, k->skel.current, 0);
  AnimChannel::MatricesUpdate(k->skel.output);
  for (int b = 0; b < k->boneCount; ++b) AnimSkel::GetBoneMatrix(&k->skel, b);
  g_CompressedKeyCharacter = saved;
  return 1;
}

void Kinematics::Update(Kinematics* k) {
  if (k->magic != kMagic) plat::Halt("Kinematics::Update() - UPDATING UNINITIALIZED KINEMATICS - stopped with while(1)\n");
  // A held or suspended character keeps the bone matrices of its last update.
  if (updatesSuspended || k->hold) return;
  currentCharacter = k;
  // Unlike in Init, the global is not put back; it stays on this character until another one is
  // updated.
  g_CompressedKeyCharacter = &k->keyCharacter;
  AnimSkel::Update(&k->skel);
  KinControls::Update(&k->controls, Dt());
  // The bone matrices the match code reads.
  for (int b = 0; b < k->boneCount; ++b) AnimSkel::GetBoneMatrix(&k->skel, b);
}

// The limit is the full skeleton, not this model's boneCount; an index outside it gives null.
const Matrix4* Kinematics::GetBoneMatrix(int bone) const {
  if (bone < 0 || bone >= kSkeletonBones) return nullptr;
  return skel.GetBoneMatrix(bone);
}

// Forgets the characters without freeing them. The checks on the loader and the key scheme let it
// run again without allocating or registering those twice.
void Kinematics::StaticInit() {
  count = 0;
  std::fill(std::begin(table), std::end(table), nullptr);
  if (!AnimMan::s_loader.base) Allocator::Init(&AnimMan::s_loader, 20480);
  if (!RpHAnimKeySchemeFind(kCompressedKeyTypeId)) CompressedKeyFrameScheme();
  AnimMan::Init();
  Replay::Init();
  EventMan::AnimTagRegistrySet(TagRecordCount, TagRecordGet);
}

void Kinematics::SuspendUpdates() { updatesSuspended = 1; }
void Kinematics::ResumeUpdates() { updatesSuspended = 0; }
// A suspended frame does not reach the replay.
void Kinematics::EndFrame() {
  if (!updatesSuspended) Replay::EndFrame();
}

int Kinematics::LoadAnimBin(const char* path, int database) { return AnimMan::LoadBin(path, database); }
int Kinematics::LoadAnimBinSelective(const char* path, int database, int* list, int n, int stanceFlag) {
  return AnimMan::LoadBinSelective(path, database, list, n, stanceFlag);
}

// Gives each of the n requests an index, -1 until one is set, and an allocator of its own. A
// second call halts, since it would lose the first arrays.
void Kinematics::CreateLoadStanceIndexArrayAndAllocators(int n) {
  if (AnimMan::s_stanceIndex) plat::Halt("Kinematics::CreateLoadStanceIndexArrayAndAllocators() - already allocated\n");
  MY_ASSERT(n > 0);
  AnimMan::s_stanceIndex = static_cast<int*>(RwMemoryFunctionsGet()->alloc(sizeof(int) * size_t(n)));
  AnimMan::s_stanceAllocators = static_cast<Allocator*>(RwMemoryFunctionsGet()->alloc(sizeof(Allocator) * size_t(n)));
  MY_ASSERT(AnimMan::s_stanceIndex && AnimMan::s_stanceAllocators);
  for (int i = 0; i < n; ++i) {
    AnimMan::s_stanceIndex[i] = -1;
    // The engine's allocation is raw memory, so the object has to be constructed in place before
    // Init uses it.
    new (&AnimMan::s_stanceAllocators[i]) Allocator();
    Allocator::Init(&AnimMan::s_stanceAllocators[i], 16384);
  }
  AnimMan::s_stanceCount = n;
}

void Kinematics::CreateLoadPitchingIndexArrayAndAllocators(int n) {
  if (AnimMan::s_pitchingIndex) plat::Halt("Kinematics::CreateLoadPitchingIndexArrayAndAllocators() - already allocated\n");
  MY_ASSERT(n > 0);
  AnimMan::s_pitchingIndex = static_cast<int*>(RwMemoryFunctionsGet()->alloc(sizeof(int) * size_t(n)));
  // Two allocators whatever n is, unlike the stances with one per request.
  AnimMan::s_pitchingAllocators = static_cast<Allocator*>(RwMemoryFunctionsGet()->alloc(sizeof(Allocator) * 2));
  MY_ASSERT(AnimMan::s_pitchingIndex && AnimMan::s_pitchingAllocators);
  for (int i = 0; i < n; ++i) AnimMan::s_pitchingIndex[i] = -1;
  for (int i = 0; i < 2; ++i) {
    new (&AnimMan::s_pitchingAllocators[i]) Allocator();
    Allocator::Init(&AnimMan::s_pitchingAllocators[i], 0x59000);
  }
  AnimMan::s_pitchingCount = n;
}

void Kinematics::SetLoadStanceIndex(int request, int clipIndex) {
  // The store below relies on this check; the getter answers a bad request with -1 instead of
  // halting.
  if (request >= AnimMan::s_stanceCount || request < 0) {
    plat::Halt("Kinematics::SetLoadStanceIndex() - bad stance index %i>=%i\n", request, AnimMan::s_stanceCount);
  }
  AnimMan::s_stanceIndex[request] = clipIndex;
}

void Kinematics::SetLoadPitchingIndex(int request, int clipIndex) {
  if (request >= AnimMan::s_pitchingCount || request < 0) {
    plat::Halt("Kinematics::SetLoadPitchingIndex() - bad stance index %i>=%i\n", request, AnimMan::s_pitchingCount);
  }
  AnimMan::s_pitchingIndex[request] = clipIndex;
}

// -1 means either a request out of range or one that has no clip yet.
int Kinematics::GetLoadStanceIndex(int request) {
  if (request < 0 || request >= AnimMan::s_stanceCount) return -1;
  return AnimMan::s_stanceIndex[request];
}

int Kinematics::StanceLoadCount() { return AnimMan::s_stanceCount; }
int Kinematics::PitchingLoadCount() { return AnimMan::s_pitchingCount; }

void Kinematics::SetBlendSet1(Kinematics* k, int a, int b, int c, int d, int db) {
  AnimSkel::SetBlendSet1(&k->skel, a, b, c, d, db);
}
void Kinematics::SetBlendSet2(Kinematics* k, int a, int b, int c, int d, int db) {
  AnimSkel::SetBlendSet2(&k->skel, a, b, c, d, db);
}
// Reads four entries from the array; swings use the first blend set and bunts the second, so the
// two do not overwrite each other.
void Kinematics::SwingCornersSet(Kinematics* k, const int* a, int db) { SetBlendSet1(k, a[0], a[1], a[2], a[3], db); }
void Kinematics::BuntCornersSet(Kinematics* k, const int* a, int db) { SetBlendSet2(k, a[0], a[1], a[2], a[3], db); }

namespace {
// The -1 values remain wherever PredictTag writes nothing, so a caller can tell a missing tag from
// one at time 0.
TagPrediction Empty() {
  TagPrediction p{};
  p.bodyPoint = -1;
  p.tagTime = p.tagTime2 = -1.0f;
  return p;
}
}  // namespace

TagPrediction Kinematics::PredictAnimTag(int tag, int animId, int database, float blendTime) {
  TagPrediction p = Empty();
  // The last argument is 0 here and 1 in the facing variant, which is also the one that passes a
  // heading.
  AnimMan::PredictTag(&skel, &p, tag, animId, database, 0.0f, blendTime, 0);
  return p;
}

TagPrediction Kinematics::PredictAnimTagFacing(int tag, int animId, int database, float heading, float blendTime) {
  TagPrediction p = Empty();
  AnimMan::PredictTag(&skel, &p, tag, animId, database, heading, blendTime, 1);
  return p;
}

TagPrediction* Kinematics::PredictAnimTag(TagPrediction* out, Kinematics* k, int tag, int animId, int database,
                                          float blendTime) {
  *out = k->PredictAnimTag(tag, animId, database, blendTime);
  return out;
}

TagPrediction* Kinematics::PredictAnimTagFacing(TagPrediction* out, Kinematics* k, int tag, int animId, int database,
                                                float heading, float blendTime) {
  *out = k->PredictAnimTagFacing(tag, animId, database, heading, blendTime);
  return out;
}

// Empties the table without touching the characters; they have to be initialised again to be
// registered.
void Kinematics::TableReset() {
  count = 0;
  std::fill(std::begin(table), std::end(table), nullptr);
}
