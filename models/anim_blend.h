// Blend trees: leaves play clips on channels of their own, inner nodes blend their two
// children into their channel. A directional blend set holds three depth-2 trees (left,
// straight, right); a speed blend holds two depth-1 trees sharing a middle clip.
#pragma once

#include "core/vector_math.h"

struct AnimChannel;

struct AnimBlendNode {
  int built;
  AnimBlendNode* left;
  AnimBlendNode* right;
  AnimChannel* channel;
  int animation;
  int database;
  Vec3 rootVelocity;
  float rate;

  static void Init(AnimBlendNode* node);
  static int Build(AnimBlendNode* node, const int* animations, const int* databases, int depth);
  static int ChannelsAssign(AnimBlendNode* node, AnimChannel* channels);
  static void RatesSet(AnimBlendNode* node, const int* animations, const int* databases, int n);
  static void Start(AnimBlendNode* node);
  static void TimeSet(AnimBlendNode* node, float time);
  static void Step(AnimBlendNode* node, float dt);
  static const Vec3* Blend(AnimBlendNode* node, const float* weights);
  static bool WillEnd(const AnimBlendNode* node, float dt);
  static bool Contains(const AnimBlendNode* node, int animation, int database);
  static AnimBlendNode* FirstLeaf(AnimBlendNode* node);
  static bool IsLeaf(const AnimBlendNode* node) { return !node->left && !node->right; }
  // Frees the children this node made (not the node itself).
  static void FreeChildren(AnimBlendNode* node);
};

struct AnimBlendSet {
  int built;
  AnimBlendNode* left;      // direction < 0
  AnimBlendNode* straight;
  AnimBlendNode* right;     // direction > 1

  static void Init(AnimBlendSet* set);
  static void Build(AnimBlendSet* set, AnimChannel* channels, const int* animations, const int* databases,
                    int single);
  static AnimBlendNode* Select(AnimBlendSet* set, float direction);
  static void Start(AnimBlendSet* set, float direction);
  static void TimeSet(AnimBlendSet* set, float direction, float time);
  static bool WillEnd(AnimBlendSet* set, float direction, float dt);
  static void Free(AnimBlendSet* set);
};

struct AnimSpeedBlend {
  float threshold1;
  float threshold2;
  AnimBlendNode treeA;  // clips 1 and 2
  AnimBlendNode treeB;  // clips 2 and 3
  float ratio21, ratio12, ratio23, ratio32;
  int clip0Animation, clip0Database;
  float value;
  float speedFactor;

  static void Init(AnimSpeedBlend* record);
  static void Build(AnimSpeedBlend* record, AnimChannel* channels, const int* animations, const int* databases,
                    float value);
  static void Step(AnimSpeedBlend* record, const float* steps);
  static float RateGet(const AnimSpeedBlend* record, float x);
};
