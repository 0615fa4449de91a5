/*
 * Checks the sort from registration to the finished list, reading it through sortedHead and
 * sortedNext. One test covers order and ties with a source at the origin, the other the messages
 * and results when the source, a position or the sort is missing.
 */
#include "scene/vec3_sort.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> Order(Vec3Sort& s) {
  std::vector<float> out;
  for (Vec3SortNode* n = s.sortedHead; n; n = n->sortedNext) out.push_back(n->distance);
  return out;
}

TEST(Vec3Sort, FarthestFirstAndEqualDistancesLaterFirst) {
  struct Case {
    std::vector<float> xs;       // positions along x, registered in this order
    std::vector<float> squares;  // the sorted squared distances
    std::vector<int> payloads;   // the sorted registration indexes
  } cases[] = {
      {{2, 1, 3}, {9, 4, 1}, {2, 0, 1}},
      // Equal distances: the node inserted later (the earlier registration, the list runs
      // newest first) hangs to the right and comes out first.
      {{1, -1}, {1, 1}, {0, 1}},
      {{}, {}, {}},
  };
  // For 2, 1, 3 the list runs 3, 1, 2: 9 becomes the root, 1 hangs left, and 4 goes left of 9 and
  // right of 1, which reads back as 9, 4, 1.
  for (const Case& c : cases) {
    Vec3Sort s;
    // Sized before the first Add, because the nodes keep pointers into both vectors and growth
    // would move the elements.
    std::vector<float> pos(c.xs.size() * 3, 0.0f);
    std::vector<int> ids(c.xs.size());
    for (size_t i = 0; i < c.xs.size(); ++i) {
      pos[3 * i] = c.xs[i];
      ids[i] = int(i);
      s.Add(&pos[3 * i], &ids[i]);
    }
    const float origin[3] = {0, 0, 0};
    s.SetSourcePosition(origin);
    s.UpdatePreOrder();
    s.TraversePostOrder();
    EXPECT_EQ(Order(s), c.squares);
    std::vector<int> got;
    for (Vec3SortNode* n = s.sortedHead; n; n = n->sortedNext) got.push_back(*static_cast<int*>(n->payload));
    EXPECT_EQ(got, c.payloads);
  }
}

TEST(Vec3Sort, NoSourceKeepsTheTreeAndANodeWithoutAPositionKeepsItsDistance) {
  Vec3Sort s;
  float a[3] = {2, 0, 0};
  s.Add(a, nullptr);
  Vec3SortNode* lost = s.Add(nullptr, nullptr);
  testing::internal::CaptureStdout();
  s.UpdatePreOrder();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vec3Sort::You must first call SetSourcePosition()\n");
  EXPECT_EQ(s.root, nullptr);
  // A stale distance of 7 sorts ahead of the other node's 2 * 2 = 4.
  lost->distance = 7;
  const float origin[3] = {0, 0, 0};
  s.SetSourcePosition(origin);
  testing::internal::CaptureStdout();
  s.UpdatePreOrder();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vec3Sort::UpdatePreOrder() node has no pointer to a osition.\n");
  s.TraversePostOrder();
  EXPECT_EQ(Order(s), (std::vector<float>{7, 4})) << "still inserted, by its old distance";
  testing::internal::CaptureStdout();
  Vec3SortNode::TraversePostOrder(s.root, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vec3SortNode::TraversePostOrder() Error on traversal\n");
}

}  // namespace
