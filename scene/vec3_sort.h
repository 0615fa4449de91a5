// The draw-order list: registered positions sorted by their squared distance from one
// source position, so that blended models are drawn from the farthest to the nearest.
// Each frame the tree is rebuilt from the registration list and flattened farthest
// first; registration makes a node once and never allocates again.
#pragma once

#include <cstdint>

class Vec3Sort;

struct Vec3SortNode {
  Vec3SortNode(const float* positionArg, void* payloadArg) : position(positionArg), payload(payloadArg) {}
  // Appends the subtree to the sort's sorted list: right subtree, the node, left subtree.
  static void TraversePostOrder(Vec3SortNode* node, Vec3Sort* sort);

  Vec3SortNode* left = nullptr;
  Vec3SortNode* right = nullptr;
  Vec3SortNode* next = nullptr;
  Vec3SortNode* sortedNext = nullptr;
  const float* position;
  float distance = 0.0f;
  void* payload;
};

class Vec3Sort {
 public:
  Vec3Sort() = default;
  Vec3Sort(const Vec3Sort&) = delete;
  Vec3Sort& operator=(const Vec3Sort&) = delete;
  ~Vec3Sort();

  Vec3SortNode* Add(const float* position, void* payload);
  void SetSourcePosition(const float* source) { sourcePosition = source; }
  void UpdatePreOrder();
  void TraversePostOrder();

  Vec3SortNode* root = nullptr;
  Vec3SortNode* registered = nullptr;
  Vec3SortNode* sortedHead = nullptr;
  Vec3SortNode* sortedTail = nullptr;
  int32_t count = 0;
  const float* sourcePosition = nullptr;
};

// The payload the character models register: the object and its draw function, called
// with the object and the render camera.
class Camera;
struct DrawCallback {
  void* object;
  void (*draw)(void* object, Camera* camera);
};
