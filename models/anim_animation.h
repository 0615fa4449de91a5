// Node keyframe animations (".anim.bin"): a small hierarchy of named nodes whose
// translation and rotation channels are Hermite curves with neighbour-key tangents.
// The stadium's animated scenery and ground crew load one animation per file, make one
// play-back instance per use, step it by the frame time and evaluate it into the world
// matrices of their models (one matrix per node, depth first).
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batype.h"

struct AnimKey {
  float time;       // seconds
  float value;      // radians for the rotation channels
  float timeSpan;   // next - previous (one-sided at the ends)
  float valueSpan;
};

// One node's curves. Channels 0-2 translate, 3-5 rotate about x, y, z; 6-8 are read and
// count towards the duration but are never evaluated.
struct AnimMatrix {
  static constexpr int kChannels = 9;
  static constexpr int kNameSize = 24;
  char name[kNameSize];
  AnimKey* keys[kChannels];
  int keyCount[kChannels];

  AnimMatrix();
  ~AnimMatrix();
  AnimMatrix(const AnimMatrix&) = delete;
  AnimMatrix& operator=(const AnimMatrix&) = delete;
};

struct AnimNode {
  static constexpr int kEvaluated = 6;
  AnimMatrix* curves = nullptr;
  AnimNode** children = nullptr;
  int childCount = 0;
  const float* rotationOffset = nullptr;  // 6 floats; entries 3-5 add to the rotations
  int previousKey[kEvaluated] = {};
  int nextKey[kEvaluated] = {};

  // The six channel values at `time` from the node's current key indices.
  static void Evaluate(const AnimNode* node, float out[kEvaluated], float time);
};

class AnimAnimation;

class AnimInstance {
 public:
  ~AnimInstance();
  void Reset();
  void SetTime(float time);
  void AddTime(float step);  // forward only: a negative step leaves the keys as they were
  void SetBase(const Matrix* parent, Matrix* out);
  // Evaluates the tree depth first into the output array, at most `capacity` matrices.
  float EvaluateMatrices(int capacity);
  AnimNode* FindNode(const char* name);

  float time = 0.0f;
  AnimNode* root = nullptr;
  AnimAnimation* animation = nullptr;
  const Matrix* parent = nullptr;
  Matrix* out = nullptr;

 private:
  friend class AnimAnimation;
  AnimNode* nodes_ = nullptr;  // this instance's copy of the tree, same order as the animation's
  int nodeCount_ = 0;
};

class AnimAnimation {
 public:
  AnimAnimation() = default;
  ~AnimAnimation();
  AnimAnimation(const AnimAnimation&) = delete;
  AnimAnimation& operator=(const AnimAnimation&) = delete;

  // Reads the file through the file layer; true when every record and name was read.
  bool Load(const char* path);
  AnimNode* FindNode(const char* name);
  // A new instance with its own copy of the tree at time 0; null without a root.
  AnimInstance* CreateInstance();
  // The instance takes this animation's curves node by node and goes back to time 0.
  void BindInstance(AnimInstance* instance);

  AnimNode* root = nullptr;
  AnimMatrix* matrices = nullptr;
  AnimNode* nodes = nullptr;
  int nodeCount = 0;
  float duration = 0.0f;

 private:
  void Free();
};
