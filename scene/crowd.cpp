/*
 * Animates up to twenty figures and draws them, ten in a row, into a texture that GetTexture hands
 * out. A reaction event sets the controller's mood and starts clips on some actors; Update then
 * moves the actors through their clips and their standing up, and an actor whose clip ends asks
 * the controller for another one by mood. RenderActors poses one shared model for each actor in
 * turn from that actor's bone matrices. Load has to come first, as it makes the model, texture
 * camera, clips and actors; LoadSkins follows it, since Load clears actorTexture. The texture
 * stays pinned from RenderActors until Unpin.
 */
#include "scene/crowd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/asset_loading.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/file.h"
#include "core/mem_usage.h"
#include "core/timer.h"
#include "models/anim_animation.h"
#include "scene/model_layer.h"
#include "scene/world.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/rpworld.h"

namespace {

constexpr int32_t kStateTexture = 1, kStateDepthTest = 6, kStateDepthWrite = 8, kStateSourceBlend = 10,
                  kStateDestBlend = 11, kStateVertexAlpha = 12, kStateFog = 14, kStateCull = 20;

// Seconds on the body clip, from frames at 30 a second: risen at frame 41 (1.367), sitting down
// from 42 (1.4) to 80 (2.667). The last is also the length LoadClips gives that clip, so the two
// change together.
constexpr float kStandUpEnd = 41.0f / 30.0f, kSitDownStart = 42.0f / 30.0f, kSitDownEnd = 80.0f / 30.0f;

// The crowd's picks come from a generator of its own (0 to 2^31 - 1, as the run-time
// library's): the library's is shared with the sound, and the crowd moves only in drawn
// frames, so drawing must not take numbers from it.
uint32_t g_crowdRandom = 2463534242u;
// A 32-bit xorshift: the state must never be set to zero, because zero would yield zero for ever.
// The mask drops the top bit so that the result is not negative.
int CrowdRand() {
  uint32_t x = g_crowdRandom;
  x ^= x << 13, x ^= x >> 17, x ^= x << 5;
  g_crowdRandom = x;
  return int(x & 0x7FFFFFFF);
}
// From 0 to 1 with both ends possible: the largest picks round up to 2^31 when they become floats,
// which gives exactly 1.0.
float R() { return float(CrowdRand()) * (1.0f / 2147483648.0f); }

// The clip table: file (null: shares the clip numbered in `same`), type, loop start, loop end
// and length in frames of 30 a second, weight.
struct ClipRow {
  // A sharing row may only name a lower-numbered clip, because LoadClips fills the table in order.
  // The weight does not make a clip likelier to be picked; it scales how long the clip holds or
  // how often it loops.
  const char* file;
  int same;
  int type;
  float loopStart, loopEnd, length, weight;
};
constexpr int L = CrowdClip::kLoop, H = CrowdClip::kHold, O = CrowdClip::kOneshot;
const ClipRow kClipTable[CrowdController::kClips] = {
    {"idle00", -1, H, 25, 26, 50, 5},        {"idle01", -1, H, 24, 175, 200, 5},
    {"idle02", -1, O, 0, 1, 400, 0},         {"idle03", -1, O, 0, 1, 120, 0},
    {"idle04", -1, O, 0, 1, 46, 0},          {"idle05", -1, O, 0, 1, 80, 1},
    {"idle06", -1, O, 0, 1, 85, 1},          {"wave", -1, L, 20, 40, 80, 1},
    {"idle08", -1, L, 20, 43, 90, 0},        {"idle10", -1, H, 0, 10, 24, 4},
    {"idle11", -1, O, 0, 1, 96, 1},          {"idle12", -1, H, 11, 150, 167, 2},
    {"idle13", -1, H, 0, 25, 85, 4},         {"idle14", -1, O, 0, 1, 76, 1},
    {"clap02", -1, L, 7, 30, 45, 5},         {"clap00", -1, L, 14, 30, 50, 5},
    {"handpump", -1, L, 15, 35, 65, 0.3f},   {"clap01", -1, L, 14, 30, 45, 5},
    {nullptr, 14, L, 7, 30, 45, 5},          {"cheer", -1, O, 0, 1, 55, 3},
    {"chicken", -1, O, 0, 1, 75, 2},         {"horay", -1, O, 0, 1, 45, 2},
    {"onehandpump", -1, L, 15, 35, 65, 2},   {"twohandedpump", -1, O, 11, 22, 45, 1},
    {"Crap", -1, O, 0, 1, 45, 0},            {"Fu", -1, O, 0, 1, 55, 2},
    {nullptr, 19, O, 0, 1, 55, 3},           {"idle12", -1, L, 11, 150, 167, 2},
    {"idle07", -1, O, 0, 1, 78, 1},          {nullptr, 19, O, 0, 1, 55, 3},
    {"tomhawk", -1, L, 10, 45, 70, 2},       {"scream", -1, O, 0, 1, 75, 2},
    {"noo", -1, O, 0, 1, 52, 2},             {"noo02", -1, O, 0, 1, 50, 2},
    {"tomhawk", -1, L, 10, 45, 70, 2},       {"da", -1, O, 0, 1, 50, 2},
    {"scream", -1, O, 0, 1, 75, 2},          {"jedi", -1, O, 0, 1, 55, 2},
    {nullptr, 15, L, 14, 30, 50, 2},         {"scream", -1, O, 0, 1, 75, 2},
    {"idle15", -1, O, 0, 1, 120, 1},         {"idle09", -1, O, 0, 1, 105, 1},
};

// Reactions by mood (1-4) and intensity (1-5): actors reacting, of them standing, hold
// seconds, mood seconds.
struct Reaction {
  int n, s;
  float hold, timer;
};
// Reading {15, 7, 6, 8}: fifteen actors start a clip, the first seven of them also stand for 6 to
// 7.5 seconds, and the mood lasts 8. No row may pick more than the 18 actors that kActorOrder
// lists.
const Reaction kReactions[4][5] = {
    {{10, 0, 0, 3}, {13, 0, 1, 4}, {15, 7, 6, 8}, {17, 16, 4.5f, 6.5f}, {18, 18, 16, 17}},
    {{10, 0, 0, 1}, {13, 0, 1, 3}, {15, 5, 3, 4}, {17, 16, 5, 5}, {18, 18, 9, 9}},
    {{10, 0, 0, 1}, {13, 0, 0, 2}, {15, 10, 2, 3}, {17, 16, 2, 3.5f}, {18, 18, 2, 3}},
    {{10, 0, 0, 2}, {13, 5, 1, 3}, {15, 10, 3, 3}, {17, 16, 5, 5}, {18, 18, 9, 9}},
};
// Indexed by mood, with 0 for idling. Start plus size gives the next start (15 + 9 = 24) and the
// last ends at 42, so a clip added to kClipTable shifts these numbers and those in kClipGroups.
const int kGroupStart[5] = {0, 15, 24, 32, 38};
const int kGroupSize[5] = {15, 9, 8, 6, 4};
// Each of the actors 0 to 17 once, shuffled so that neighbours do not react together; actors 18
// and 19 are never picked by a reaction.
const int kActorOrder[18] = {1, 14, 2, 8, 12, 11, 0, 15, 5, 6, 17, 9, 13, 7, 4, 10, 3, 16};

// The user word carries the controller's address. A payload must hold at least three 32-bit words,
// of which the first two are used; without one, type and intensity are both 0.
int ReactionEvent(int, const void* payload, uint64_t user) {
  int32_t words[3] = {};
  if (payload) std::memcpy(words, payload, sizeof words);
  reinterpret_cast<CrowdController*>(user)->OnReaction(words[0], words[1]);
  return 0;
}

// Tuning.
int s_zBlit = 1, s_oneTexture = 0, s_clip = 1, s_genMip = 1, s_clear = 1, s_drawSeats = 1, s_drawBorders = 1;
int s_postIntensity = 1;
// Starts well below zero so that a post made in the first second of the clock is not held back.
float s_lastPost = -10.0f;

// The clip pages: every clip of a group can be played on the whole crowd at once.
struct ClipGroup {
  // item is a print format taking one integer; first and last are clip numbers, both included.
  const char* page;
  const char* item;
  int first, last;
};
constexpr ClipGroup kClipGroups[] = {{"Idle Anims...", "Play Idle%2d", 0, 14},
                                     {"Pos Anims...", "Play Pos%2d", 15, 23},
                                     {"Neg Anims...", "Play Neg%2d", 24, 31},
                                     {"Dis Anims...", "Play Dis%2d", 32, 37},
                                     {"Ant Anims...", "Play Ant%2d", 38, 41}};
struct ClipAction {
  ProCrowd* crowd;
  int clip;
};
// Static because the menu's actions are given pointers into it and use them long after AddTuning
// has returned.
ClipAction s_clipActions[CrowdController::kClips];

const char* ClipTypeName(int type) {
  return type == CrowdClip::kLoop ? "Loop" : type == CrowdClip::kHold ? "Hold" : "Oneshot";
}

// Speeds spread from 0.95 to 1.05 keep the figures from moving in lockstep. A clip that did not
// load leaves the actors as they are, since PlayClip turns it down.
void PlayOnEveryActor(void* user) {
  const auto* action = static_cast<const ClipAction*>(user);
  CrowdController& c = action->crowd->controller;
  CrowdClip* clip = &c.clips[action->clip];
  for (int i = 0; i < c.actorCount; ++i) c.actors[i].PlayClip(clip, R() * 0.1f + 0.95f, clip->weight);
  DebugPrintf("LoopStart: %d, NumFrames: %d, Type:%s\n", int(clip->loopStart), int(clip->length), ClipTypeName(clip->type));
}

}  // namespace

// ---- clips -----------------------------------------------------------------------------------

void CrowdClip::Load(const char* folder, const char* file, int clipType, float start, float end, float frames,
                     float clipWeight) {
  type = clipType;
  weight = clipWeight;
  loopStart = start / 30.0f;
  loopEnd = end / 30.0f;
  length = frames / 30.0f;
  char path[300];
  std::snprintf(path, sizeof path, "%s%s.anim.bin", folder, file);
  animation = new AnimAnimation;
  // Set before the load is tried: an animation that fails to load is still kept, and the
  // controller's destructor deletes it. Playable then tells it apart by its missing root.
  owned = true;
  // The crowd goes on without a clip it cannot read; the run says which, once (a clip the
  // crowd's table lists more than once is asked for at each).
  if (!animation->Load(path)) {
    DebugPrintf("Crowd: Anim %s didn't load.", file);
    if (File::NamedOnce(path))
      std::printf("Crowd: the animation %s cannot be read whole: the crowd goes without that clip\n", path);
  }
}

// Shares the animation without owning it, so that it is deleted once, through the other clip. The
// other must be loaded already; only the weight may differ.
void CrowdClip::CopyFrom(const CrowdClip& other, float clipWeight) {
  animation = other.animation;
  owned = false;
  type = other.type;
  loopStart = other.loopStart;
  loopEnd = other.loopEnd;
  length = other.length;
  weight = clipWeight;
}

bool CrowdClip::Playable() const { return animation && animation->root; }

// ---- actors ----------------------------------------------------------------------------------

ActorAnimControl::~ActorAnimControl() {
  // The instances and bones belong to the actor; the animations they were made from belong to the
  // clips.
  delete bodyInstance;
  delete clipInstance;
  delete[] bones;
}

void ActorAnimControl::Init(CrowdController* owner, int index) {
  controller = owner;
  slot = index % 10;
  delete[] bones;
  bones = new Matrix[kBones];
  for (int i = 0; i < kBones; ++i) RwMatrixSetIdentity(&bones[i]);
  RwMatrixSetIdentity(&root);
  // Ten slots two units apart and centred on zero: slot 0 stands at x = -9, slot 9 at +9. Actors
  // 10 to 19 take the same places, as they are drawn in the other bank.
  root.pos = Vector3{2.0f * float(slot) - 9.0f, 0, 0};
  current = &owner->clips[0];
  bodyTime = 0;
  clipState = 0;
  clipTime = 0;
  repeat = 0;
}

void ActorAnimControl::SpineEvaluate(float time) {
  if (!spineNode) return;
  float v[AnimNode::kEvaluated];
  AnimNode::Evaluate(spineNode, v, time);
}

// Runs after Init, whose root and bones the instances are given as base and output. An animation
// without a root gives no instance, and the actor then keeps its timing but is not moved by it.
void ActorAnimControl::Bind(AnimAnimation* bodyAnimation, AnimAnimation* clipAnimation) {
  bodyInstance = bodyAnimation && bodyAnimation->root ? bodyAnimation->CreateInstance() : nullptr;
  clipInstance = clipAnimation && clipAnimation->root ? clipAnimation->CreateInstance() : nullptr;
  // The body moves the whole figure; the clips move the upper body from the chest.
  if (bodyInstance) bodyInstance->SetBase(&root, bones);
  // The clip hangs on bone 2, which the body writes, so the body has to be evaluated before the
  // clip, here and in Update.
  if (clipInstance) clipInstance->SetBase(&bones[2], &bones[kClipFirstBone]);
  if (bodyInstance) {
    bodyInstance->EvaluateMatrices(kBones);
    spineNode = bodyInstance->FindNode("Skel_Spine_6");
    if (spineNode) SpineEvaluate(0);
    else DebugPrintf("ERROR! ActorAnimControl missing m_pMainSkelSpine6MatrixNode");
  }
  if (clipInstance) clipInstance->EvaluateMatrices(kBones - kClipFirstBone);
}

// Two state machines run side by side. The body goes from 0 (seated) to 2 (waiting out the delay),
// 3 (rising), 4 (standing), 1 (sitting down) and back to 0. The clip goes from 0 (leading in) to 1
// (looping), 2 (holding) or straight to 3 (running out), after which another is picked.
void ActorAnimControl::Update(float dt) {
  if (!current) return;
  const float b = bodySpeed * dt;
  switch (bodyState) {
    case 2:
      bodyTimer -= dt;
      if (bodyTimer < 0) {
        bodyState = 3;
        bodyTime = 0;
        if (bodyInstance) bodyInstance->SetTime(0);
      }
      break;
    case 3:
      bodyTime += b;
      if (bodyTime > kStandUpEnd) {
        bodyState = 4;
        bodyTimer = bodyHold;
      }
      if (bodyInstance) bodyInstance->AddTime(b);
      break;
    case 4:
      bodyTimer -= dt;
      if (bodyTimer < 0) {
        bodyState = 1;
        // Set rather than added, so the sitting down starts at frame 42 however far the rising
        // overshot frame 41.
        bodyTime = kSitDownStart;
        if (bodyInstance) bodyInstance->SetTime(kSitDownStart);
      }
      break;
    case 1:
      bodyTime += b;
      // In state 0 the body is no longer evaluated, so the bones it moves alone keep the last pose
      // written.
      if (bodyTime > kSitDownEnd) bodyState = 0;
      if (bodyInstance) bodyInstance->AddTime(b);
      break;
    default: break;
  }
  if (bodyState != 0 && bodyInstance) {
    // Fifteen matrices: the evaluation writes no further than the actor holds.
    bodyInstance->EvaluateMatrices(kBones);
    SpineEvaluate(bodyInstance->time);
  }
  const float s = clipSpeed * dt;
  switch (clipState) {
    case 0:
      clipTime += s;
      if (clipInstance) clipInstance->AddTime(s);
      if (clipTime > current->loopStart) {
        if (current->type & CrowdClip::kLoop) {
          clipState = 1;
          loopCount = 0;
        } else if (current->type & CrowdClip::kOneshot) {
          clipState = 3;
        } else if (current->type & CrowdClip::kHold) {
          clipState = 2;
          // For a holding clip repeat is a time, for a looping one a number of passes. The
          // instance gets no time while holding, so the pose stays where the loop start was
          // passed.
          holdTimer = repeat;
        }
      }
      break;
    case 1:
      clipTime += s;
      if (clipTime > current->loopEnd) {
        ++loopCount;
        // Whole passes only: a repeat of 2.5 ends after the third pass, and the 0.3 of a hand pump
        // still gives one.
        if (repeat <= float(loopCount)) {
          clipState = 3;
          if (clipInstance) clipInstance->AddTime(s);
        } else {
          clipTime = current->loopStart;
          if (clipInstance) clipInstance->SetTime(current->loopStart);
        }
      } else if (clipInstance) {
        clipInstance->AddTime(s);
      }
      break;
    case 2:
      // Counted in clip time: at speed 0.5 a hold of 4 lasts 8 seconds.
      holdTimer -= s;
      if (holdTimer < 0) clipState = 3;
      break;
    case 3:
      clipTime += s;
      if (clipTime > current->length) {
        // If the clip picked cannot be played nothing changes here, so the actor stays in this
        // state and asks again at the next update.
        if (controller) controller->PickClip(this);
      } else if (clipInstance) {
        clipInstance->AddTime(s);
      }
      break;
    default: break;
  }
  // Done even while holding, because the body may have moved the chest that the clip hangs on and
  // written over the clip's bones.
  if (clipInstance) clipInstance->EvaluateMatrices(kBones - kClipFirstBone);
}

// Needs an actor that has been through Init, as current must be set. The one instance is bound to
// the new animation instead of being made again.
void ActorAnimControl::StartClip(CrowdClip* clip) {
  if (!clip || !clip->Playable() || !current) return;
  clipTime = 0;
  clipSpeed = nextSpeed;
  current = clip;
  clipState = 0;
  if (clipInstance) clip->animation->BindInstance(clipInstance);
}

void ActorAnimControl::PlayClip(CrowdClip* clip, float speed, float clipRepeat) {
  if (!clip || !clip->Playable()) return;
  nextSpeed = speed;
  repeat = clipRepeat;
  StartClip(clip);
}

// A standing actor only has its remaining time replaced. One that is seated, waiting or sitting
// down starts a new delay, after which the body clip runs from time 0.
void ActorAnimControl::Stand(float delay, float speed, float hold) {
  if (bodyState == 3 || bodyState == 4) {
    bodyTimer = hold;
    return;
  }
  bodySpeed = speed;
  bodyHold = hold;
  bodyTimer = delay;
  bodyState = 2;
}

// ---- controller ------------------------------------------------------------------------------

CrowdController::CrowdController() { listener = EventMan::Subscribe(86, ReactionEvent, reinterpret_cast<uint64_t>(this), 2); }

// The subscription goes first, as it holds this object's bare address; a negative listener means
// there is none to remove.
CrowdController::~CrowdController() {
  if (listener >= 0) EventMan::Unsubscribe(86, ReactionEvent, listener);
  // The actors go before the clips, because their instances were made from the clips' animations.
  delete[] actors;
  for (CrowdClip& c : clips)
    if (c.owned) delete c.animation;
  if (body.owned) delete body.animation;
}

void CrowdController::LoadClips(int count, const char* folder) {
  actorCount = count < kMaxActors ? count : kMaxActors;
  MemUsage::Push("AnimControl");
  delete[] actors;
  actors = new ActorAnimControl[size_t(actorCount)];
  MemUsage::Pop();
  MemUsage::Push("Animations");
  body.Load(folder, "primary6", CrowdClip::kHold, 0, 42, 80, 1);
  // In table order, so that a row without a file finds its source filled: clip 18 copies clip 14.
  for (int i = 0; i < kClips; ++i) {
    const ClipRow& row = kClipTable[i];
    if (!row.file) clips[i].CopyFrom(clips[row.same], row.weight);
    else clips[i].Load(folder, row.file, row.type, row.loopStart, row.loopEnd, row.length, row.weight);
  }
  MemUsage::Pop();
}

void CrowdController::InitActor(int i) {
  if (i >= 0 && i < actorCount) actors[i].Init(this, i);
}

// The timer has to fall below zero, so a mood given 0 seconds ends at the next update with a
// positive step.
void CrowdController::Update(float dt) {
  if (mood == kNone) return;
  moodTimer -= dt;
  if (moodTimer < 0) mood = kNone;
}

// Called by an actor at the end of its clip, so a mood also reaches, one by one, the actors its
// reaction did not pick.
void CrowdController::PickClip(ActorAnimControl* actor) {
  int group = mood;
  // Without a mood, a base excitement of 0.4 cheers when R() is above 0.5, about half the time; at
  // 0.2 or less it never does.
  if (mood == kNone && baseExcitement > 0.1f && R() * baseExcitement > 0.2f) group = kPositive;
  if (group != kNone) {
    CrowdClip* clip = &clips[kGroupStart[group] + CrowdRand() % kGroupSize[group]];
    const float speed = R() * 0.1f + 0.9f;
    actor->PlayClip(clip, speed, clip->weight * (1.0f + 0.5f * R()));
    return;
  }
  CrowdClip* clip = &clips[int(R() * 15.0f)];
  // Idling is slower and looser than reacting: speed 0.4 to 0.9 against 0.9 to 1, and a repeat
  // from nothing to twice the weight against 1 to 1.5 times.
  const float speed = R() * 0.5f + 0.4f;
  actor->PlayClip(clip, speed, 2.0f * R() * clip->weight);
}

// An unknown type keeps the mood and its timer. An intensity outside 1 to 5 sets the mood but
// starts no clips; the actors then follow it only as their own clips end.
void CrowdController::OnReaction(int type, int reactionIntensity) {
  intensity = reactionIntensity;
  int m;
  switch (type) {
    case 0: case 4: case 7: m = kPositive; break;
    case 1: m = kNegative; break;
    case 2: m = kDisappointment; break;
    case 3: m = kAnticipation; break;
    default: return;
  }
  mood = m;
  // Lasts only for an intensity outside the table; for 1 to 5 the row's time replaces it.
  moodTimer = m == kPositive ? 0.0f : m == kAnticipation ? 2.0f : float(reactionIntensity);
  const int r0 = CrowdRand() % 10;
  if (reactionIntensity < 1 || reactionIntensity > 5) return;
  const Reaction& row = kReactions[m - 1][reactionIntensity - 1];
  moodTimer = row.timer;
  for (int k = 0; k < row.n; ++k) {
    // A random start in the shuffled order, wrapping at 18: with r0 = 7 and k = 12 the entry is 1,
    // actor 14. No actor comes up twice, since no row asks for more than 18.
    const int a = kActorOrder[(r0 + k) % 18];
    if (a >= actorCount) continue;
    // The remainder keeps the pick inside the mood's group, also when R() returns exactly 1.
    CrowdClip* clip = &clips[kGroupStart[m] + int(R() * 18.0f) % kGroupSize[m]];
    const float speed = R() * 0.1f + 0.9f;
    actors[a].PlayClip(clip, speed, clip->weight * (1.0f + 0.5f * R()));
    if (k < row.s) {
      // Delays of up to a second and speeds of 0.9 to 1.4 stop the actors from rising as one.
      const float delay = R(), standSpeed = R() * 0.5f + 0.9f;
      actors[a].Stand(delay, standSpeed, row.hold * (1.0f + 0.25f * R()));
    }
  }
}

// ---- ProCrowd --------------------------------------------------------------------------------

ProCrowd::ProCrowd() = default;
ProCrowd::~ProCrowd() {
  parts.Release();
  materials.Release();
}

// Returns 1 only if all nine skins and the seat were found; a missing actor texture is reported
// but does not count. The skins and seat are looked up on the search path the caller left set.
int ProCrowd::LoadSkins() {
  int ok = 1;
  for (int i = 0; i < 9; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "crowd_%02d", i + 1);
    skins[i] = ModelTextureFind(name, nullptr);
    if (!skins[i]) {
      ok = 0;
      // A damaged picture has been named by its reader; a missing one is named here.
      char path[300];
      std::snprintf(path, sizeof path, "%s%s.tga", RwImageSearchPathGet(), name);
      if (!File::Exists(path)) AssetRefused("ProCrowd::LoadSkins", path, "it is not on the disc", "the crowd goes without it");
    }
  }
  // Nine pictures serve twenty actors: the tenth slot repeats the ninth, and the second bank
  // repeats the first.
  skins[9] = skins[8];
  for (int i = 10; i < 20; ++i) skins[i] = skins[i - 10];
  seatTexture = ModelTextureFind("C01_Seat", nullptr);
  if (!seatTexture) {
    DebugPrintf("C01_Seat.tga is missing from stadium texdict.");
    PictureRefused("ProCrowd::LoadSkins", RwImageSearchPathGet(), "C01_Seat", "the crowd goes without it");
    ok = 0;
  }
  // The path is not put back, so later image lookups start from this folder.
  RwImageSearchPathSet("data/stadiums/crowd/");
  actorTexture = ModelTextureFind("CrowdActorSkin", nullptr);
  if (!actorTexture) PictureRefused("Crowd", "data/stadiums/crowd/", "CrowdActorSkin", "the crowd's actors go without it");
  return ok;
}

// The unsigned compare takes negative counts as huge ones: -1 and 11 both become 10, while 0 stays
// and shows nobody.
void ProCrowd::SetCharacterCount(int count) { characterCount = unsigned(count) > 10u ? 10 : count; }

void ProCrowd::Load(const char* folder) {
  SetCharacterCount(9);
  actorCount = 20;
  RwImageSearchPathSet(folder);
  char path[300];
  std::snprintf(path, sizeof path, "%scrowd.dff", folder);
  model = ClumpLoad(path, folder);
  // Leaving here means that no texture camera is made; GetTexture, RenderActors and SnapShot test
  // for that camera and do nothing without it.
  if (!model) {
    DebugPrintf("ProCrowd disabled. Could not locate %s", path);
    return;
  }
  ClumpClearAtomicFlags(model, 0x20 | 0x10 | 0x40);
  ClumpSetLit(model, 0);
  ClumpCollectAtomics(model, &parts);
  ClumpCollectMaterials(model, &materials);
  if (!textureCamera.Create("CrowdTexture", 512, 128, 16, 32)) return;
  // Replaces only bits 8 to 15, the two addressing modes; the filter bits below them stay.
  if (Texture* t = textureCamera.texture) t->filterAddressing = (t->filterAddressing & ~0xFF00u & ~0xF000u) | 0x2100u;
  RwCameraNearPlaneSet(textureCamera.camera, 0.1f);
  RwCameraFarPlaneSet(textureCamera.camera, 50.0f);
  World::AddCamera(textureCamera.camera);
  Matrix m{};
  RwMatrixSetIdentity(&m);
  m.right = {-1, 0, 0};
  m.up = {0, 1, 0};
  m.at = {0, 0, -1};
  m.pos = {0, 3.5f, 5};
  RwFrameMatrixApply(textureCamera.frame, &m, RwCombineReplace);
  // Half sizes: 10 to each side takes in the ten slots, which stand from -9 to 9.
  const CameraVec2 window{10, 3.5f};
  RwCameraViewWindowSet(textureCamera.camera, &window);
  RwCameraProjectionSet(textureCamera.camera, 2);
  MemUsage::Push("Crowd Actors and Anim Clients");
  controller.LoadClips(actorCount, folder);
  for (int i = 0; i < controller.actorCount; ++i) {
    // Init before Bind, which hands out the addresses of the bones that Init allocates.
    controller.InitActor(i);
    controller.actors[i].Bind(controller.body.animation, controller.clips[0].animation);
  }
  MemUsage::Pop();
  actorTexture = nullptr;
}

void ProCrowd::Update(float dt) {
  timeStep = dt;
  // The mood runs out before the actors move, so one whose clip ends in this step does not pick
  // from a mood that is over.
  controller.Update(dt);
  for (int i = 0; i < controller.actorCount; ++i)
    if (i % 10 < characterCount) controller.actors[i].Update(dt);
}

void ProCrowd::Unpin() { textureCamera.Unpin(); }

Texture* ProCrowd::GetTexture() const { return textureCamera.camera ? textureCamera.texture : nullptr; }

// Draws actors 10 * bank to 10 * bank + 9. The camera passed in must be drawing; it is stopped for
// the detour and drawing again on return. With null there is no frame camera to stop or resume.
void ProCrowd::RenderActors(EngineCamera* camera, int bank) {
  if (!textureCamera.camera) return;
  if (!s_clip) {
    RwKv2BridgeAltFlagSet(0);
    RwKv2BridgeAltFlag2Set(0);
  }
  // These four are put back at the end. Depth test, depth write and cull are not saved: they are
  // left at 1 whatever the caller had.
  const intptr_t source = DrawStateGet(kStateSourceBlend), dest = DrawStateGet(kStateDestBlend),
                 vertexAlpha = DrawStateGet(kStateVertexAlpha), fog = DrawStateGet(kStateFog);
  RwMatrixTolerancesSet(1e7f, 1e7f, 1e7f);
  // Only one camera can draw at a time, so the frame's has to end before the crowd's begins.
  if (camera) RwCameraDrawEnd(camera);
  textureCamera.Pin();
  if (s_clear) {
    // Zero in all four bytes, so texels that nothing covers have zero alpha.
    const uint32_t clear = 0;
    RwCameraTargetsClear(textureCamera.camera, &clear, RwCameraClearImage | RwCameraClearZ);
  }
  textureCamera.Begin();
  DrawStatePut(kStateSourceBlend, 5);
  DrawStatePut(kStateDestBlend, 6);
  DrawStatePut(kStateVertexAlpha, 0);
  DrawStatePut(kStateFog, 0);
  DrawStatePut(kStateDepthTest, 1);
  DrawStatePut(kStateDepthWrite, 1);
  DrawStatePut(kStateCull, 2);
  // The model's parts hang one per bone on the root frame: each takes its bone's matrix.
  for (int i = 10 * bank; i < 10 * bank + 10 && i < controller.actorCount; ++i) {
    if (i % 10 >= characterCount) continue;
    // The model's materials are shared by all the actors, so the skin is bound anew before each
    // draw. With One Texture on only actor 0 binds, and the others take what is already there.
    if (!(s_oneTexture && i != 0) && skins[i % 20])
      for (int k = 0; k < materials.count; ++k)
        RpMaterialTextureBind(static_cast<RpMaterialObj*>(materials.items[k]), skins[i % 20]);
    const ActorAnimControl& actor = controller.actors[i];
    const int n = parts.count < ActorAnimControl::kBones ? parts.count : ActorAnimControl::kBones;
    for (int b = 0; b < n; ++b) {
      // Part b takes bone b, so the order in which the parts were collected has to match the order
      // of the bones.
      auto* atomic = static_cast<RpAtomicObj*>(parts.items[b]);
      if (Frame* f = RpAtomicFrameGet(atomic)) RwFrameMatrixApply(f, &actor.bones[b], RwCombineReplace);
    }
    // The parts' world matrices now, not at the next draw begin.
    RwFramesSyncAll();
    RpClumpDraw(model);
  }
  const float far = camera ? camera->farPlane : 1.0f;
  if (s_drawSeats && seatTexture) {
    DrawStatePut(kStateTexture, reinterpret_cast<intptr_t>(seatTexture->raster));
    Im2DVertex strip[4];
    // The seats fill the lower half, y 64 to 128; u running to 10 over 512 pixels repeats the
    // picture every 51.2, once for each slot.
    const float xs[4] = {0, 0, 512, 512}, ys[4] = {64, 128, 64, 128}, us[4] = {0, 0, 10, 10}, vs[4] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k) Im2DVertexSet(&strip[k], xs[k], ys[k], far, 1.0f / far, RwRGBA{255, 255, 255, 255}, us[k], vs[k]);
    RwIm2DPrimDraw(RwPrimTypeTriStrip, strip, 4);
  }
  if (s_drawBorders) {
    DrawStatePut(kStateTexture, 0);
    DrawStatePut(kStateSourceBlend, 2);
    DrawStatePut(kStateDestBlend, 1);
    Im2DVertex strip[4];
    // A single row of pixels along the bottom edge, untextured and with zero alpha in its
    // vertices.
    const float xs[4] = {0, 0, 512, 512}, ys[4] = {127, 128, 127, 128};
    for (int k = 0; k < 4; ++k) Im2DVertexSet(&strip[k], xs[k], ys[k], far, 1.0f / far, RwRGBA{255, 255, 255, 0}, 0, 0);
    RwIm2DPrimDraw(RwPrimTypeTriStrip, strip, 4);
  }
  // Drawing has to be finished before the smaller levels are made from the picture.
  RwCameraDrawEnd(textureCamera.camera);
  if (s_genMip) textureCamera.GenerateMips();
  // Draw states reach the device only while a camera draws: without a frame's camera (the
  // snapshot at start-up) the crowd camera takes the restores, or cull mode 2, fog and
  // vertex alpha off would stay for whatever is drawn next.
  EngineCamera* restoreOn = camera ? camera : textureCamera.camera;
  RwCameraDrawBegin(restoreOn);
  DrawStatePut(kStateDepthTest, 1);
  DrawStatePut(kStateDepthWrite, 1);
  DrawStatePut(kStateFog, fog);
  // Fixed values, not the ones in force on entry, which are not read back.
  RwMatrixTolerancesSet(0.1f, 0.1f, 0.1f);
  DrawStatePut(kStateSourceBlend, source);
  DrawStatePut(kStateDestBlend, dest);
  DrawStatePut(kStateVertexAlpha, vertexAlpha);
  if (!s_clip) {
    RwKv2BridgeAltFlagSet(1);
    RwKv2BridgeAltFlag2Set(1);
  }
  DrawStatePut(kStateCull, 1);
  if (!camera) RwCameraDrawEnd(restoreOn);
}

// Plays 30 steps of 0.03, or 0.9 seconds, of a cheer so that the still shows a lively crowd. The
// mood and poses carry on from there afterwards.
void ProCrowd::SnapShot() {
  if (!textureCamera.camera) return;
  controller.OnReaction(0, 3);
  for (int i = 0; i < 30; ++i) Update(0.03f);
  RenderActors(nullptr, 0);
  // The smallest level (128 x 32) as a still picture.
  Raster* level = textureCamera.levels > 2 ? textureCamera.levelRaster[2] : nullptr;
  if (level && RwKv2RasterMipAlias(level, textureCamera.raster, 2)) {
    // The still is copied while the level raster stands for level 2 of the texture (512 x 128
    // divided by 4); only then may the alias be cleared and the texture unpinned.
    snapShotTexture = CameraRasterStill(level, 128, 32, 0);
    if (snapShotTexture) RwTextureNameAssign(snapShotTexture, "SnapCrowd");
    RwKv2RasterMipAliasClear(level);
  }
  Unpin();
}

void ProCrowd::AddTuning(DebugMenu* parent) {
  DebugMenu* page = DebugMenu_AddSubMenu(parent, "Crowd");
  if (!page) return;
  DebugMenu_AddToggle(page, "ZBlit", &s_zBlit);
  DebugMenu_AddToggle(page, "One Texture", &s_oneTexture);
  DebugMenu_AddToggle(page, "Clip", &s_clip);
  DebugMenu_AddToggle(page, "Gen Mip", &s_genMip);
  DebugMenu_AddToggle(page, "Clear", &s_clear);
  DebugMenu_AddToggle(page, "Draw Seats", &s_drawSeats);
  DebugMenu_AddToggle(page, "Draw Borders", &s_drawBorders);
  DebugMenu_AddFloat(page, "Crowd KValue", &MipTextureCamera::kValue, nullptr, nullptr, 1.0f);
  // The menu writes the count directly and the callback then limits it: a step up from 10 stays at
  // 10, and a step down from 0 goes to 10.
  DebugMenu_AddIntStep(page, "Num Characters", &characterCount, 1,
                       [](void* user) {
                         auto* crowd = static_cast<ProCrowd*>(user);
                         crowd->SetCharacterCount(crowd->characterCount);
                       },
                       this);
  DebugMenu_AddFloat(page, "Base Excitement Level", &controller.baseExcitement, nullptr, nullptr, 0.01f);
  DebugMenu_AddIntStep(page, "Intensity Level", &s_postIntensity, 1, nullptr, nullptr);
  static const char* const kPosts[4] = {"Post Positive", "Post Negative", "Post Disappointment", "Post Anticipation"};
  // Static, as the actions keep pointers to these values; they are the reaction types that
  // OnReaction sorts into moods.
  static const intptr_t kTypes[4] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i)
    DebugMenu_AddAction(page, kPosts[i],
                        [](void* user) {
                          const float now = Timer::Seconds();
                          // One post a second at most, shared by the four actions.
                          if (now - s_lastPost < 1.0f) return;
                          s_lastPost = now;
                          const int32_t payload[3] = {int32_t(*static_cast<const intptr_t*>(user)), s_postIntensity, 1};
                          EventMan::Post(86, payload, 0, int(sizeof payload));
                        },
                        const_cast<intptr_t*>(&kTypes[i]));
  // Pages are kept flat under the root: the clip pages follow the crowd's own.
  for (const ClipGroup& g : kClipGroups) {
    DebugMenu* clips = DebugMenu_AddSubMenu(parent, g.page);
    if (!clips) continue;
    for (int i = g.first; i <= g.last; ++i) {
      s_clipActions[i] = ClipAction{this, i};
      char label[32];
      // The label shows the number in the clip table, not the place in the group: the first
      // positive clip reads "Play Pos15".
      std::snprintf(label, sizeof label, g.item, i);
      DebugMenu_AddAction(clips, label, PlayOnEveryActor, &s_clipActions[i]);
    }
  }
}
