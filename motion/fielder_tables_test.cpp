// The fielder tables: keyed look-ups with their empty-row rule, throw windows, the
// automatic throw list and the no-repeat pick.
#include "motion/fielder_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/diamond.h"
#include "models/kinematics.h"

namespace {

// Null becomes -1, so a case can state "no row" in its animation column.
int AnimOf(const FielderCatchRow* r) { return r ? r->animation : -1; }
int AnimOf(const FielderThrowRow* r) { return r ? r->animation : -1; }

// Direction 5 and group 11 lie outside the indexed range and exercise the scan. The case (1, 0, 3)
// finds its own slot empty and must stop there.
TEST(FielderTables, CatchRowLookUpFollowsTheStoredKeys) {
    struct Case {
        int direction, band, group, animation;
        const char* what;
    } cases[] = {
        {5, 0, 0, 173, "group 0 rows carry the any-direction key"},
        {0, 0, 0, -1, "no group-0 row carries direction 0"},
        {0, 0, 3, 127, "the near-home row wins over the far row with the same keys"},
        {1, 0, 3, -1, "the empty row found stops the search"},
        {3, 3, 1, 129, "group 1, band 3"},
        {2, 2, 8, 159, "group 8 band 2"},
        {0, 0, 7, -1, "group 7 holds no animation"},
        {0, 0, 11, -1, "a group past the table"},
    };
    // The text of the case is printed on failure, since the keys alone say little.
    for (const Case& c : cases) {
        EXPECT_EQ(AnimOf(FielderCatchRowGet(c.direction, c.band, c.group)), c.animation) << c.what;
    }
    // The far-from-home group-3 row is stored under band key 0 at band position 1.
    const FielderCatchRow& far = FielderCatchTableRows()[0 + 4 * (1 + 4 * 3)];
    EXPECT_EQ(far.animation, 161);
    EXPECT_EQ(far.band, 0);
    EXPECT_EQ(far.location, 2);
    EXPECT_FLOAT_EQ(far.reach, 3.0f);
}

// Kinds 11 and 12 meet at 125 ft and both must accept it, while 124.9 misses kind 12. Octant 2 of
// kind 2 is within its window at 200 ft but has no animation, so it gives null too.
TEST(FielderTables, ThrowRowsHoldTheirDistanceWindowInclusively) {
    struct Case {
        int octant, kind;
        float distance;
        int animation;
    } cases[] = {
        {0, 15, 10.0f, 250}, {0, 10, 30.0f, 281}, {0, 15, 30.0f, -1}, {0, 11, 125.0f, 298},
        {0, 12, 125.0f, 286}, {0, 12, 124.9f, -1}, {2, 2, 200.0f, -1}, {7, 2, 200.0f, 233},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimOf(FielderThrowRowGet(c.octant, c.kind, c.distance)), c.animation)
            << c.octant << " " << c.kind << " " << c.distance;
    }
}

// Covers both ways to a null: an entry of -1, as in state 12 at key 1, and a key just past the
// end, as in state 5 at key 3. The other cases pin down the reversed argument order.
TEST(FielderTables, SmallTablesAndTheirEmptyRows) {
    EXPECT_EQ(FielderState12RowGet(1), nullptr);
    EXPECT_EQ(FielderState12RowGet(0)->animation, 183);
    EXPECT_EQ(FielderState18RowGet(1, 0)->animation, 314);  // from ready 0 to ready 1
    EXPECT_EQ(FielderState18RowGet(0, 1)->animation, 324);
    EXPECT_EQ(FielderState18RowGet(1, 1), nullptr);
    EXPECT_EQ(FielderTurnRowGet(0, 1, 2)->animation, 332);
    EXPECT_EQ(FielderReceiveRowGet(3, 1)->animation, 169);
    EXPECT_EQ(FielderState5RowGet(3), nullptr);
}

// Keeps the order of the list, so a comparison also checks that rows are appended by rising kind.
std::vector<int> ListAnimations() {
    std::vector<int> out;
    for (int i = 0; i < g_fielderThrowList.count; ++i) out.push_back(g_fielderThrowList.rows[i]->animation);
    return out;
}

// The cases build into the same global list one after another. The fourth expects it empty right
// after the third left two rows, which shows that a build clears the previous result.
TEST(FielderTables, AutomaticThrowListByPlaceDistanceAndSpeed) {
    Kinematics k;
    k.Init(1, 4);
    const Vec4* home = Field::BasePoint(0);
    struct Case {
        Vec3 at;
        int kind;
        float distance, speed;
        int built;
        std::vector<int> animations;
        const char* what;
    } cases[] = {
        {{home->x, 0, home->z - 20.0f}, 17, 20.0f, 0.0f, 1, {306, 267}, "near home, short: the soft tosses only"},
        {{0, 0, -250.0f}, 17, 100.0f, 0.0f, 1, {298}, "far out, 100 ft: the kind-11 fallback"},
        {{home->x, 0, home->z - 20.0f}, 17, 60.0f, 0.0f, 1, {281, 298}, "near home, standing, 60 ft"},
        {{home->x, 0, home->z - 20.0f}, 0, 500.0f, 0.0f, 0, {}, "kind 0 without a row has no fallback"},
        {{0, 0, -250.0f}, 12, 300.0f, 20.0f, 1, {286}, "an explicit kind ignores the speed class"},
    };
    for (const Case& c : cases) {
        k.skel.SetPosition(c.at);
        // The build takes the octant through a pointer, so it needs a variable.
        const int octant = 0;
        EXPECT_EQ(FielderThrowListBuild(&octant, c.kind, &k, c.distance, c.speed), c.built) << c.what;
        EXPECT_EQ(ListAnimations(), c.animations) << c.what;
    }
}

// The list holds two rows, so successive picks have to alternate; comparing row pointers is
// enough, as the rows differ.
TEST(FielderTables, ThrowPickNeverRepeatsTheLastPick) {
    Kinematics k;
    k.Init(1, 4);
    const Vec4* home = Field::BasePoint(0);
    k.skel.SetPosition(Vec3{home->x, 0.0f, home->z - 20.0f});
    const int octant = 0;
    // A fatal check, because without rows the picks below would be null.
    ASSERT_EQ(FielderThrowListBuild(&octant, 17, &k, 20.0f, 0.0f), 1);
    const FielderThrowRow* previous = FielderThrowListPick();
    for (int i = 0; i < 6; ++i) {
        const FielderThrowRow* next = FielderThrowListPick();
        EXPECT_NE(next, previous);
        previous = next;
    }
    // A list of one must return its row although its index equals the last pick; the second call
    // proves that the redraw is skipped.
    ASSERT_EQ(FielderThrowListBuild(&octant, 15, &k, 10.0f, 0.0f), 1);
    EXPECT_EQ(FielderThrowListPick()->animation, 250);  // one row: always that row
    EXPECT_EQ(FielderThrowListPick()->animation, 250);
}

}  // namespace
