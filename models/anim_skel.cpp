// Skeleton play-back: starting clips, blending from one to the next, locomotion and
// speed blends, time, tags.
#include "models/anim_skel.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/data.h"
#include "models/kinematics.h"
#include "models/replay.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/plugin/skin/rpskin.h"

// Plays clips on a skeleton and blends between them. Update chooses one path from the state flags
// and blend weight: a transition, the speed blend, locomotion or a plain clip. The pose left in
// `current` is copied to `output`, placed by UpdateTransform, turned into node matrices and then
// corrected by ApplyAlignments. The functions that start a clip or blend keep the visible pose as
// the outgoing side, so the step functions can fade from it. Init must run before any of them, and
// Release gives back the channels and trees it made.
float AnimTimeStep = 0.016f;
float AnimTimeScale = 1.0f;

namespace {

constexpr uint32_t kModes = SKEL_MODES;
constexpr uint32_t kClearOnStart = 0x7FE | SKEL_NO_LOOP;  // 0x2 to 0x400 and 0x80000

float Dt() { return AnimTimeStep * AnimTimeScale; }

int ClampId(int id, int database) {
  // An id that cannot be checked is passed through unchanged. Otherwise it is brought into the
  // database: with 30 clips, 43 becomes 29.
  if (!AnimMan::g_Ready || database < 0 || database >= AM_MAX_DATABASES) return id;
  const int n = AnimMan::g_NumAnims[database];
  if (n <= 0) return 0;
  return std::clamp(id, 0, n - 1);
}

// One missing clip refuses the whole list, so a tree is not built over an absent clip. The
// database number is checked before it is used as an index.
bool DatabaseHolds(const int* ids, const int* dbs, int n) {
  for (int i = 0; i < n; ++i) {
    if (dbs[i] < 0 || dbs[i] >= AM_MAX_DATABASES || ids[i] < 0 || ids[i] >= AnimMan::g_NumAnims[dbs[i]]) return false;
    if (!AnimMan::g_Anims[dbs[i]][ids[i]].anim) return false;
  }
  return true;
}

void FillTags(AnimSkel* s, int id, int database) {
  // Cleared before the lookup, so a clip without file info does not inherit the last clip's tags.
  std::fill(std::begin(s->pendingTags), std::end(s->pendingTags), nullptr);
  std::fill(std::begin(s->passedTags), std::end(s->passedTags), nullptr);
  FileInfo* info = AnimMan::GetFileInfo(id, database);
  if (!info) return;
  // The last slot stays null and tags beyond it are dropped. The slots point into the file's own
  // tag table, which has to stay loaded while they are in use.
  const int n = std::clamp(int(info->tagCount), 0, kSkelTags - 1);
  AnimTag* tags = info->Tags();
  for (int i = 0; i < n; ++i) s->pendingTags[i] = &tags[i];
}

// The clip's options: looping or holding at its end, and the height from the root bone
// (the previous clip's choice is kept for the blend).
void ApplyFileOptions(AnimSkel* s, const FileInfo* info) {
  // The old root-height choice must be saved before the new one overwrites the same flag below.
  // UpdateTransform fades between the two during the blend.
  auto set = [s](uint32_t bit, bool on) { s->stateFlags = on ? (s->stateFlags | bit) : (s->stateFlags & ~bit); };
  set(SKEL_NO_LOOP, !(info->flags & kAnimOptLoop));
  set(SKEL_ROOT_HEIGHT_OLD, (s->stateFlags & SKEL_ROOT_HEIGHT) != 0);
  set(SKEL_ROOT_HEIGHT, (info->flags & kAnimOptRootHeight) != 0);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float u) {
  return Vec3{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

}  // namespace

// The channels are cleared, not created, so HasChannels-dependent code treats a fresh skeleton as
// one without a model until Init.
AnimSkel::AnimSkel() {
  owner = nullptr;
  for (AnimChannel& c : channels) AnimChannel::Clear(&c);
  outgoing = incoming = mix = current = output = nullptr;
  currentNode = nullptr;
  stateFlags = 0;
  blendTime = blendElapsed = 0.0f;
  rootVelocity = prevRootVelocity = targetRootVelocity = Vec3{0, 0, 0};
  heading = tiltX = tiltZ = 0.0f;
  // A negative stop time means no stop is set.
  stopTime = -1.0f;
  animId = database = 0;
  Matrix4Identity(&headingMatrix);
  Matrix4Identity(&orientation);
  Matrix4Identity(&headingInverse);
  Matrix4Identity(&worldToLocal);
  startPosition = attachTarget = Vec4{0, 0, 0, 0};
  attachBone = 0;
  turnOffset = 0.0f;
  facingDirection = Vec3{0, 0, 0};
  AnimBlendSet::Init(&blendSet1);
  AnimBlendSet::Init(&blendSet2);
  direction = speed = 0.0f;
  blendSetTime = 1.0f;
  playRate = 1.0f;
  verticalScale = horizontalScale = 1.0f;
  runSpeed = -1.0f;
  runPlayRate = 1.0f;
  speedBlend = nullptr;
  blendWeight = 0.0f;
  speedBlendBase = 1;
  speedBlendDatabase = 0;
  blendSet1Base = 17;
  blendSet2Base = 40;
  blendSetDatabase = 0;
  recordEvents = 1;
  wallContact = 0;
  for (AiLine& l : aiLines) l = AiLine{0, nullptr, 0};
  aiLineCount = 0;
  for (Matrix4& m : bones) Matrix4Identity(&m);
  boneCount = kSkeletonBones;
  std::fill(std::begin(pendingTags), std::end(pendingTags), nullptr);
  std::fill(std::begin(passedTags), std::end(passedTags), nullptr);
  // Negative means no play time is waiting; StepBlendSet resets it to this after using one.
  pendingPlayTime = -1.0f;
  arrived = 0;
  position = Vec3{0, 0, 0};
  facing = Vec3{0, 0, 1};
}

// These are globals shared by the characters, so the entry points here set them before touching a
// channel. Without that, channel work could run under the previous character's number and base
// pose.
void AnimSkel::SetEventContext(AnimSkel* s) {
  Replay::s_contextCharacter = s->owner ? s->owner->characterNumber : 0;
  Replay::s_contextChannels = s->channels;
  Replay::s_contextRecord = s->recordEvents;
  // The compressed keys read this character's base pose.
  if (s->owner) g_CompressedKeyCharacter = &s->owner->keyCharacter;
}

void AnimSkel::ClearCallbacks(AnimSkel* s) {
  for (AnimChannel& c : s->channels) {
    if (!c.hierarchy) continue;
    // The callback goes but its time is kept. Channels that were never created are skipped.
    RpHAnimTimeCallbackSet(c.hierarchy, nullptr, nullptr, c.hierarchy->timeCallbackTime);
    RpHAnimLoopCallbackSet(c.hierarchy, nullptr, nullptr);
  }
}

void AnimSkel::Init(AnimSkel* s, Kinematics* owner) {
  MY_ASSERT(owner != nullptr && owner->renderInfos != nullptr && owner->renderInfoCount > 0);
  bool skinned = false;
  for (int i = 0; i < owner->renderInfoCount; ++i) skinned = skinned || owner->renderInfos[i].skin != nullptr;
  MY_ASSERT(skinned);
  // The hierarchy comes from the first render info, while the check above accepts a skin on any of
  // them.
  const RpHAnimHierarchyObj* model = RpSkinAtomicHierarchyGet(owner->renderInfos[0].atomic);
  MY_ASSERT(model != nullptr);
  // Must come before the reset below, which would otherwise overwrite the pointers to what an
  // earlier Init allocated. The skeleton therefore has to be constructed before its first Init.
  Release(s);
  *s = AnimSkel();
  s->owner = owner;
  for (int i = 0; i < kSkelChannels; ++i) AnimChannel::Create(&s->channels[i], model, i);
  // Channels 2 and 3 take turns as outgoing and incoming, 1 holds the blended pose, 0 the finished
  // output, and those from 4 on serve the blend trees.
  s->outgoing = &s->channels[2];
  s->incoming = &s->channels[3];
  s->mix = &s->channels[1];
  s->current = &s->channels[2];
  s->output = &s->channels[0];
  const int b = 17;
  {
    int ids[12] = {b + 4, b, b + 6, b + 2, b, b + 1, b + 2, b + 3, b + 1, b + 5, b + 3, b + 7};
    int dbs[12] = {};
    for (int& id : ids) id = ClampId(id, 0);
    // Clips that are not loaded leave the set unbuilt, and Init carries on without it.
    if (DatabaseHolds(ids, dbs, 12)) AnimBlendSet::Build(&s->blendSet1, &s->channels[4], ids, dbs, 0);
  }
  SetBlendSet2(s, 40, 41, 42, 43, 0);
  s->blendSetDatabase = 0;
  // Taken from the engine's allocator, so Release has to return it through the same function
  // table.
  s->speedBlend = static_cast<AnimSpeedBlend*>(RwMemoryFunctionsGet()->alloc(sizeof(AnimSpeedBlend)));
  MY_ASSERT(s->speedBlend != nullptr);
  AnimSpeedBlend::Init(s->speedBlend);
  int ids[4] = {ClampId(0, 0), ClampId(1, 0), ClampId(2, 0), ClampId(3, 0)};
  int dbs[4] = {0, 0, 0, 0};
  // If these clips are missing the trees stay empty; Update tests treeA.left before it steps them.
  if (DatabaseHolds(ids, dbs, 4)) AnimSpeedBlend::Build(s->speedBlend, &s->channels[4], ids, dbs, 0.125f);
  s->stateFlags |= SKEL_GROUND;
  // Copies the line records, so a character advances its own current index while the points
  // themselves stay shared.
  for (int i = 0; i < 3; ++i) s->aiLines[i] = AnimMan::g_AiLines[i];
  s->aiLineCount = 3;
}

void AnimSkel::Release(AnimSkel* s) {
  for (AnimChannel& c : s->channels) AnimChannel::Destroy(&c);
  AnimBlendSet::Free(&s->blendSet1);
  AnimBlendSet::Free(&s->blendSet2);
  if (s->speedBlend) {
    AnimBlendNode::FreeChildren(&s->speedBlend->treeA);
    AnimBlendNode::FreeChildren(&s->speedBlend->treeB);
    RwMemoryFunctionsGet()->free(s->speedBlend);
    // Nulled so that a second Release, or the one at the start of Init, does not free it again.
    s->speedBlend = nullptr;
  }
}

void AnimSkel::SetBlendSet1(AnimSkel* s, int a, int b, int c, int d, int db) {
  // The four clips are repeated to fill all three groups of four that the set is built from.
  int ids[12] = {a, b, c, d, a, b, c, d, a, b, c, d};
  int dbs[12];
  for (int i = 0; i < 12; ++i) {
    dbs[i] = db;
    ids[i] = ClampId(ids[i], db);
  }
  s->blendSetDatabase = db;
  // When a clip or the channels are missing, the set built earlier stays in use, although
  // blendSetDatabase has already changed.
  if (DatabaseHolds(ids, dbs, 12) && s->channels[4].hierarchy) AnimBlendSet::Build(&s->blendSet1, &s->channels[4], ids, dbs, 0);
}

void AnimSkel::SetBlendSet2(AnimSkel* s, int a, int b, int c, int d, int db) {
  int ids[4] = {a, b, c, d};
  int dbs[4] = {db, db, db, db};
  for (int& id : ids) id = ClampId(id, db);
  s->blendSetDatabase = db;
  if (DatabaseHolds(ids, dbs, 4) && s->channels[4].hierarchy) AnimBlendSet::Build(&s->blendSet2, &s->channels[4], ids, dbs, 1);
}

void AnimSkel::SwapChannels(AnimSkel* s) {
  // The channel now playing becomes the outgoing side and the other is free for the next clip. If
  // `current` is the mix channel, neither test matches and the roles stay; callers then copy the
  // mixed pose into the outgoing channel themselves.
  if (s->current == &s->channels[2]) {
    s->outgoing = &s->channels[2];
    s->incoming = &s->channels[3];
  } else if (s->current == &s->channels[3]) {
    s->outgoing = &s->channels[3];
    s->incoming = &s->channels[2];
  }
  s->mix = &s->channels[1];
}

// ---- Starting clips ----

const Vec3* AnimMan::PlayAnim(AnimSkel* s, int id, int database, float blend) {
  MY_ASSERT(s != nullptr && s->owner != nullptr);
  // Checked first, because the id test below indexes the clip count by database.
  if (database >= AM_MAX_DATABASES || database < 0) {
    std::printf("AnimMan::PlayAnim() - dbID %i out of range. max %i\n", database, AM_MAX_DATABASES);
    return nullptr;
  }
  if (id < 0 || id >= g_NumAnims[database]) {
    std::printf("AnimMan::PlayAnim() - animID %i out of range. max AnimMan::g_NumAnims[%i] of %i\n", id, database,
                g_NumAnims[database]);
    return nullptr;
  }
  FileInfo* info = GetFileInfo(id, database);
  // Looked up before `current` is redirected; its exit option is needed near the end.
  FileInfo* previous = nullptr;
  if (s->current && s->current->hierarchy && s->current->hierarchy->currentAnim) {
    previous = GetFileInfo(s->current->animation, s->current->database);
  }
  FillTags(s, id, database);
  AnimSkel::SetEventContext(s);
  // A negative blend asks for the clip's own blend-in time, or 0.25 without file info.
  s->blendTime = blend >= 0.0f ? blend : (info ? info->blendIn : 0.25f);
  s->blendElapsed = 0.0f;
  AnimSkel::ClearCallbacks(s);
  s->stateFlags &= ~SKEL_STARTED;
  // Clips 3 and 4 of database 0 follow the rate set by SetRunSpeed; others play at normal rate.
  s->playRate = (database == 0 && (id == 3 || id == 4)) ? s->runPlayRate : 1.0f;
  s->blendWeight = 0.0f;
  s->stopTime = -1.0f;
  s->stateFlags &= ~SKEL_HOLD;
  if (s->stateFlags & kModes) {
    if (!s->outgoing || !s->incoming || !s->mix) return nullptr;
    // A blend is being interrupted, so there is no single clip to keep running underneath: the
    // mixed pose is frozen as the outgoing side.
    s->stateFlags = (s->stateFlags & ~kClearOnStart) | SKEL_TRANSITION | SKEL_FREEZE_OUTGOING;
    if (!AnimChannel::PlayAnim(s->incoming, id, database)) return nullptr;
    // The mix channel still holds the pose last shown, as the new clip was started on the incoming
    // channel.
    AnimChannel::Copy(s->outgoing, s->mix, 0);
    s->current = s->mix;
  } else {
    s->stateFlags &= ~(0x700u | SKEL_NO_LOOP);
    if (info && (info->flags & kAnimOptHoldFirstPose)) s->stateFlags |= SKEL_HOLD_INCOMING;
    if (info && (info->flags & kAnimOptFreezeOutgoing)) s->stateFlags |= SKEL_FREEZE_OUTGOING;
    s->stateFlags |= SKEL_TRANSITION;
    AnimSkel::SwapChannels(s);
    if (!s->outgoing || !s->incoming || !s->mix) return nullptr;
    if (!AnimChannel::PlayAnim(s->incoming, id, database)) return nullptr;
    // Seeds the mix with the outgoing pose, so the picture does not change before the first
    // transition step.
    if (!AnimChannel::Copy(s->mix, s->outgoing, 0)) return nullptr;
    s->current = s->mix;
  }
  if (info) ApplyFileOptions(s, info);
  if (s->stateFlags & SKEL_NO_LOOP) {
    const AnimWrap* slot = GetAnimSlot(id, database);
    MY_ASSERT(slot->anim != nullptr);
    // The blend must finish before a non-looping clip does. A 0.3 clip with a 0.25 blend gets
    // 0.2334, and one of 0.05 gets 0, not a negative time.
    const float cap = slot->anim->duration - 0.0666f;
    s->blendTime = cap < s->blendTime ? std::max(cap, 0.0f) : std::max(s->blendTime, 0.0f);
  }
  // The output channel still holds the previous clip's pose here, which is what the alignment
  // measures.
  if (previous && (previous->flags & kAnimOptAlignOnExit)) AnimSkel::AlignToTarget(s);
  s->animId = id;
  s->database = database;
  // The velocity of this moment is the start of the fade, even if it is itself halfway through an
  // earlier one.
  s->prevRootVelocity = s->rootVelocity;
  s->targetRootVelocity = g_RootVelocity[database][id];
  return &g_RootVelocity[database][id];
}

AnimChannel* AnimSkel::PlayAnimImmediate(AnimSkel* s, int id, int database) {
  MY_ASSERT(s != nullptr && s->owner != nullptr);
  if (database < 0 || database >= AM_MAX_DATABASES || id < 0 || id >= AnimMan::g_NumAnims[database]) return nullptr;
  // Replaces the pose without a blend: the clip starts on the outgoing channel, which becomes
  // current, and its root velocity applies at once. Null is returned when the ids are out of range
  // or the clip cannot start.
  FillTags(s, id, database);
  SetEventContext(s);
  s->blendTime = s->blendElapsed = 0.0f;
  ClearCallbacks(s);
  s->stateFlags &= ~SKEL_STARTED;
  s->playRate = (database == 0 && (id == 3 || id == 4)) ? s->runPlayRate : 1.0f;
  s->blendWeight = 0.0f;
  s->stateFlags &= ~SKEL_HOLD;
  s->stopTime = -1.0f;
  SwapChannels(s);
  MY_ASSERT(s->outgoing != nullptr);
  s->stateFlags &= ~kClearOnStart;
  if (!AnimMan::GetAnimSlot(id, database)->anim || !AnimChannel::PlayAnim(s->outgoing, id, database)) return nullptr;
  if (FileInfo* info = AnimMan::GetFileInfo(id, database)) ApplyFileOptions(s, info);
  s->animId = id;
  s->database = database;
  s->current = s->outgoing;
  s->rootVelocity = AnimMan::g_RootVelocity[database][id];
  return s->current;
}

int AnimSkel::BeginTransition(AnimSkel* s, int useSet2, float dir, float spd) {
  MY_ASSERT(s != nullptr && s->owner != nullptr);
  const uint32_t busy = s->stateFlags & (SKEL_TRANSITION | SKEL_SPEED_BLEND | SKEL_LOCOMOTION);
  // Refuses while another blend runs and returns its flags, so a nonzero result means that nothing
  // was started.
  if (busy) return int(busy);
  ClearCallbacks(s);
  s->stateFlags &= ~(SKEL_HOLD | SKEL_STARTED);
  s->playRate = 1.0f;
  s->stopTime = -1.0f;
  SetEventContext(s);
  s->direction = dir;
  s->speed = spd;
  s->stateFlags &= ~kClearOnStart;
  s->stateFlags |= SKEL_LOCOMOTION | SKEL_LOCOMOTION_IN | SKEL_FREEZE_OUTGOING | SKEL_NO_LOOP;
  if (useSet2) s->stateFlags |= SKEL_LOCOMOTION_SET2;
  s->blendTime = 0.1f;
  s->blendElapsed = 0.0f;
  s->blendSetTime = 0.0f;
  SwapChannels(s);
  // If `current` is already the outgoing channel the pose is in place; otherwise it is copied
  // there before `current` moves to the mix.
  if (s->current != s->outgoing) AnimChannel::Copy(s->outgoing, s->current, 0);
  // No single clip is playing now, which -1 records in both fields.
  s->animId = s->database = -1;
  s->prevRootVelocity = s->rootVelocity;
  AnimBlendSet::Start(useSet2 ? &s->blendSet2 : &s->blendSet1, dir);
  s->current = s->mix;
  // A zero step chooses the node and poses it for this direction and speed without advancing time.
  return StepBlendSet(s, dir, spd, 0.0f);
}

void AnimSkel::FreezePose(AnimSkel* s) {
  // Enters the speed blend with the visible pose held still as the outgoing side. StepWeighted
  // fades from it over the 0.18 set below.
  s->stateFlags = (s->stateFlags & ~kClearOnStart) | SKEL_SPEED_BLEND | SKEL_SPEED_BLEND_IN | SKEL_FREEZE_OUTGOING;
  SetEventContext(s);
  s->blendTime = 0.18f;
  s->blendElapsed = 0.0f;
  ClearCallbacks(s);
  SwapChannels(s);
  if (s->current != s->outgoing) AnimChannel::Copy(s->outgoing, s->current, 0);
  s->animId = s->database = -1;
  s->prevRootVelocity = s->rootVelocity;
  s->current = s->mix;
}

bool AnimSkel::EndTransition(AnimSkel* s) {
  if (!(s->stateFlags & SKEL_TRANSITION)) return false;
  // The next SwapChannels sees this channel as current and so makes it the outgoing one.
  s->current = s->incoming;
  s->stateFlags &= ~(SKEL_TRANSITION | SKEL_FREEZE_OUTGOING | SKEL_HOLD_INCOMING | SKEL_HOLD);
  s->blendTime = s->blendElapsed = 0.0f;
  // Lands exactly on the target, whatever fraction the last step reached.
  s->rootVelocity = s->targetRootVelocity;
  return true;
}

void AnimSkel::SetBlendWeight(AnimSkel* s, float w) {
  s->blendWeight = w;
  // The flag covers one Update, which decays the weight when it is absent. A weight meant to last
  // has to be set every frame.
  s->stateFlags |= SKEL_BLEND_WEIGHT_SET;
}

void AnimSkel::ApproachBlendWeight(AnimSkel* s, float target, float rate) {
  // The rate is per second and the result stops at the target. From 0.5 toward 0.6 at rate 2.0, a
  // 0.016 step gives 0.532.
  const float step = rate * Dt();
  if (s->blendWeight < target) {
    s->blendWeight = std::min(target, s->blendWeight + step);
  } else {
    s->blendWeight = std::max(target, s->blendWeight - step);
  }
  s->stateFlags |= SKEL_BLEND_WEIGHT_SET;
}

float AnimSkel::SetRunSpeed(AnimSkel* s, float mph) {
  // Miles per hour to feet per second: 15 becomes 22.
  const float fps = mph * 1.4666667f;
  Vec3 v = AnimMan::g_NumAnims[0] > 3 ? AnimMan::g_RootVelocity[0][3] : Vec3{0, 0, 0};
  // Includes the horizontal scale because UpdateTransform applies it to the motion as well. If the
  // clip covers 20 per second, a wanted 22 gives a play rate of 1.1.
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * s->horizontalScale;
  if (len > 0.0f) {
    s->runSpeed = fps;
    s->runPlayRate = fps / len;
  } else {
    s->runPlayRate = 1.0f;
  }
  // Mask 4 asks about the incoming side during a transition, so a run clip still fading in takes
  // the new rate at once.
  const bool running = IsPlayingAnim(s, 3, 0, 4) || IsPlayingAnim(s, 4, 0, 4);
  s->playRate = running ? s->runPlayRate : 1.0f;
  return s->playRate;
}

void AnimSkel::ResetRunSpeed(AnimSkel* s) {
  s->runPlayRate = 1.0f;
  s->runSpeed = -1.0f;
  s->playRate = 1.0f;
}

namespace {
bool ChannelPlays(const AnimChannel* c, const RpHAnimAnimationObj* anim) {
  // Compares the clip objects themselves; a missing clip matches nothing, even on a channel that
  // has none.
  return c && c->hierarchy && anim && c->hierarchy->currentAnim == anim;
}
}  // namespace

bool AnimSkel::IsPlayingAnim(const AnimSkel* s, int id, int db, int mask) {
  if (db < 0 || db >= AM_MAX_DATABASES || id < 0 || id >= AnimMan::g_NumAnims[db] || !s->current) return false;
  const RpHAnimAnimationObj* anim = AnimMan::g_Anims[db][id].anim;
  const uint32_t f = s->stateFlags;
  // A frozen outgoing channel shows a still pose, so it does not count as playing.
  const bool outgoingLive = !(f & SKEL_FREEZE_OUTGOING);
  // The mask picks the side of a blend: 2 for outgoing, 4 for incoming, and either 4 or 8 for
  // clips inside the current tree.
  const bool tree = (mask & 0xC) && s->currentNode && AnimBlendNode::Contains(s->currentNode, id, db);
  if (f & SKEL_TRANSITION) {
    if ((mask & 2) && outgoingLive && ChannelPlays(s->outgoing, anim)) return true;
    return (mask & 4) && ChannelPlays(s->incoming, anim);
  }
  if (f & SKEL_SPEED_BLEND) {
    if (f & SKEL_SPEED_BLEND_IN) {
      if ((mask & 2) && outgoingLive && ChannelPlays(s->outgoing, anim)) return true;
      return tree;
    }
    // At weight 0 the incoming channel is asked instead of the tree.
    if (s->blendWeight == 0.0f) return (mask & 0xC) && ChannelPlays(s->incoming, anim);
    return tree;
  }
  if (f & SKEL_LOCOMOTION) {
    if (s->currentNode) return tree;
    return (f & SKEL_LOCOMOTION_IN) && (mask & 2) && outgoingLive && ChannelPlays(s->outgoing, anim);
  }
  // With a single clip there are no sides to choose from, so the mask is not looked at.
  return ChannelPlays(s->current, anim);
}

float AnimSkel::GetAnimTime(const AnimSkel* s) {
  if (!s->current) return 0.0f;
  if (s->stateFlags & SKEL_TRANSITION) return AnimChannel::Time(s->incoming);
  // A tree plays several clips at once and has no one time; -1 tells the caller so, while 0 is
  // returned without a current channel.
  if (s->stateFlags & (SKEL_SPEED_BLEND | SKEL_LOCOMOTION)) return -1.0f;
  return AnimChannel::Time(s->current);
}

float AnimSkel::GetAnimDuration(const AnimSkel* s) {
  if (!s->current) return 0.0f;
  // A transition reports the clip being faded in, matching GetAnimTime, so the two can be
  // compared.
  if (s->stateFlags & SKEL_TRANSITION) return AnimChannel::Duration(s->incoming);
  if (s->stateFlags & (SKEL_SPEED_BLEND | SKEL_LOCOMOTION)) return -1.0f;
  return AnimChannel::Duration(s->current);
}

bool AnimSkel::GetCurrentAnimId(const AnimSkel* s, int* id, int* db) {
  const AnimChannel* c = nullptr;
  const uint32_t f = s->stateFlags;
  if (f & SKEL_TRANSITION) {
    c = s->incoming;
  } else if (f & SKEL_SPEED_BLEND) {
    if (s->blendWeight == 0.0f) {
      c = s->incoming;
    } else if (s->currentNode) {
      // The tree's first leaf stands for the whole blend.
      const AnimBlendNode* leaf = AnimBlendNode::FirstLeaf(s->currentNode);
      *id = leaf->animation;
      *db = leaf->database;
      return true;
    }
  } else if (f & SKEL_LOCOMOTION) {
    if (!s->currentNode) return false;
    const AnimBlendNode* leaf = AnimBlendNode::FirstLeaf(s->currentNode);
    *id = leaf->animation;
    *db = leaf->database;
    return true;
  } else {
    c = s->current;
  }
  // On failure the caller's id and database are left as they were.
  if (!c || !c->hierarchy || !c->hierarchy->currentAnim) return false;
  *id = c->animation;
  *db = c->database;
  return true;
}

void AnimSkel::SetPlayTime(AnimSkel* s, float time) {
  const uint32_t f = s->stateFlags;
  // Once locomotion has faded in, the time is stored for StepBlendSet to apply to the whole set.
  // During that fade, or in a speed blend, the request is dropped.
  if ((f & SKEL_LOCOMOTION) && !(f & SKEL_LOCOMOTION_IN)) {
    s->pendingPlayTime = time;
  } else if (!(f & kModes)) {
    if (s->current && s->current->hierarchy) {
      AnimChannel::SetCurrentTime(s->current, time);
      s->stateFlags |= SKEL_MOVED;
    }
  } else if (f & SKEL_TRANSITION) {
    // The incoming clip is moved; the outgoing one keeps its place.
    if (s->incoming && s->incoming->hierarchy) AnimChannel::SetCurrentTime(s->incoming, time);
  }
}

void AnimSkel::LoadAnimTags(AnimSkel* s, int id, int database) { FillTags(s, id, database); }

void AnimSkel::EnsureChannelAnim(AnimSkel*, AnimChannel* c, int id, int database) {
  // Starting the same clip again would send it back to its beginning on each frame. The clip
  // object is compared as well, in case the table now holds another under the same id. Both ids
  // must be in range.
  if (c->animation == id && c->database == database && c->hierarchy && c->hierarchy->currentAnim == AnimMan::g_Anims[database][id].anim) {
    return;
  }
  AnimChannel::PlayAnim(c, id, database);
}

// ---- Stepping ----

void AnimSkel::StepTransition(AnimSkel* s, float dt) {
  s->blendElapsed += dt;
  const float step = dt * s->playRate;
  // The extra step lets a frame at full blend be shown first. With blend 0.032 and step 0.016, the
  // updates show 0.5, then 1.0, and the third ends the transition.
  if (s->blendElapsed >= s->blendTime + dt) {
    // The incoming clip still advances on the closing frame, so the motion does not pause there.
    if (!(s->stateFlags & SKEL_HOLD_INCOMING)) AnimChannel::Step(s->incoming, step);
    EndTransition(s);
    s->stateFlags &= ~SKEL_ALIGN_BITS;
    return;
  }
  const float u = s->blendTime > 0.0f ? std::clamp(s->blendElapsed / s->blendTime, 0.0f, 1.0f) : 1.0f;
  if (!(s->stateFlags & SKEL_FREEZE_OUTGOING)) {
    // The outgoing clip stops short of its end rather than running past it while still visible.
    if (AnimChannel::Time(s->outgoing) + step < AnimChannel::Duration(s->outgoing)) AnimChannel::Step(s->outgoing, step);
  }
  if (!(s->stateFlags & SKEL_HOLD_INCOMING)) AnimChannel::Step(s->incoming, step);
  const Vec3& t = s->targetRootVelocity;
  // A frozen pose fading into a standing clip stops at once; blending the velocity would slide a
  // still body over the ground.
  if ((s->stateFlags & SKEL_FREEZE_OUTGOING) && t.x == 0.0f && t.y == 0.0f && t.z == 0.0f) {
    s->rootVelocity = Vec3{0, 0, 0};
  } else {
    s->rootVelocity = Lerp(s->prevRootVelocity, t, u);
  }
  AnimChannel::Blend(s->mix, s->outgoing, s->incoming, u);
}

bool AnimSkel::StepCurrent(AnimSkel* s, float dt) {
  AnimChannel* c = s->current;
  // A held clip returns before the tags are touched, so passedTags keeps what the last step left.
  if (!c || !c->hierarchy || (s->stateFlags & SKEL_HOLD)) return false;
  const float now = AnimChannel::Time(c);
  bool stepped = false;
  if (s->stopTime >= 0.0f && now + dt >= s->stopTime) {
    s->stateFlags |= SKEL_HOLD;
  } else if (c->hierarchy->currentAnim && (s->stateFlags & SKEL_NO_LOOP)) {
    // A step that would reach the end is not taken: the clip holds its last pose short of it.
    if (now + dt * s->playRate >= c->hierarchy->currentAnim->duration) {
      s->stateFlags |= SKEL_HOLD;
    } else {
      AnimChannel::Step(c, dt * s->playRate);
      stepped = true;
    }
  } else {
    AnimChannel::Step(c, dt * s->playRate);
    stepped = true;
  }
  // passedTags lists just the tags crossed in this step. A tag leaves pendingTags when crossed, so
  // a looping clip reports it once until the tags are filled again.
  std::fill(std::begin(s->passedTags), std::end(s->passedTags), nullptr);
  const float t = AnimChannel::Time(c);
  for (int i = 0; i < kSkelTags; ++i) {
    if (s->pendingTags[i] && s->pendingTags[i]->time <= t) {
      s->passedTags[i] = s->pendingTags[i];
      s->pendingTags[i] = nullptr;
    }
  }
  return stepped;
}

int AnimSkel::StepBlendSet(AnimSkel* s, float dir, float spd, float dt) {
  if (s->stateFlags & SKEL_TRANSITION) return 0;
  SetEventContext(s);
  const bool set2 = (s->stateFlags & SKEL_LOCOMOTION_SET2) != 0;
  AnimBlendSet* set = set2 ? &s->blendSet2 : &s->blendSet1;
  // The second set accepts directions from 0 to 1; the first also has a half-unit range on either
  // side.
  dir = set2 ? std::clamp(dir, 0.0f, 1.0f) : std::clamp(dir, -0.5f, 1.5f);
  spd = std::clamp(spd, 0.0f, 1.0f);
  float c = dir;
  if (dir < 0.0f) {
    // Both outer ranges are stretched to run from 0 to 1: -0.25 gives 0.5, and so does 1.25.
    // Directions between 0 and 1 are used as they are.
    c = (dir + 0.5f) / 0.5f;
  } else if (dir > 1.0f) {
    c = (dir - 1.0f) / 0.5f;
  }
  s->currentNode = AnimBlendSet::Select(set, dir);
  if (!s->currentNode) return 0;
  if (s->pendingPlayTime >= 0.0f) {
    // A time requested through SetPlayTime replaces the set's clock once, before this step is
    // added.
    s->blendSetTime = s->pendingPlayTime;
    s->pendingPlayTime = -1.0f;
  }
  if (s->stopTime >= 0.0f && s->blendSetTime + dt >= s->stopTime) s->stateFlags |= SKEL_HOLD;
  if (AnimBlendSet::WillEnd(set, dir, dt)) {
    // The time is not advanced past the end; the set stays where it is.
    s->stateFlags |= SKEL_HOLD | SKEL_TREE_END;
  } else if (!(s->stateFlags & SKEL_HOLD)) {
    s->blendSetTime += dt;
    AnimBlendSet::TimeSet(set, dir, s->blendSetTime);
  }
  const float w[4] = {spd, spd, c, c};
  // Blended even when time is held, so changes of direction and speed still show in the pose.
  AnimBlendNode::Blend(s->currentNode, w);
  return 0;
}

void AnimSkel::StepLocomotion(AnimSkel* s, float dt) {
  StepBlendSet(s, s->direction, s->speed, dt);
  AnimBlendNode* node = s->currentNode;
  if (!node) return;
  if (s->stateFlags & SKEL_LOCOMOTION_IN) {
    s->blendElapsed += dt;
    // The closing frame returns with the mix as last blended; the plain copy below takes over on
    // the next update.
    if (s->blendElapsed >= s->blendTime) {
      s->blendTime = s->blendElapsed = 0.0f;
      s->stateFlags &= ~(SKEL_LOCOMOTION_IN | SKEL_FREEZE_OUTGOING | SKEL_HOLD_INCOMING | SKEL_HOLD | SKEL_ALIGN_BITS);
      return;
    }
    if (!(s->stateFlags & SKEL_FREEZE_OUTGOING)) AnimChannel::Step(s->outgoing, dt * s->playRate);
    // The blend time is above zero here, since the elapsed time is still less than it.
    const float u = s->blendElapsed / s->blendTime;
    s->rootVelocity = Lerp(s->prevRootVelocity, node->rootVelocity, u);
    AnimChannel::Blend(s->mix, s->outgoing, node->channel, u);
    return;
  }
  s->rootVelocity = node->rootVelocity;
  AnimChannel::Copy(s->mix, node->channel, 0);
}

void AnimSkel::StepSpeedBlend(AnimSkel* s, AnimSpeedBlend* r, float spd, float dt) {
  if (s->stateFlags & SKEL_TRANSITION) return;
  // The first fraction runs from 0 at speed 0.3 to 1 at threshold1; with a threshold of 0.6, 0.45
  // gives 0.5. The second becomes positive past threshold2.
  const float u1 = std::clamp((spd - 0.3f) / (r->threshold1 - 0.3f), 0.0f, 1.0f);
  const float u2 = (spd - r->threshold2) / (1.0f - r->threshold2);
  const float f = u2 > 0.0f ? AnimSpeedBlend::RateGet(r, u2) : 1.0f;
  if (!(s->stateFlags & SKEL_SPEED_BLEND)) {
    s->currentNode = &r->treeA;
    FreezePose(s);
    // Both trees start together at time 0, so a later switch between them does not jump to another
    // phase.
    AnimBlendNode::Start(&r->treeA);
    AnimBlendNode::TimeSet(&r->treeA, 0.0f);
    AnimBlendNode::Start(&r->treeB);
    AnimBlendNode::TimeSet(&r->treeB, 0.0f);
    // Show the start pose of the tree chosen by the speed at once.
    const float w[4] = {u1, u1, 0.0f, 0.0f};
    AnimBlendNode::Blend(&r->treeA, w);
    return;
  }
  MY_ASSERT(s->currentNode == &r->treeA || s->currentNode == &r->treeB);
  // The step rate changes with the blend: from ratio21 up to 1 in the lower range, 1 in the
  // middle, then toward ratio23 in the upper.
  float rate;
  if (u1 >= 1.0f && u2 <= 0.0f) {
    rate = 1.0f;
  } else if (u1 < 1.0f) {
    rate = r->ratio21 + (1.0f - r->ratio21) * u1;
  } else {
    rate = 1.0f + (r->ratio23 - 1.0f) * u2;
  }
  const float k = s->runPlayRate * f * dt;
  // The middle step is the reference, and the ratios convert it for the other two clips. The three
  // advance by different times so that they can be mixed in phase.
  const float steps[3] = {k * rate * r->ratio12, k * rate, k * rate * r->ratio32};
  AnimSpeedBlend::Step(r, steps);
  float w[4] = {0, 0, 0, 0};
  if (u1 >= 1.0f && u2 <= 0.0f) {
    s->currentNode = &r->treeA;
    w[0] = 1.0f;
  } else if (u1 < 1.0f) {
    s->currentNode = &r->treeA;
    w[0] = u1;
  } else {
    s->currentNode = &r->treeB;
    w[0] = u2;
  }
  AnimBlendNode::Blend(s->currentNode, w);
  // The steps were stretched by f, so the ground speed takes the same factor; otherwise the feet
  // would slide.
  if (s->currentNode == &r->treeB) {
    Vec3& v = r->treeB.rootVelocity;
    v = Vec3{v.x * f, v.y * f, v.z * f};
  }
}

void AnimSkel::StepWeighted(AnimSkel* s, float dt) {
  AnimSpeedBlend* r = s->speedBlend;
  StepSpeedBlend(s, r, s->blendWeight, dt);
  AnimBlendNode* node = s->currentNode;
  if (!node) return;
  float b;
  if (s->stateFlags & SKEL_SPEED_BLEND_IN) {
    s->blendElapsed += dt;
    // At the end of the fade the tree's pose and velocity are copied straight over, so this frame
    // already shows the full blend.
    if (s->blendElapsed >= s->blendTime) {
      s->blendTime = s->blendElapsed = 0.0f;
      s->stateFlags &= ~(SKEL_SPEED_BLEND_IN | SKEL_FREEZE_OUTGOING | SKEL_HOLD_INCOMING | SKEL_HOLD | SKEL_ALIGN_BITS);
      s->rootVelocity = node->rootVelocity;
      AnimChannel::Copy(s->mix, node->channel, 0);
      return;
    }
    if (!(s->stateFlags & SKEL_FREEZE_OUTGOING)) AnimChannel::Step(s->outgoing, dt * s->playRate);
    b = std::clamp(s->blendElapsed / s->blendTime, 0.0f, 1.0f);
  } else {
    // Above this weight the tree alone makes the pose.
    if (s->blendWeight > r->value) {
      s->rootVelocity = node->rootVelocity;
      AnimChannel::Copy(s->mix, node->channel, 0);
      return;
    }
    // Below it, the outgoing channel plays the blend's base clip and is mixed with the tree. With
    // value 0.2 and weight 0.05 the tree has a quarter share.
    EnsureChannelAnim(s, s->outgoing, r->clip0Animation, r->clip0Database);
    if (!(s->stateFlags & SKEL_FREEZE_OUTGOING)) AnimChannel::Step(s->outgoing, dt * s->playRate);
    b = r->value > 0.0f ? s->blendWeight / r->value : 1.0f;
  }
  s->rootVelocity = Lerp(s->prevRootVelocity, node->rootVelocity, b);
  AnimChannel::Blend(s->mix, s->outgoing, node->channel, b);
}

void AnimSkel::Update(AnimSkel* s) {
  MY_ASSERT(s != nullptr && s->owner != nullptr);
  SetEventContext(s);
  const float dt = Dt();
  // The steps below clear mode flags when a blend ends, so the alignments are decided by the flags
  // from before.
  const uint32_t old = s->stateFlags;
  bool moved = false;
  // A transition goes first: the speed blend and blend-set steps refuse to run while one is
  // active.
  if ((s->stateFlags & SKEL_TRANSITION) && s->outgoing && s->incoming && s->mix) {
    StepTransition(s, dt);
    moved = true;
  } else if (s->blendWeight > 0.0f && s->speedBlend && s->speedBlend->treeA.left && s->outgoing && s->incoming) {
    StepWeighted(s, dt);
    moved = true;
  } else if ((s->stateFlags & SKEL_SPEED_BLEND) && s->blendWeight == 0.0f && s->speedBlend) {
    // The weight has run down to 0 while still in the speed blend, so the base clip is started
    // with a normal transition.
    AnimMan::PlayAnim(s, s->speedBlend->clip0Animation, s->speedBlend->clip0Database, 0.25f);
    moved = true;
  } else if (s->stateFlags & SKEL_LOCOMOTION) {
    StepLocomotion(s, dt);
    moved = true;
  } else if (!(s->stateFlags & SKEL_TREE_END)) {
    moved = StepCurrent(s, dt);
  }
  MY_ASSERT(s->current != nullptr);
  // Mirroring happens in this copy alone. The working channels stay unmirrored, so blends do not
  // mix the two sides.
  AnimChannel::Copy(s->output, s->current, (s->stateFlags & SKEL_MIRRORED) ? 1 : 0);
  // Tilts and the blend weight not held this frame decay toward 0.
  const float decay = 1.8849556f * dt;
  // With a 0.016 step the decay is about 0.0302, the same as one step of Lean.
  if (!(s->stateFlags & SKEL_TILT_X_SET)) s->tiltX = s->tiltX > 0 ? std::max(0.0f, s->tiltX - decay) : std::min(0.0f, s->tiltX + decay);
  if (!(s->stateFlags & SKEL_TILT_Z_SET)) s->tiltZ = s->tiltZ > 0 ? std::max(0.0f, s->tiltZ - decay) : std::min(0.0f, s->tiltZ + decay);
  // Without a setter a full weight takes about 1.1 seconds to run out.
  if (!(s->stateFlags & SKEL_BLEND_WEIGHT_SET)) s->blendWeight = std::max(0.0f, s->blendWeight - 0.9f * dt);
  s->stateFlags &= ~(SKEL_TILT_X_SET | SKEL_TILT_Z_SET | SKEL_BLEND_WEIGHT_SET);
  UpdateTransform(s, dt);
  // The node matrices are world matrices: a turn or a push moves them even when no
  // clip advanced, so they are recomputed every frame.
  (void)moved;
  s->stateFlags &= ~SKEL_MOVED;
  // Needs the frame just set by UpdateTransform, and must precede the alignments, which measure
  // bones from these matrices.
  AnimChannel::MatricesUpdate(s->output);
  if (old & kModes) {
    ApplyAlignments(s, old, dt);
  } else {
    // Outside a blend, leftover alignment requests are dropped so that they cannot act on a later
    // one.
    s->stateFlags &= ~SKEL_ALIGN_BITS;
  }
  // Recorded last, so the replay gets the place and heading after the alignments.
  Replay::RecordCharacter(s->owner->characterNumber, &s->position, s->heading, s->tiltX, s->tiltZ);
}
