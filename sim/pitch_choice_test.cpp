/*
 * Checks the pitch decisions of one PitchWork, and the path and fatigue that follow from them,
 * against a settable match view. Each fixture test sets the count, runners and batter in the view,
 * calls one decision, and compares the result with a table, a range or a share of many draws. The
 * path tests go further: PathSet writes to a real ball manager, whose fields are then read back.
 * All fixture tests lean on the same four pitches, strike zone and random seeds from SetUp, so a
 * change there moves expected numbers in many places. Tests that need exact speeds rewind the
 * random state and draw the same rolls again.
 */
#include "sim/pitch_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "platform/rand.h"
#include "scene/ball_object.h"
#include "sim/ball_manager.h"
#include "sim/bat_timing.h"
#include "sim/physics_world.h"
#include "sim/pitch_setup.h"

namespace {

// Answers every question of PitchMatchView from plain fields, so a test describes a match
// situation by assignment. Runners are kept by base-path index 0 to 7, and indices outside that
// range count as empty.
class FakeView : public PitchMatchView {
public:
    int BallsGet() override { return balls; }
    int StrikesGet() override { return strikes; }
    int InningGet() override { return inning; }
    int FieldingLeadGet() override { return leadRuns; }
    int RunnerOnBool(int lo, int hi) override {
        for (int n = lo; n <= hi; ++n) {
            if (n >= 0 && n < 8 && runner[n]) return 1;
        }
        return 0;
    }
    // The lowest occupied index in the range wins: with runners on 1 and 2, a query for 1..2 gives
    // speed[1]. An empty range gives -1, which differs from a speed of 0.
    int RunnerSpeedGet(int lo, int hi) override {
        for (int n = lo; n <= hi; ++n) {
            if (n >= 0 && n < 8 && runner[n]) return speed[n];
        }
        return -1;
    }
    int RunnerLeadStepsGet(int n) override { return n >= 0 && n < 8 && runner[n] ? lead[n] : -1; }
    int BatterPresentBool() override { return batter; }
    int BatterPitchoutGet() override { return pitchout; }
    // The write must be kept, because PitchoutDecide marks the batter here and a later call reads
    // the mark back.
    void BatterPitchoutSet(int v) override { pitchout = v; }
    int BatterSideFlagGet() override { return sideFlag; }
    int BatterOrderPlayerGet() override { return orderPlayer; }
    int OffenseCpuBool() override { return offenseCpu; }
    int PitchingControllerGet() override { return controller; }
    int FifthModeBool() override { return fifth; }
    // PathSet ends the path 1.47 short of this point, so the expected end z is 66 - 1.47 = 64.53.
    float CatcherReceiveZGet() override { return 66.0f; }
    CBallManager* BallManagerGet() override { return bm; }

    int balls = 0, strikes = 0, inning = 1;
    // In the cases below, indices 1 and 2 belong to first base, 3 and 4 to second, and 5 and 6 to
    // third.
    int runner[8] = {};
    int speed[8] = {};
    int lead[8] = {};  // lead steps of the runner at each base-path index
    int leadRuns = 0;  // the fielding side's runs minus the batting side's
    int batter = 1, pitchout = 0, sideFlag = 0, orderPlayer = -1;
    // Controller 0 makes PitchDifficultyGet read setting 12, the one SetUp and the tests write. A
    // different controller here would read setting 11 instead.
    int offenseCpu = 1, controller = 0, fifth = 0;
    CBallManager* bm = nullptr;
};

constexpr int kPitcher = 120;
// The strike zone centre given to the ball manager. Aim offsets are measured from it, and its z is
// where test aims are placed.
const Vec3 kCentre{0, 2.5f, 62.757f};

class PitchTest : public ::testing::Test {
protected:
    // The memory reset comes before the player record and settings are filled in. The view is
    // installed before any decision runs, since PitchWork reaches the match only through it.
    void SetUp() override {
        LowMem_ColdStart();
        EventMan::Init();
        PitchWork::ViewSet(&view);
        world.Init();
        // A failed assertion here makes the framework skip the test body, so no test runs with a
        // ball that was not created. TearDown still runs.
        ASSERT_EQ(ball.Create(&world), 1);
        bm.Setup(&ball);
        bm.StrikeZoneSet(kCentre, 1.5f, 2.0f);
        view.bm = &bm;
        PlayerRecord* p = LowMem_Player(kPitcher);
        // Slot numbers matter to the tests: slot 0 has no break, slot 1 is the usual breaking
        // pitch, and 92 and 78 reappear in the expected speeds.
        p->PitchSet(0, PITCH_FAST_BALL, 92, 70);
        p->PitchSet(1, PITCH_CURVE_BALL, 78, 70);
        p->PitchSet(2, PITCH_SLIDER, 84, 70);
        p->PitchSet(3, PITCH_CHANGE_UP, 80, 70);
        // At 99 the fatigue factor is 2 - (99 - 40) / 59 = 1, so a pitch costs exactly its table
        // figure.
        p->Ratings()[16] = 99;  // endurance
        SetGameSetting(LowMem_Settings(), 12, 0);  // the pitching side's difficulty
        work.rosterPlayer = kPitcher;
        work.computerControlled = 1;
        // Both random sources start from fixed values, so the share tests see the same draws on
        // every run and cannot fail by chance now and then.
        plat::SRand(77);
        RandomLcg_State = 12345;
    }
    void TearDown() override {
        // The installed view is a static pointer to a member of this fixture. It has to be
        // replaced before the fixture dies, or later code would call through a dangling pointer.
        PitchWork::ViewSet(nullptr);
        EventMan::Init();  // the cursor's new-pitch listener points into this fixture
    }

    FakeView view;
    // Members are destroyed in reverse order, so the ball manager goes before the ball it was
    // given, and the ball before the world it was created in. Keep this order.
    PhysicsWorld world;
    BallObject ball;
    CBallManager bm;
    PitchWork work;
};

// ---- Pitch choice ------------------------------------------------------------------------

TEST(PitchTableTest, CountRowsAndWeightWalks) {
    struct Row {
        int balls, strikes, row;
    };
    // Covers all twelve counts. Row 0 holds the counts where the pitcher is behind, row 2 those
    // with two strikes short of a full count plus 0-1, and row 1 the rest, including 3-2.
    const Row rows[] = {{0, 0, 1}, {0, 1, 2}, {0, 2, 2}, {1, 0, 0}, {1, 1, 1}, {1, 2, 2},
                        {2, 0, 0}, {2, 1, 0}, {2, 2, 2}, {3, 0, 0}, {3, 1, 0}, {3, 2, 1}};
    for (const Row& r : rows) EXPECT_EQ(PitchCountRow(r.balls, r.strikes), r.row) << r.balls << "-" << r.strikes;

    // Each row adds up to 100, for example 41 + 30 + 20 + 9, so every draw from 0 to 99 lands on a
    // real slot and the no-slot answer 4 stays at zero.
    const int expected[3][4] = {{41, 30, 20, 9}, {26, 25, 25, 24}, {16, 30, 30, 24}};
    for (int row = 0; row < 3; ++row) {
        int counts[5] = {};
        // Feeding each draw exactly once turns the counts into the weights themselves, so they can
        // be compared without a tolerance.
        for (int d = 0; d < 100; ++d) counts[PitchWeightWalk(row, d)] += 1;
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(counts[slot], expected[row][slot]) << row << " " << slot;
        EXPECT_EQ(counts[4], 0);
    }
}

TEST_F(PitchTest, ChoiceFollowsTheCountRow) {
    // 3-0 uses row 0; 0-2 row 2. Over many draws the shares come close to the weights.
    struct Case {
        int balls, strikes;
        int share[4];
    };
    const Case cases[] = {{3, 0, {41, 30, 20, 9}}, {0, 2, {16, 30, 30, 24}}};
    for (const Case& c : cases) {
        view.balls = c.balls;
        view.strikes = c.strikes;
        int counts[4] = {};
        for (int i = 0; i < 4000; ++i) counts[work.PitchChoose()] += 1;
        // Dividing 4000 draws by 40 gives percent. For a share of 41 the standard deviation is
        // about 0.8 points, so a tolerance of 3 passes honest noise but catches a wrong row, such
        // as 41 against 16.
        for (int s = 0; s < 4; ++s) EXPECT_NEAR(counts[s] / 40.0, c.share[s], 3.0) << c.balls << "-" << c.strikes;
    }
}

TEST_F(PitchTest, KnuckleballerThrowsHisKnuckleball) {
    // Two slots hold the knuckleball, so the test can tell which one is preferred: slot 2 has to
    // win over slot 1.
    LowMem_Player(kPitcher)->PitchSet(1, PITCH_KNUCKLE, 70, 80);
    LowMem_Player(kPitcher)->PitchSet(2, PITCH_KNUCKLE, 70, 80);
    int knuckle = 0;
    int counts[4] = {};
    // The count stays at 0-0, which is row 1 with weights 26, 25, 25, 24. Slot 2 should therefore
    // get 90 + 2.5 = 92.5 percent and slot 0 only 2.6.
    for (int i = 0; i < 4000; ++i) {
        const int slot = work.PitchChoose();
        counts[slot] += 1;
        knuckle += slot == 2;
    }
    // The highest-numbered knuckleball slot, 90 of 100 plus its share of the weight row.
    EXPECT_NEAR(knuckle / 40.0, 90 + 0.1 * 25, 2.5);
    EXPECT_NEAR(counts[0] / 40.0, 0.1 * 26, 1.5);
}

// ---- Aim ---------------------------------------------------------------------------------

TEST(PitchTableTest, AimModeOfTheCount) {
    struct Case {
        int balls, strikes, loaded, mode;
    };
    // Loaded bases change the mode only at 3-2 here: the same flag at 2-1 leaves it at 0. Three
    // balls ask for a strike at 3-0 and 3-1 even with the bases empty.
    const Case cases[] = {
        {0, 0, 0, 0}, {3, 0, 0, 1}, {3, 1, 0, 1}, {0, 2, 0, 2}, {1, 2, 0, 2},
        {2, 2, 0, 0}, {3, 2, 0, 0}, {3, 2, 1, 1}, {2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PitchAimMode(c.balls, c.strikes, c.loaded), c.mode) << c.balls << "-" << c.strikes << " " << c.loaded;
    }
}

TEST_F(PitchTest, AimChoiceStaysInItsBox) {
    struct Case {
        int balls, strikes;
        int loaded;
        int offenseCpu;
        float xMin, xMax, yMin, yMax;  // offsets from the centre
        int compensate;
    };
    // These must equal the width and height SetUp gives to StrikeZoneSet. They give half-widths of
    // (1.5 + 0.5) / 2 = 1 for a free aim and (1.5 + 0.125) / 2 = 0.8125 for a strike.
    const float w = 1.5f, h = 2.0f;
    const Case cases[] = {
        {0, 0, 0, 1, -(w + 0.5f) / 2, (w + 0.5f) / 2, -(h + 0.5f) / 2, (h + 0.5f) / 2, 0},
        {3, 0, 0, 1, -(w + 0.125f) / 2, (w + 0.125f) / 2, -(h + 0.125f) / 2, (h + 0.125f) / 2, 1},
        {3, 2, 1, 1, -(w + 0.125f) / 2, (w + 0.125f) / 2, -(h + 0.125f) / 2, (h + 0.125f) / 2, 1},
        {0, 2, 0, 1, -(w / 2 + 0.25f), w / 2 + 0.25f, -(h / 2 + 0.25f), h / 2 + 0.25f, 0},
        {0, 0, 0, 0, -(w + 0.5f) / 2, (w + 0.5f) / 2, -(h + 0.5f) / 2, (h + 0.5f) / 2, 1},  // a person bats
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balls << "-" << c.strikes << " loaded " << c.loaded);
        view.balls = c.balls;
        view.strikes = c.strikes;
        // Fills both indices of every base, so the bases count as loaded whichever index of a pair
        // is asked about; 0 clears them again for the next case.
        for (int n = 1; n <= 6; ++n) view.runner[n] = c.loaded;
        view.offenseCpu = c.offenseCpu;
        for (int i = 0; i < 100; ++i) {
            work.AimChoose();
            const Vec3 a = work.AimGet();
            const float dx = a.x - kCentre.x, dy = a.y - kCentre.y;
            EXPECT_GE(dx, c.xMin);
            EXPECT_LE(dx, c.xMax);
            EXPECT_GE(dy, c.yMin);
            EXPECT_LE(dy, c.yMax);
            // With 0-2 each axis is kept at least 0.25 from the centre on its own, so the aim lies
            // near a corner of the box and not merely away from its middle point.
            if (c.balls == 0 && c.strikes == 2) {
                EXPECT_GE(std::fabs(dx), 0.25f);  // off the middle
                EXPECT_GE(std::fabs(dy), 0.25f);
            }
            EXPECT_FLOAT_EQ(a.z, kCentre.z);
            EXPECT_FLOAT_EQ(work.aimMatrix.m[15], 1.0f);
            // The same PitchWork serves all the cases, whose expected values run 0, 1, 1, 0, 1, so
            // a flag left over from the previous case would be noticed.
            EXPECT_EQ(work.compensateBreak, c.compensate);
        }
    }
}

TEST_F(PitchTest, EffortTakesThreeValues) {
    int low = 0, full = 0, between = 0;
    for (int i = 0; i < 2000; ++i) {
        const float g = work.EffortGet();
        // Exact comparison works because the two end values are returned as constants, not
        // computed. Everything else must fall between them, with 1 itself excluded.
        if (g == 0.05f) {
            ++low;
        } else if (g == 1.0f) {
            ++full;
        } else {
            ASSERT_GE(g, 0.05f);
            ASSERT_LT(g, 1.0f);
            ++between;
        }
    }
    // 2000 draws divided by 20 give percent: 40 at the low end, 40 at full effort and 20 spread
    // between.
    EXPECT_NEAR(low / 20.0, 40, 4);
    EXPECT_NEAR(full / 20.0, 40, 4);
    EXPECT_NEAR(between / 20.0, 20, 4);
}

// ---- Walk pitch, pitchout, pickoff -------------------------------------------------------

TEST_F(PitchTest, WalkPitchRule) {
    const int slugger = 300;
    LowMem_Player(slugger)->AttrSet(PlayerRecord::kOverall, 92);
    LowMem_Player(slugger)->AttrSet(PlayerRecord::kPosition, 3);
    struct Case {
        int inning, overall, position, lead, r12, r34, r56, walk;
    };
    // The rows sit on both sides of each limit: inning 8 passes and 7 fails, overall 90 passes and
    // 89 fails, and a margin of 3 passes while 4 fails in either direction. Most failing rows
    // change one thing from the first row.
    const Case cases[] = {
        {8, 92, 3, 0, 0, 1, 0, 1},
        {9, 90, 3, -3, 0, 0, 1, 1},
        {7, 92, 3, 0, 0, 1, 0, 0},   // too early
        {8, 89, 3, 0, 0, 1, 0, 0},   // not dangerous enough
        {8, 99, 0, 0, 0, 1, 0, 0},   // a pitcher batting
        {8, 92, 3, 4, 0, 1, 0, 0},   // a four-run margin
        {8, 92, 3, -4, 0, 1, 0, 0},
        {8, 92, 3, 0, 1, 1, 0, 0},   // first base taken
        {8, 92, 3, 0, 0, 0, 0, 0},   // nobody in scoring position
    };
    // The decision finds the hitter through the batting-order id, so the record edited in the loop
    // must be the one this id names.
    view.orderPlayer = slugger;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inning << " " << c.overall << " " << c.lead);
        view.inning = c.inning;
        LowMem_Player(slugger)->AttrSet(PlayerRecord::kOverall, c.overall);
        LowMem_Player(slugger)->AttrSet(PlayerRecord::kPosition, c.position);
        view.leadRuns = c.lead;
        // One index of each pair is enough to occupy a base: 1 for first, 3 for second, 5 for
        // third.
        view.runner[1] = c.r12;
        view.runner[3] = c.r34;
        view.runner[5] = c.r56;
        EXPECT_EQ(work.WalkPitchDecide(), c.walk);
    }
}

TEST_F(PitchTest, PitchoutRuleAndMessages) {
    struct Case {
        int batter, pitchout, r12, speed12, r34, r56, balls, lead;
        int conditions;  // the first message is printed
    };
    // The first row meets every condition, and most failing rows break a single one of them. The
    // second row also shows that one ball and a two-run lead are still allowed.
    const Case cases[] = {
        {1, 0, 1, 95, 0, 0, 0, 0, 1},
        {1, 0, 1, 40, 0, 1, 1, 2, 1},   // a runner on third waives the speed rule
        {1, 0, 1, 89, 0, 0, 0, 0, 0},   // too slow to worry about
        {0, 0, 1, 95, 0, 0, 0, 0, 0},   // no batter
        {1, 1, 1, 95, 0, 0, 0, 0, 0},   // this batter already saw one
        {1, 0, 1, 95, 1, 0, 0, 0, 0},   // second base taken
        {1, 0, 0, 95, 0, 0, 0, 0, 0},
        {1, 0, 1, 95, 0, 0, 2, 0, 0},   // two balls
        {1, 0, 1, 95, 0, 0, 0, 3, 0},   // a three-run lead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.batter << c.pitchout << c.r12 << " " << c.speed12);
        int printed = 0, thrown = 0;
        for (int i = 0; i < 400; ++i) {
            // The whole situation is set again on every pass because a pitchout leaves
            // view.pitchout at 1. Without the reset, the first success would block all the
            // remaining passes.
            view.batter = c.batter;
            view.pitchout = c.pitchout;
            view.runner[1] = c.r12;
            view.speed[1] = c.speed12;
            view.runner[3] = c.r34;
            view.runner[5] = c.r56;
            view.balls = c.balls;
            view.leadRuns = c.lead;
            // Output is captured around a single call, so the text can be compared whole. A find
            // result of 0 means the conditions message opens the output.
            testing::internal::CaptureStdout();
            const int r = work.PitchoutDecide();
            const std::string out = testing::internal::GetCapturedStdout();
            const bool first = out.find("Pitchout requirements are met, 25% chance of a pitchout\n") == 0;
            printed += first;
            if (r) {
                ++thrown;
                EXPECT_EQ(view.pitchout, 1);
                EXPECT_EQ(out, "Pitchout requirements are met, 25% chance of a pitchout\nPitchout succeded.\n");
                // A second ask for the same batter says no at once.
                EXPECT_EQ(work.PitchoutDecide(), 0);
            }
        }
        // The first message appears whenever the conditions hold, whether or not the 25 percent
        // draw then succeeds, so it is expected on all 400 passes or on none.
        EXPECT_EQ(printed, c.conditions ? 400 : 0);
        if (c.conditions) {
            // 400 passes divided by 4 give percent. The standard deviation is about 2.2 points, so
            // 7 is a little over three of them.
            EXPECT_NEAR(thrown / 4.0, 25, 7);
        } else {
            EXPECT_EQ(thrown, 0);
        }
    }
}

TEST_F(PitchTest, PickoffWish) {
    // No runner leading: never.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(work.PickoffChoose(0), 0);
    // A slow runner (60) two steps off first: one chance in 15 per frame.
    view.runner[2] = 1;
    view.lead[2] = 2;
    // The chances in this test fit one in 30 - speed / 4: a speed of 60 gives 15 and 100 gives 5,
    // while 200 would give -20, which is no range to draw from.
    view.speed[2] = 60;
    int wishes = 0;
    for (int i = 0; i < 6000; ++i) {
        const int base = work.PickoffChoose(0);
        if (base) {
            EXPECT_EQ(base, 1);
        }
        wishes += base != 0;
    }
    // A wish is expected in about 400 of 6000 frames.
    EXPECT_NEAR(wishes / 6000.0, 1.0 / 15, 0.015);
    // A fast runner (100): one in 30 - 25 = 5.
    view.speed[2] = 100;
    wishes = 0;
    for (int i = 0; i < 6000; ++i) wishes += work.PickoffChoose(0) != 0;
    EXPECT_NEAR(wishes / 6000.0, 1.0 / 5, 0.03);
    // The gate leaves out 15 of 100 frames.
    int gated = 0;
    // With the gate on, 85 of 100 frames remain and one in 5 of those wishes, which makes 0.17
    // against 0.20 without it.
    for (int i = 0; i < 6000; ++i) gated += work.PickoffChoose(1) != 0;
    EXPECT_NEAR(gated / 6000.0, 0.85 / 5, 0.03);
    // Only a runner in his second lead step counts; third base is looked at first.
    view.lead[2] = 1;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(work.PickoffChoose(0), 0);
    view.runner[6] = 1;
    view.lead[6] = 2;
    view.speed[6] = 100;
    int third = 0;
    for (int i = 0; i < 1000; ++i) third += work.PickoffChoose(0) == 3;
    // At one chance in 5 about 200 of the 1000 frames should name third base; the bound of 100
    // leaves wide room for chance.
    EXPECT_GT(third, 100);
    // A speed byte beyond the rating scale leaves no draw range; no crash, always a wish.
    view.runner[6] = 0;
    // The runner on third is gone and the one at index 2 is back in his second step, so the only
    // possible wish is for first base.
    view.lead[2] = 2;
    view.speed[2] = 200;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(work.PickoffChoose(0), 1);
}

// ---- Pitch figures -----------------------------------------------------------------------

TEST(PitchFiguresTest, SpeedAndBreakTable) {
    struct Case {
        int type;
        float v;
        int quality, difficulty;
        float stamina, g;
        // f and e are the lower and upper break limits before stamina and effort are applied;
        // speed and breakSize are the results after them.
        float vMin, vMax, f, e, speed, breakSize;
    };
    // Rolls fixed at 2 for the maximum and 3 for the minimum.
    const Case cases[] = {
        {PITCH_CURVE_BALL, 80, 40, 0, 100, 1, 77, 82, 5, 10, 82, 10},
        {PITCH_CURVE_BALL, 80, 40, 0, 0, 1, 77, 82, 5, 10, 82, 5.1f},     // tired: B = F + 0.1
        {PITCH_CURVE_BALL, 80, 100, 2, 100, 0.5f, 77, 82, 35, 50, 79.5f, 42.5f},
        {PITCH_SINKER, 90, 70, 1, 50, 0, 91, 96, 15, 25, 91, 15},          // +4 mph at difficulty 1
        {PITCH_FAST_BALL, 95, 70, 2, 100, 1, 100, 105, 25, 35, 105, 0},    // +8 mph, no break
        {PITCH_CHANGE_UP, 80, 70, 2, 100, 1, 72, 77, 25, 35, 77, 0},       // -5 mph
        {PITCH_KNUCKLE, 70, 100, 0, 100, 1, 67, 72, 25, 40, 72, 0},
        {PITCH_SLIDER, 84, 70, 0, 100, 1, 81, 86, 15, 25, 86, 10},         // F - 5 whatever g
        {PITCH_SLIDER, 84, 70, 0, 10, 0, 81, 86, 15, 25, 81, 10},
        {PITCH_SLIDER, 84, 40, 0, 100, 1, 81, 86, 5, 10, 86, 0},           // held at 0
        {PITCH_SPLITTER, 85, 0, 0, 100, 1, 82, 87, 0, 0, 87, 0.1f},        // quality 0: both limits 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " q" << c.quality << " d" << c.difficulty << " e" << c.stamina);
        // For the curve of quality 100 at difficulty 2, the limits are 5 + 20 + 10 = 35 and 10 +
        // 30 + 10 = 50. Effort 0.5 then gives a break of 42.5 and a speed of 77 + 5 * 0.5 = 79.5.
        const PitchFigures fig = PitchFiguresCompute(c.type, c.v, c.quality, c.difficulty, c.stamina, 2, 3, c.g);
        EXPECT_FLOAT_EQ(fig.vMin, c.vMin);
        EXPECT_FLOAT_EQ(fig.vMax, c.vMax);
        EXPECT_NEAR(fig.f, c.f, 1e-4f);
        EXPECT_NEAR(fig.e, c.e, 1e-4f);
        EXPECT_NEAR(fig.speed, c.speed, 1e-4f);
        EXPECT_NEAR(fig.breakSize, c.breakSize, 1e-4f);
    }
}

// ---- Pitch path set-up -------------------------------------------------------------------

TEST_F(PitchTest, PathSetBuildsThePitch) {
    struct Case {
        int slot;
        int arm;
        int breaks;
        Vec3 dir;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {1, 0, 1, {0.866025f, 0.5f, 0}},
        {1, 1, 1, {0.866025f, -0.5f, 0}},
        {3, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " arm " << c.arm);
        // The throwing arm turns the sideways part of the curve around: y is 0.5 for arm 0 and
        // -0.5 for arm 1, while x stays the same.
        LowMem_Player(kPitcher)->AttrSet(PlayerRecord::kThrows, c.arm);
        work.pitchSlot = c.slot;
        work.pitchAway = 0;
        work.stamina = 100;
        // A person's effort comes straight from the meter, (0.9 - 0) * 0.9 = 0.81, so the expected
        // speed can be worked out. The computer's effort would be a random draw.
        work.computerControlled = 0;
        work.meterValue = 0.0f;  // effort 0.81
        work.compensateBreak = 0;
        Matrix4Identity(&work.aimMatrix);
        work.AimSet(Vec3{0.3f, 2.2f, kCentre.z}, 1.0f);
        // The replay holds only while the two speed rolls are the first draws PathSet takes from
        // this generator. A draw added before them would break the expected speed.
        const uint32_t lcg = RandomLcg_State;
        work.PathSet();
        // The speed from the two rolls, replayed.
        const uint32_t keep = RandomLcg_State;
        RandomLcg_State = lcg;
        // The maximum is drawn before the minimum, in the same order as PathSet; swapping them
        // gives a different speed.
        const float rollMax = RandomLcg_Range(1, 4), rollMin = RandomLcg_Range(1, 4);
        // Puts back the state PathSet left behind, so the replay does not make the next case
        // repeat the same rolls.
        RandomLcg_State = keep;
        const float v = static_cast<float>(LowMem_Player(kPitcher)->PitchSpeed(c.slot));
        const float bonus = PitchSpeedBonus(PitchDifficultyGet(0), LowMem_Player(kPitcher)->PitchType(c.slot));
        const float expected = (v - rollMin + bonus) + ((rollMax + rollMin) * 0.81f);
        EXPECT_NEAR(work.pitchSpeed, expected, 1e-3f);
        EXPECT_FLOAT_EQ(bm.speed, work.pitchSpeed);
        EXPECT_FLOAT_EQ(bm.targetPoint.x, 0.3f);
        EXPECT_FLOAT_EQ(bm.endPoint.x, 0.3f);
        EXPECT_FLOAT_EQ(bm.endPoint.z, 66.0f - 1.47f);
        EXPECT_FLOAT_EQ(bm.startPoint.y, 6.0f);
        EXPECT_FLOAT_EQ(bm.headsUp, 0.5f);
        EXPECT_EQ(bm.fixedFastball, 0);
        // Dividing by the length leaves only the direction to compare, since the size depends on
        // quality, stamina and effort. A pitch without break must show exactly zero, even right
        // after a curve.
        const float len = std::sqrt(bm.breakVelocity.x * bm.breakVelocity.x + bm.breakVelocity.y * bm.breakVelocity.y);
        if (c.breaks) {
            ASSERT_GT(len, 0.0f);
            EXPECT_NEAR(bm.breakVelocity.x / len, c.dir.x, 1e-4f);
            EXPECT_NEAR(bm.breakVelocity.y / len, c.dir.y, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(len, 0.0f);
        }
    }
}

TEST_F(PitchTest, KnuckleballIsJitteredAndNeverCompensated) {
    LowMem_Player(kPitcher)->PitchSet(2, PITCH_KNUCKLE, 70, 80);
    work.pitchSlot = 2;
    // Compensation is asked for, yet the aim stays at 0.3: a knuckleball has break size 0, so
    // PathSet skips the whole break step, including the second set-up that would turn the jitter
    // off.
    work.compensateBreak = 1;
    work.AimSet(Vec3{0.3f, 2.2f, kCentre.z}, 1.0f);
    work.PathSet();
    EXPECT_EQ(bm.jitter, 1);
    EXPECT_FLOAT_EQ(bm.breakVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(work.AimGet().x, 0.3f);
}

TEST_F(PitchTest, WalkPitchGoesWide) {
    for (int side : {0, 1}) {
        view.sideFlag = side;
        // Set again on each turn because PathSet changes the slot of a walk pitch to 0.
        work.pitchSlot = 2;
        work.pitchAway = 1;
        work.PathSet();
        EXPECT_EQ(work.pitchSlot, 0);
        EXPECT_EQ(bm.fixedFastball, 1);
        EXPECT_FLOAT_EQ(bm.targetPoint.x, side ? -3.0f : 3.0f);
        EXPECT_FLOAT_EQ(bm.targetPoint.y, 5.0f);
    }
}

TEST_F(PitchTest, CompensatedBreakingBallEndsNearItsAim) {
    work.pitchSlot = 1;  // curve
    work.compensateBreak = 1;
    work.AimSet(Vec3{0.2f, 2.4f, kCentre.z}, 1.0f);
    work.PathSet();
    ASSERT_NE(bm.breakVelocity.x, 0.0f);
    // The stored aim moved against the break and stayed within the limits around the centre.
    const Vec3 a = work.AimGet();
    // The break is predicted first and then subtracted from the aim, so an unchanged x would mean
    // no compensation took place. The two limits below match the ones PathSet applies to the
    // stored aim.
    EXPECT_NE(a.x, 0.2f);
    EXPECT_LE(std::fabs(a.x - kCentre.x), 1.0f);
    EXPECT_LE(std::fabs(a.y - kCentre.y), 1.5f);
    EXPECT_EQ(bm.jitter, 0);
}

// The sharpest break there is (quality 100 at the hardest difficulty, a fresh pitcher) moves a
// pitch by inches, not feet: thrown without compensation it still crosses near the plate, and
// compensated it is aimed close enough to the zone that the release keeps its break and it
// ends where it was meant to.
TEST_F(PitchTest, TheSharpestBreakMovesAPitchByInches) {
    // Difficulty 2 with quality 100 gives break limits of 35 and 50 inches per second. The slider
    // stays at 35 - 5 = 30 whatever the effort, hence its lower bounds in the table.
    SetGameSetting(LowMem_Settings(), 12, 2);
    struct Case {
        int type;
        float lo, hi;  // how far the break moves the pitch at the plate, feet
    };
    const Case cases[] = {
        {PITCH_SINKER, 0.5f, 2.0f}, {PITCH_CURVE_BALL, 0.5f, 2.0f}, {PITCH_SLIDER, 0.3f, 1.5f},
        {PITCH_SLURVE, 0.5f, 2.0f}, {PITCH_SPLITTER, 0.5f, 2.0f},
    };
    const Vec3 aim{0.2f, 2.4f, kCentre.z};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        LowMem_Player(kPitcher)->PitchSet(1, c.type, 82, 100);
        work.pitchSlot = 1;
        work.pitchAway = 0;
        // Each throw costs stamina and stamina scales the break, so every type starts again from a
        // fresh pitcher.
        work.stamina = 100;

        work.computerControlled = 0;  // a person's pitch is never compensated
        work.meterValue = 0.0f;       // effort 0.81
        work.AimSet(aim, 1.0f);
        work.PathSet();
        Vec3 off;
        bm.PitchBreakPredict(&off);
        const float moved = std::sqrt(off.x * off.x + off.y * off.y);
        EXPECT_GE(moved, c.lo);
        EXPECT_LE(moved, c.hi);

        work.computerControlled = 1;
        work.compensateBreak = 1;
        // The aim is set before both throws because a compensated throw overwrites it with the
        // shifted one.
        work.AimSet(aim, 1.0f);
        work.PathSet();
        EXPECT_GE(bm.targetPoint.x, -2.0f);
        EXPECT_LE(bm.targetPoint.x, 2.0f);
        // All five breaking types have a sideways x part, so a zero here means the break was
        // dropped.
        ASSERT_NE(bm.breakVelocity.x, 0.0f);
        EXPECT_NEAR(bm.platePoint.x, aim.x, 0.1f);
        // The launch reaches the aim's height a frame after its distance: a little high.
        EXPECT_NEAR(bm.platePoint.y, aim.y + 0.25f, 0.25f);
    }
}

TEST_F(PitchTest, LockedCursorGetsTheSlowestCentredPitch) {
    // The lock overrides the aim, the compensation flag and the effort chosen below, which is why
    // the test first sets them to other values.
    bm.batTiming.cursorLock = 1;
    work.pitchSlot = 1;
    work.computerControlled = 1;
    work.compensateBreak = 0;
    work.AimSet(Vec3{0.6f, 3.0f, kCentre.z}, 1.0f);
    const uint32_t lcg = RandomLcg_State;
    const float stamina = work.stamina;
    work.PathSet();
    RandomLcg_State = lcg;
    (void)RandomLcg_Range(1, 4);
    // Effort 0 leaves only the minimum speed, so the first roll is drawn and thrown away and the
    // second is the one that counts.
    const float rollMin = RandomLcg_Range(1, 4);
    EXPECT_NEAR(work.pitchSpeed, 78.0f - rollMin + PitchSpeedBonus(PitchDifficultyGet(0), PITCH_CURVE_BALL), 1e-3f);
    EXPECT_EQ(work.compensateBreak, 1);
    // The w of 0 marks the centred aim and survives the compensation, which hands the old w back
    // to AimSet.
    EXPECT_FLOAT_EQ(work.aimMatrix.m[15], 0.0f);
    // Effort 0 costs the slot's low fatigue.
    EXPECT_NEAR(stamina - work.stamina, 0.75f * (2.0f - (99 - 40) / 59.0f), 1e-4f);
}

TEST_F(PitchTest, FifthModeSlowsEveryPitch) {
    view.fifth = 1;
    work.pitchSlot = 0;
    work.PathSet();
    // 92 / 10 + 40 = 49.2, within the roll range.
    EXPECT_GE(work.pitchSpeed, 49.2f - 4.0f);
    // Each roll is at most 4 and the fast ball has no speed bonus at difficulty 0, so the speed
    // cannot leave this band at any effort from 0 to 1.
    EXPECT_LE(work.pitchSpeed, 49.2f + 4.0f);
}

// ---- Fatigue -----------------------------------------------------------------------------

TEST_F(PitchTest, FatigueCostsAndStatistics) {
    PlayerRecord* p = LowMem_Player(kPitcher);
    // FatigueApply writes to statistics set 2, so the record needs a line linked there for the
    // result to be read back.
    p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(25)));
    PlayerStats* line = PlayerStats::GetSet(p, 2);
    PlayerStats::Clear(line);
    line->PitchingAdd(25, 100);
    struct Case {
        int endurance, slot;
        float g, stamina, after;
    };
    // The cost runs between the slot's two figures by effort and is then scaled by endurance. Slot
    // 3 at effort 0.5 and endurance 99 costs 0.75 + 0.75 * 0.5 = 1.125, leaving 98.875.
    const Case cases[] = {
        {99, 0, 1, 100, 99},          // c = 1.0 at 99
        {40, 0, 1, 100, 98},          // twice as much at 40
        {40, 1, 1, 100, 97},          // full-effort slot 1: 3 points
        {99, 1, 0, 100, 99.25f},      // low cost
        {99, 3, 0.5f, 100, 98.875f},
        {40, 3, 1, 2, 0},             // never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endurance << " slot " << c.slot << " g " << c.g);
        p->Ratings()[16] = static_cast<uint8_t>(c.endurance);
        work.pitchSlot = c.slot;
        work.stamina = c.stamina;
        work.FatigueApply(c.g);
        EXPECT_NEAR(work.stamina, c.after, 1e-4f);
        // The statistics hold whole points with the fraction cut off, so 98.875 is stored as 98.
        // The value also follows when a case puts stamina back up to 100.
        EXPECT_EQ(line->Pitching(25), static_cast<int>(work.stamina));
        EXPECT_EQ(PlayerStats::Selected(), 2);
    }
}

}  // namespace
