/*
 * Plays and mixes animation clips through binary trees of channels. Leaves hold a clip and a rate,
 * inner nodes hold the mix of their two children, and both kinds work on channels lent by the
 * caller. A tree gets its shape and clip ids from Build, then its channels from ChannelsAssign,
 * and only then can it be started, moved in time and blended. AnimBlendSet keeps up to three trees
 * on one shared run of channels, while AnimSpeedBlend keeps two trees on separate runs.
 */
#include "models/anim_blend.h"

#include <initializer_list>

#include "core/data.h"
#include "models/anim_channel.h"
#include "models/anim_man.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

// The database is checked first because it indexes the array that bounds the animation number.
const AnimWrap* CheckedSlot(int animation, int database) {
  MY_ASSERT(database >= 0 && database < AM_MAX_DATABASES);
  MY_ASSERT(animation >= 0 && animation < AnimMan::g_NumAnims[database]);
  const AnimWrap* slot = AnimMan::GetAnimSlot(animation, database);
  MY_ASSERT(slot->anim != nullptr);
  return slot;
}

float Duration(int animation, int database) { return CheckedSlot(animation, database)->anim->duration; }

// Init has to run on the raw memory, since Build and IsLeaf decide by whether the child pointers
// are null.
AnimBlendNode* MakeNode() {
  auto* node = static_cast<AnimBlendNode*>(RwMemoryFunctionsGet()->alloc(sizeof(AnimBlendNode)));
  MY_ASSERT(node != nullptr);
  AnimBlendNode::Init(node);
  return node;
}

}  // namespace

void AnimBlendNode::Init(AnimBlendNode* n) {
  n->built = 0;
  n->left = n->right = nullptr;
  n->channel = nullptr;
  n->animation = 0;
  n->database = 0;
  n->rootVelocity = Vec3{0, 0, 0};
  n->rate = 1.0f;
}

// Hands out clip ids from left to right and returns how many were used, which tells the right half
// where to go on. At depth 2 the left child takes ids 0 and 1 and returns 2, so the right child
// starts at id 2. Existing children are reused.
int AnimBlendNode::Build(AnimBlendNode* n, const int* animations, const int* databases, int depth) {
  if (depth == 0) {
    n->animation = animations[0];
    n->database = databases[0];
    return 1;
  }
  if (!n->left) n->left = MakeNode();
  if (!n->right) n->right = MakeNode();
  n->built = 1;
  const int used = Build(n->left, animations, databases, depth - 1);
  return used + Build(n->right, animations + used, databases + used, depth - 1);
}

// Numbers the channels parent first and returns how many the subtree took. A depth-2 tree needs 7:
// root 0, left child 1 with leaves 2 and 3, right child 4 with leaves 5 and 6.
int AnimBlendNode::ChannelsAssign(AnimBlendNode* n, AnimChannel* channels) {
  MY_ASSERT(channels != nullptr);
  n->channel = channels;
  if (IsLeaf(n)) return 1;
  MY_ASSERT(n->left && n->right);
  const int used = 1 + ChannelsAssign(n->left, channels + 1);
  return used + ChannelsAssign(n->right, channels + used);
}

namespace {
void RatesApply(AnimBlendNode* n, float average) {
  if (AnimBlendNode::IsLeaf(n)) {
    // Scales tree time so that clips of different length end together. With an average of 1.5 s, a
    // 2 s clip gets rate 1.333 and stands at its end when the tree time is 1.5.
    n->rate = average > 0.0f ? Duration(n->animation, n->database) / average : 1.0f;
    return;
  }
  RatesApply(n->left, average);
  RatesApply(n->right, average);
}
}  // namespace

void AnimBlendNode::RatesSet(AnimBlendNode* n, const int* animations, const int* databases, int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += Duration(animations[i], databases[i]);
  RatesApply(n, count > 0 ? sum / float(count) : 0.0f);
}

void AnimBlendNode::Start(AnimBlendNode* n) {
  CheckedSlot(n->animation, n->database);
  // An inner node still has the ids 0 and 0 from Init, so slot 0 of database 0 must be loaded too.
  // Its velocity is a placeholder that Blend overwrites.
  n->rootVelocity = AnimMan::g_RootVelocity[n->database][n->animation];
  if (IsLeaf(n)) {
    MY_ASSERT(n->channel && n->channel->hierarchy);
    AnimChannel::PlayAnim(n->channel, n->animation, n->database);
    return;
  }
  MY_ASSERT(n->left && n->right);
  Start(n->left);
  Start(n->right);
}

void AnimBlendNode::TimeSet(AnimBlendNode* n, float time) {
  if (IsLeaf(n)) {
    MY_ASSERT(n->channel);
    AnimChannel::SetCurrentTime(n->channel, time * n->rate);
    return;
  }
  TimeSet(n->left, time);
  TimeSet(n->right, time);
}

void AnimBlendNode::Step(AnimBlendNode* n, float dt) {
  if (IsLeaf(n)) {
    MY_ASSERT(n->channel);
    AnimChannel::Step(n->channel, dt * n->rate);
    return;
  }
  Step(n->left, dt);
  Step(n->right, dt);
}

// For inner nodes only. The weight w[0] runs from the left child at 0 to the right child at 1; in
// a depth-2 tree the left child mixes by w[2] and the right child by w[3]. The result points into
// the node and changes with the next Blend.
const Vec3* AnimBlendNode::Blend(AnimBlendNode* n, const float* w) {
  MY_ASSERT(n->left && n->right && n->channel);
  if (!IsLeaf(n->left) && !IsLeaf(n->right)) {
    // The children go first, because their channels and velocities are the input of this node's
    // own mix.
    Blend(n->left, w + 2);
    Blend(n->right, w + 3);
  }
  AnimChannel::Blend(n->channel, n->left->channel, n->right->channel, w[0]);
  const Vec3& l = n->left->rootVelocity;
  const Vec3& r = n->right->rootVelocity;
  n->rootVelocity = Vec3{l.x + (r.x - l.x) * w[0], l.y + (r.y - l.y) * w[0], l.z + (r.z - l.z) * w[0]};
  return &n->rootVelocity;
}

// True as soon as one leaf would reach its end, and landing exactly on the end counts.
bool AnimBlendNode::WillEnd(const AnimBlendNode* n, float dt) {
  if (IsLeaf(n)) {
    MY_ASSERT(n->channel && n->channel->hierarchy);
    return AnimChannel::Time(n->channel) + dt * n->rate >= AnimChannel::Duration(n->channel);
  }
  return WillEnd(n->left, dt) || WillEnd(n->right, dt);
}

bool AnimBlendNode::Contains(const AnimBlendNode* n, int animation, int database) {
  if (IsLeaf(n)) return n->animation == animation && n->database == database;
  return Contains(n->left, animation, database) || Contains(n->right, animation, database);
}

AnimBlendNode* AnimBlendNode::FirstLeaf(AnimBlendNode* n) {
  while (n->left) n = n->left;
  return n;
}

// Frees bottom up with the allocator MakeNode used. The node itself stays, as it may be embedded
// in a record, and the cleared pointers let Build make new children.
void AnimBlendNode::FreeChildren(AnimBlendNode* n) {
  for (AnimBlendNode* c : {n->left, n->right}) {
    if (!c) continue;
    FreeChildren(c);
    RwMemoryFunctionsGet()->free(c);
  }
  n->left = n->right = nullptr;
}

// ---- Directional sets ----

void AnimBlendSet::Init(AnimBlendSet* s) {
  // Drops the pointers without freeing, so a set that holds trees must go through Free instead.
  s->built = 0;
  s->left = s->straight = s->right = nullptr;
}

// Reads 4 clips when single is set, otherwise 12: 0-3 left, 4-7 straight, 8-11 right. The three
// trees share the same 7 channels, so only the tree started last has its clips on them.
void AnimBlendSet::Build(AnimBlendSet* s, AnimChannel* channels, const int* animations, const int* databases,
                         int single) {
  if (!s->straight) s->straight = MakeNode();
  if (!single) {
    if (!s->left) s->left = MakeNode();
    if (!s->right) s->right = MakeNode();
  }
  s->built = 1;
  if (single) {
    AnimBlendNode::Build(s->straight, animations, databases, 2);
    AnimBlendNode::ChannelsAssign(s->straight, channels);
    AnimBlendNode::RatesSet(s->straight, animations, databases, 4);
    return;
  }
  AnimBlendNode* trees[3] = {s->left, s->straight, s->right};
  for (int t = 0; t < 3; ++t) {
    AnimBlendNode::Build(trees[t], animations + 4 * t, databases + 4 * t, 2);
    AnimBlendNode::ChannelsAssign(trees[t], channels);
    // The average covers all 12 clips, so the three trees run on one common time scale.
    AnimBlendNode::RatesSet(trees[t], animations, databases, 12);
  }
}

// Directions from 0 to 1 give the straight tree, as does a side that was not built. When the
// direction crosses into another tree, Start must run before TimeSet, or that tree's rates are
// applied to the old tree's clips.
AnimBlendNode* AnimBlendSet::Select(AnimBlendSet* s, float direction) {
  if (s->left && direction < 0.0f) return s->left;
  if (s->right && direction > 1.0f) return s->right;
  return s->straight;
}

void AnimBlendSet::Start(AnimBlendSet* s, float direction) {
  AnimBlendNode* tree = Select(s, direction);
  MY_ASSERT(tree != nullptr);
  AnimBlendNode::Start(tree);
  AnimBlendNode::TimeSet(tree, 0.0f);
}

void AnimBlendSet::TimeSet(AnimBlendSet* s, float direction, float time) {
  AnimBlendNode* tree = Select(s, direction);
  MY_ASSERT(tree != nullptr);
  AnimBlendNode::TimeSet(tree, time);
}

bool AnimBlendSet::WillEnd(AnimBlendSet* s, float direction, float dt) {
  AnimBlendNode* tree = Select(s, direction);
  return tree ? AnimBlendNode::WillEnd(tree, dt) : false;
}

void AnimBlendSet::Free(AnimBlendSet* s) {
  for (AnimBlendNode* t : {s->left, s->straight, s->right}) {
    if (!t) continue;
    AnimBlendNode::FreeChildren(t);
    RwMemoryFunctionsGet()->free(t);
  }
  Init(s);
}

// ---- Speed blend ----

void AnimSpeedBlend::Init(AnimSpeedBlend* r) {
  r->threshold1 = r->threshold2 = 0.0f;
  AnimBlendNode::Init(&r->treeA);
  AnimBlendNode::Init(&r->treeB);
  r->ratio21 = r->ratio12 = r->ratio23 = r->ratio32 = 0.0f;
  r->clip0Animation = r->clip0Database = 0;
  r->value = 0.0f;
  r->speedFactor = 0.0f;
}

void AnimSpeedBlend::Build(AnimSpeedBlend* r, AnimChannel* channels, const int* animations, const int* databases,
                           float value) {
  // Init below would lose the children, so they are freed first. This reads the pointers, so the
  // record needs one Init before its first Build.
  AnimBlendNode::FreeChildren(&r->treeA);
  AnimBlendNode::FreeChildren(&r->treeB);
  Init(r);
  r->threshold1 = 0.7f;
  r->threshold2 = 0.75f;
  r->clip0Animation = animations[0];
  r->clip0Database = databases[0];
  r->value = value;
  AnimBlendNode::Build(&r->treeA, animations + 1, databases + 1, 1);
  AnimBlendNode::ChannelsAssign(&r->treeA, channels);
  AnimBlendNode::Build(&r->treeB, animations + 2, databases + 2, 1);
  // Each depth-1 tree takes 3 channels, so the caller provides 6. Clip 2 plays twice, as the right
  // leaf of treeA and the left leaf of treeB.
  AnimBlendNode::ChannelsAssign(&r->treeB, channels + 3);
  const float d1 = Duration(animations[1], databases[1]);
  const float d2 = Duration(animations[2], databases[2]);
  const float d3 = Duration(animations[3], databases[3]);
  MY_ASSERT(d1 != 0.0f && d2 != 0.0f && d3 != 0.0f);
  // Each ratio turns a step in one clip into the step covering the same fraction of its neighbour.
  // With d1 = 1.0 and d2 = 0.8, a step of 0.1 in clip 1 matches 0.1 * ratio21 = 0.08 in clip 2.
  r->ratio21 = d2 / d1;
  r->ratio12 = d1 / d2;
  r->ratio23 = d2 / d3;
  r->ratio32 = d3 / d2;
}

// The leaves keep rate 1, so the steps arrive already scaled per clip. Both copies of clip 2 take
// steps[1] and stay in phase.
void AnimSpeedBlend::Step(AnimSpeedBlend* r, const float* steps) {
  AnimBlendNode::Step(r->treeA.left, steps[0]);
  AnimBlendNode::Step(r->treeA.right, steps[1]);
  AnimBlendNode::Step(r->treeB.left, steps[1]);
  AnimBlendNode::Step(r->treeB.right, steps[2]);
}

float AnimSpeedBlend::RateGet(const AnimSpeedBlend* r, float x) {
  return r->speedFactor == 0.0f ? 1.0f : r->speedFactor * x + 1.0f;
}
