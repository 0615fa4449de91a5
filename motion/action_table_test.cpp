// The action tables: keyed look-ups give the rows of each role's table, the variant draw
// never repeats the previous variant, and the batter's set-up is filled from the roster.
#include "motion/action_table.h"

#include <gtest/gtest.h>

#include "motion/batter_action.h"
#include "motion/catcher_action.h"
#include "motion/pitcher_action.h"
#include "platform/rand.h"
#include "sim/field_spots.h"
#include "sim/match_test_fixture.h"

namespace {

// Checks one look-up per case against the animation id expected in its row. Null and -1 are
// different results: a key past the array gives no row, while a row without an animation is still
// returned, so a non-null row does not prove that there is something to play.
TEST(ActionTable, KeyedLookUpsGiveTheRowsOfEachRole) {
    struct Case {
        const char* what;
        const ActionRow* row;
        int animation;  // -2: no row
    };
    namespace b = batter_table;
    namespace p = pitcher_table;
    namespace c = catcher_table;
    const Case cases[] = {
        {"batter approach group 0 variant 0", b::Approach(0, 0), 34},
        {"batter approach group 1 variant 5", b::Approach(1, 5), 442},
        {"batter settle build 0 variant 2", b::Settle(0, 2), 448},
        {"batter settle build 4 variant 1", b::Settle(4, 1), 44},
        {"batter practice build 2 variant 1", b::PracticeSwing(2, 1), 53},
        {"batter swing corner (1,0)", b::SwingCorner(1, 0), 67},
        {"batter swing corner (0,1)", b::SwingCorner(0, 1), 66},
        {"batter bunt corner (1,1)", b::BuntCorner(1, 1), 14},
        {"batter stride build 1 kind 1", b::Stride(1, 1), 56},
        {"batter stride kind 2 has no row", b::Stride(0, 2), -2},
        {"batter idle build 5 is past the array", b::Idle(5), -2},
        {"batter recover variant 4", b::Recover(4), 78},
        {"pitcher stance stretch", p::Stance(1), 347},
        {"pitcher variation stretch variant 0", p::Variation(1, 0), 341},
        {"pitcher variation windup variant 1", p::Variation(0, 1), 338},
        {"pitcher fidget windup variant 1", p::Fidget(0, 1), 351},
        {"pitcher long fidget variant 2", p::LongFidget(2), 337},
        {"pitcher pick-off direction 2", p::Pickoff(2), 344},
        {"pitcher delivery fallback holds no animation", p::Delivery(1), -1},
        {"pitcher pick-off direction 3 has no row", p::Pickoff(3), -2},
        {"catcher receive high, middle side", c::Receive(0, 1), 109},
        {"catcher receive low, right side", c::Receive(2, 2), 104},
        {"catcher receive middle, left side", c::Receive(1, 0), 105},
        {"catcher receive side class 3 holds no animation", c::Receive(0, 3), -1},
        {"catcher pitchout key 0", c::PitchoutCatch(0), 112},
        {"catcher base throw to third", c::BaseThrow(2), 289},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.animation == -2) {
            EXPECT_EQ(k.row, nullptr);
        } else {
            // The assert leaves the whole test on a null row, since the next lines read through
            // the pointer; the cases after it are then not run.
            ASSERT_NE(k.row, nullptr);
            EXPECT_EQ(k.row->animation, k.animation);
            EXPECT_EQ(k.row->weight, 1);
        }
    }
}

TEST(ActionTable, TheCatcherReceivesByHeightAndSide) {
    struct Case {
        float x, y;
        int row;
    };
    const Case cases[] = {
        {0.0f, 4.0f, 109},   // high, middle
        {0.7f, 0.5f, 104},   // low, outside to the right
        {0.0f, 1.0f, 106},   // 1.0 ft exactly is middle height
        {0.0f, 3.5f, 106},   // and so is 3.5 ft
        {-0.9f, 2.0f, 106},  // -0.9 is still the middle side
        {-1.0f, 3.6f, 108},  // high, left
        {0.6f, 0.9f, 103},   // low; 0.6 is still the middle side
        {3.0f, 2.0f, 107},   // middle height, right
    };
    for (const Case& c : cases) {
        const ActionRow2* row = CActionCatcher::ReceiveRowGet(Vec3{c.x, c.y, 69.0f});
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->animation, c.row) << c.x << ", " << c.y;
    }
}

TEST(ActionTable, StoredKeysEqualTheirPositions) {
    // The row of keys (a, b) is number a + F * b and carries those keys, so a scan for a
    // key past the counts finds nothing.
    const ActionRow2* r = batter_table::Settle(3, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->k1, 3);
    EXPECT_EQ(r->k2, 2);
    const ActionRow2R* v = pitcher_table::Fidget(1, 1);
    ASSERT_NE(v, nullptr);
    // This layout has an extra word between the weight and the keys. The table's constructor sets
    // it to 0, and a key written into the wrong place would show up here.
    EXPECT_EQ(v->reserved, 0);
    EXPECT_EQ(v->k1, 1);
    EXPECT_EQ(v->k2, 1);
    EXPECT_EQ(batter_table::Settle(0, 3), nullptr);
}

// With two variants the remembered one leaves a single choice, so the results are fixed whatever
// the random numbers and the timer give. Memory 0, the state at program start, rules out variant
// 0, and the draws run 1, 0, 1.
TEST(VariantDraw, TwoVariantsAlternateFromTheFirstDraw) {
    int32_t memory = 0;
    const int first = VariantDraw(&memory, 2);
    const int second = VariantDraw(&memory, 2);
    const int third = VariantDraw(&memory, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(memory, 1);
}

TEST(VariantDraw, NeverRepeatsThePreviousVariant) {
    for (int n = 3; n <= 6; ++n) {
        int32_t memory = 0;
        int seen[6] = {};
        // Starts equal to the memory word, so the first draw is also checked for a repeat.
        int previous = 0;
        for (int i = 0; i < 200; ++i) {
            const int v = VariantDraw(&memory, n);
            // The range is asserted before v is used as an index into seen, which has room for the
            // largest n, 6.
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            ASSERT_NE(v, previous) << "n " << n << " draw " << i;
            previous = v;
            seen[v] += 1;
        }
        // Avoiding repeats must not shut a variant out for good. Over 200 draws each of at most
        // six variants should turn up, so a zero count points to a skewed choice rather than bad
        // luck.
        for (int v = 0; v < n; ++v) {
            EXPECT_GT(seen[v], 0) << "variant " << v << " of " << n;
        }
    }
}

TEST(VariantDraw, NegativeMemoryDrawsOnceWithoutTheTimer) {
    // Records the first two numbers of a seed, then seeds again with the same value so that the
    // draw under test meets the same sequence. The first number predicts the variant, and the
    // second shows afterwards how far the sequence has moved.
    plat::SRand(1234);
    const int32_t r = plat::Rand();
    const int32_t next = plat::Rand();
    plat::SRand(1234);
    int32_t memory = -1;
    EXPECT_EQ(VariantDraw(&memory, 3), r % 3);
    EXPECT_EQ(memory, r % 3);
    EXPECT_EQ(plat::Rand(), next);  // one draw only
}

TEST(VariantDraw, SingleVariantDrawsOnceAndStoresZero) {
    plat::SRand(99);
    (void)plat::Rand();
    const int32_t next = plat::Rand();
    plat::SRand(99);
    // A memory of 5 is no valid variant for n 1, which shows that the old value is ignored and
    // overwritten.
    int32_t memory = 5;
    EXPECT_EQ(VariantDraw(&memory, 1), 0);
    EXPECT_EQ(memory, 0);
    // The number after the discarded one comes next, so exactly one was used.
    EXPECT_EQ(plat::Rand(), next);
}

// Covers both signs of x with both batting sides, plus x 0, which falls in with the negative
// points. For example, x 32.5 with side 0 sets the right flag but gives group 0, because the two
// conditions disagree.
TEST(PlayerSetup, GroupFollowsTheOnDeckSideAndTheBattingSide) {
    struct Case {
        float x;
        int side;
        int group;
        int right;
    };
    const Case cases[] = {{-32.5f, 1, 0, 0}, {-32.5f, 0, 1, 0}, {32.5f, 1, 1, 1}, {32.5f, 0, 0, 1}, {0.0f, 1, 0, 0}};
    for (const Case& c : cases) {
        PlayerSetup s{};
        const Vec3 onDeck{c.x, 0.0f, 63.0f};
        PlayerSetup::Set(&s, 7, &onDeck, 3, 9, c.side, 1);
        EXPECT_EQ(s.group, c.group) << c.x << " side " << c.side;
        EXPECT_EQ(s.onDeckRight, c.right) << c.x;
        EXPECT_EQ(s.stanceIndex, 7);
        EXPECT_EQ(s.build, 3);
        EXPECT_EQ(s.rosterId, 0);
    }
}

// Adds nothing to its base; it gives the roster test a suite name of its own on top of the match
// set-up.
class PlayerSetupRoster : public match_test::MatchTest {};

TEST_F(PlayerSetupRoster, FillsFromTheRosterRecord) {
    namespace pb = player_setup_bytes;
    // The away team (team 0) bats from the on-deck point at byte 140 of the stadium record.
    PosInfo::stadium.awayWaiting[0] = 30.0f;
    // The two points have opposite signs, so taking the wrong team's point would show as -30 in
    // the x check below.
    PosInfo::stadium.homeWaiting[0] = -30.0f;
    // The rest relies on team 0 batting: the away point is then the expected one, and the pitcher
    // consulted belongs to team 1.
    ASSERT_EQ(Offense()->side, 0);
    PlayerRecord* pitcher = LowMem_Player(match_test::PlayerOf(1, 0));
    struct Case {
        int bats;
        int pitcherThrows;
        int build;
        int kind;
        int stance;
        int wantSide;
        int wantBuild;
        int wantKind;
        int wantStance;
    };
    // The third case traced: bats 2 is neither 0 nor 1, so the pitcher's byte 1 gives side 1;
    // build code 20 gives build 2; kind 7 becomes 2; stance 26 is capped to 25.
    const Case cases[] = {
        {0, 0, 34, 0, 3, 1, 4, 0, 3},   // bats right
        {1, 0, 10, 1, 25, 0, 3, 1, 25},  // bats left
        {2, 1, 20, 7, 26, 1, 2, 2, 25},  // switch hitter against a left-hander bats right; stance capped
        {2, 0, 17, 2, 40, 0, 1, 2, 25},  // switch hitter against a right-hander bats left
        {0, 0, 99, 0, 0, 1, 0, 0, 0},    // an unknown build code is class 0
    };
    PlayerRecord* batter = LowMem_Player(match_test::PlayerOf(0, 4));
    for (const Case& c : cases) {
        pitcher->AttrSet(pb::kThrows, c.pitcherThrows);
        batter->AttrSet(pb::kBats, c.bats);
        batter->AttrSet(pb::kBuild, c.build);
        batter->AttrSet(pb::kKind, c.kind);
        batter->AttrSet(pb::kExtra, 77);
        batter->Int16Set(pb::kStance, c.stance);
        PlayerSetup s{};
        PlayerSetup::FromRoster(&s, batter);
        SCOPED_TRACE(c.bats * 10 + c.pitcherThrows);
        EXPECT_EQ(s.battingSide, c.wantSide);
        EXPECT_EQ(s.build, c.wantBuild);
        EXPECT_EQ(s.kind, c.wantKind);
        EXPECT_EQ(s.stanceIndex, c.wantStance);
        EXPECT_EQ(s.extra, 77);
        EXPECT_FLOAT_EQ(s.onDeck.x, 30.0f);
        // The id has to survive the zero that Set writes, so this also checks the order of steps
        // in FromRoster.
        EXPECT_EQ(s.rosterId, batter->Int16(pb::kId));
    }
}

}  // namespace
