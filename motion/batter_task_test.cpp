// The batter's task deciding on a character without model: the fast-play start, a person's
// delivery snapping the batter into his stance and that stance waiting for his pitch, the bunt
// pulled back by command 205 and the swing that ends while the command word still holds 201.
#include <gtest/gtest.h>

#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "models/kinematics.h"
#include "motion/batter_task.h"
#include "motion/catcher_action.h"
#include "motion/pitcher_action.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"

namespace {

namespace bs = batter_state;
namespace ps = pitcher_state;

std::vector<int>& Posted() {
    static std::vector<int> events;
    return events;
}

int Record(int event, const void*, uint64_t) {
    Posted().push_back(event);
    return 0;
}

class BatterTask : public ::testing::Test {
protected:
    void SetUp() override {
        EventMan::Init();
        for (int e : {EVENT_BATTER_IN_BOX, EVENT_BATTER_PRACTICE_SWINGS, EVENT_BATTER_STANCE, EVENT_BUNT_SQUARE,
                      EVENT_BUNT_PULL_BACK}) {
            EventMan::Subscribe(e, &Record, 0, 2);
        }
        Posted().clear();
        savedBall = MotionManager::g_Ball;
        MotionManager::g_Ball = &g_ballManager;
        g_ballManager.flags = 0;
        g_ballManager.holder = nullptr;
        savedFastPlay = GetGameSetting(LowMem_Settings(), kFastPlay);
        SetGameSetting(LowMem_Settings(), kFastPlay, 0);
        batterSkel.Init(0, 3);
        pitcherSkel.Init(1, 0);
        catcherSkel.Init(1, 1);
        pitcher.Init();
        pitcher.skeleton = &pitcherSkel;
        catcher.Init();
        catcher.skeleton = &catcherSkel;
        setup = CActionBatter::defaultSetup;
        task.Init();
        for (int i = 0; i < CTaskBatter::kCodes; ++i) task.codes[i] = 200 + i;
        task.command = &word;
    }
    void TearDown() override {
        SetGameSetting(LowMem_Settings(), kFastPlay, savedFastPlay);
        MotionManager::g_Ball = savedBall;
        g_ballManager.holder = nullptr;
        EventMan::Init();
    }
    void Start() { task.Start(&batterSkel, &pitcher, &catcher, &setup, nullptr); }

    static constexpr int kFastPlay = 68;
    Kinematics batterSkel, pitcherSkel, catcherSkel;
    CActionPitcher pitcher;
    CActionCatcher catcher;
    PlayerSetup setup{};
    CTaskBatter task;
    int32_t word = 0;
    CBallManager* savedBall = nullptr;
    int savedFastPlay = 0;
};

TEST_F(BatterTask, FastPlayPutsTheBatterInTheBoxAtOnce) {
    for (int fast : {0, 1}) {
        SetGameSetting(LowMem_Settings(), kFastPlay, fast);
        Posted().clear();
        Start();
        EXPECT_EQ(task.action.state, fast ? bs::kSettle : bs::kApproach) << fast;
        EXPECT_EQ(Posted(), fast ? std::vector<int>{EVENT_BATTER_IN_BOX} : std::vector<int>{}) << fast;
        // Placed in the box either way: a fast start does not walk in.
        EXPECT_NEAR(batterSkel.skel.position.x, -2.5f, 1e-5f) << fast;
        EXPECT_NEAR(batterSkel.skel.position.z, 63.0f, 1e-4f) << fast;
    }
}

TEST_F(BatterTask, APersonsDeliverySnapsASettlingBatterIntoHisStance) {
    for (int cpu : {0, 1}) {
        Start();
        task.action.SettleStart(&CTaskBatter::DoneCallback, &task);
        pitcher.cpuControlled = cpu;
        pitcher.state = ps::kDelivery;
        Posted().clear();
        task.Update(1.0f / 60.0f);
        EXPECT_EQ(task.action.state, cpu ? bs::kSettle : bs::kStance) << cpu;
        EXPECT_EQ(Posted(), cpu ? std::vector<int>{} : std::vector<int>{EVENT_BATTER_STANCE}) << cpu;
    }
}

// A stance played out steps him back out of the box, whether a person's press snapped him
// into it or he reached it by himself, and whatever his pitcher is doing: the stance itself
// lasts long enough for a person to pitch from it.
TEST_F(BatterTask, APlayedOutStanceStepsHimBackOutOfTheBox) {
    struct Case {
        const char* name;
        int snapped;
        int holds;
        int pitcherState;
    } cases[] = {
        {"snapped, pitcher idling", 1, 1, ps::kIdle},
        {"snapped, pitcher fidgeting", 1, 1, ps::kVariation},
        {"snapped, the ball gone from the pitcher", 1, 0, ps::kIdle},
        {"snapped, pitcher set", 1, 1, ps::kSet},
        {"reached by himself", 0, 1, ps::kIdle},
    };
    for (const Case& c : cases) {
        Start();
        pitcher.cpuControlled = 0;
        g_ballManager.holder = &pitcherSkel;
        if (c.snapped) {
            task.action.IdleStart(&CTaskBatter::DoneCallback, &task);
            pitcher.state = ps::kIdle;
            pitcher.holdFrames = 2;  // the press put the pitcher back on his rest spot
        } else {
            task.action.PracticeSwingStart(&CTaskBatter::DoneCallback, &task, 0);
            task.ActionDone();
            pitcher.state = ps::kIdle;
            pitcher.holdFrames = 0;
        }
        task.Update(1.0f / 60.0f);
        ASSERT_EQ(task.action.state, bs::kStance) << c.name;
        pitcher.holdFrames = 0;
        pitcher.state = c.pitcherState;
        g_ballManager.holder = c.holds ? &pitcherSkel : nullptr;
        task.ActionDone();
        task.Update(1.0f / 60.0f);
        EXPECT_EQ(task.action.state, bs::kStepBack) << c.name;
    }
}

TEST_F(BatterTask, Command205PullsTheBuntBackAndTheBackOffFollows) {
    Start();
    g_ballManager.holder = &pitcherSkel;  // the pitcher has the ball: the bunt is held
    task.action.state = bs::kBuntHold;
    task.buntIntent = 1;
    word = 205;
    task.Update(1.0f / 60.0f);
    EXPECT_EQ(task.action.state, bs::kBuntPullBack);
    EXPECT_EQ(task.backOffFlag, 1);
    word = 0;
    task.ActionDone();
    EXPECT_EQ(task.action.state, bs::kBackOff);
    EXPECT_EQ(task.backOffFlag, 0);
    // The bunt hold let go without a pitch on its way: pulled back (event 35), then a step back.
    Posted().clear();
    g_ballManager.holder = nullptr;
    task.action.state = bs::kBuntHold;
    task.Update(1.0f / 60.0f);
    EXPECT_EQ(task.action.state, bs::kBuntPullBack);
    EXPECT_EQ(Posted(), std::vector<int>{EVENT_BUNT_PULL_BACK});
    EXPECT_EQ(task.stepBackFlag, 1);
    task.ActionDone();
    EXPECT_EQ(task.action.state, bs::kStepBack);
}

TEST_F(BatterTask, ASwingEndingOnCommand201AlwaysFollowsThrough) {
    struct Case {
        int32_t command;
        int leave;
        int next;
    } cases[] = {{201, 1, bs::kHitFollow}, {201, 0, bs::kHitFollow}, {0, 1, bs::kSwingEnd}, {0, 0, bs::kSwingRecover}};
    for (const Case& c : cases) {
        Start();
        task.action.state = bs::kSwing;
        task.leaveFlag = c.leave;
        word = c.command;
        task.ActionDone();
        EXPECT_EQ(task.action.state, c.next) << c.command << " " << c.leave;
        EXPECT_EQ(task.leaveFlag, 0) << c.command << " " << c.leave;
    }
}

}  // namespace
