/*
 * Sorts a set of owned nodes by squared distance. UpdatePreOrder relinks the registration list
 * into an unbalanced binary tree and TraversePostOrder threads that tree into the sortedNext list,
 * so they run in that order. Positions and payloads belong to the caller and are only pointed at.
 */
#include "scene/vec3_sort.h"

#include <cstdio>

Vec3Sort::~Vec3Sort() {
  for (Vec3SortNode* n = registered; n;) {
    Vec3SortNode* next = n->next;
    delete n;
    n = next;
  }
}

Vec3SortNode* Vec3Sort::Add(const float* position, void* payload) {
  auto* n = new Vec3SortNode(position, payload);
  n->next = registered;
  registered = n;
  ++count;
  return n;
}

void Vec3Sort::UpdatePreOrder() {
  if (!sourcePosition) {
    std::printf("Vec3Sort::You must first call SetSourcePosition()\n");
    return;
  }
  root = nullptr;
  for (Vec3SortNode* n = registered; n; n = n->next) {
    n->left = n->right = n->sortedNext = nullptr;
    if (!n->position) {
      std::printf("Vec3Sort::UpdatePreOrder() node has no pointer to a osition.\n");
      // The node keeps its previous distance and the second loop still inserts it by that value.
      continue;
    }
    const float dx = sourcePosition[0] - n->position[0], dy = sourcePosition[1] - n->position[1],
                dz = sourcePosition[2] - n->position[2];
    n->distance = dx * dx + dy * dy + dz * dz;
  }
  for (Vec3SortNode* n = registered; n; n = n->next) {
    if (!root) {
      root = n;
      continue;
    }
    Vec3SortNode* at = root;
    // A new node passes at most count - 1 others: with three registered, the third meets two at
    // the most.
    for (int steps = 0; steps < count - 1; ++steps) {
      Vec3SortNode*& child = n->distance < at->distance ? at->left : at->right;
      if (!child) {
        child = n;
        break;
      }
      at = child;
    }
  }
}

void Vec3SortNode::TraversePostOrder(Vec3SortNode* node, Vec3Sort* sort) {
  if (!sort) {
    std::printf("Vec3SortNode::TraversePostOrder() Error on traversal\n");
    return;
  }
  if (!node) return;
  TraversePostOrder(node->right, sort);
  // Clearing the link here lets the tree be traversed again without an old tail leading on.
  node->sortedNext = nullptr;
  if (sort->sortedTail) sort->sortedTail->sortedNext = node;
  else sort->sortedHead = node;
  sort->sortedTail = node;
  TraversePostOrder(node->left, sort);
}

void Vec3Sort::TraversePostOrder() {
  sortedHead = sortedTail = nullptr;
  Vec3SortNode::TraversePostOrder(root, this);
}
