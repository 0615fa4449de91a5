// The umpire crew against scripted bodies: spots, step-aside, calls and signals from the
// play's events, queued and delayed commands, fades and replays.
#include "sim/ump.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "sim/field_spots.h"

namespace {

// One recorded PosSet call, with the facing in degrees as the crew passed it.
struct Placed {
    int channel;
    Vec3 point;
    float facing;
};

// The test's side of UmpWorld. Fields such as status, anim, view and outs are answers that a test
// sets; fields such as placed, alpha and skeleton record what the crew asked for. AnimFlagsClear
// is not overridden, so it keeps the default that does nothing.
class ScriptUmpWorld : public UmpWorldDefault {
public:
    int taskStarts = 0, taskSteps = 0, prepared = 0;
    // Grows in call order and is not cleared between events, so a test reads it by index after one
    // event or takes the last entry.
    std::vector<Placed> placed;
    std::vector<int> targeted;
    std::map<int, Vec3> pos;
    // Kept apart from pos, so a body pushed aside still reports its old place through PosGet.
    // Whether a channel has an entry here tells whether it was pushed at all.
    std::map<int, Vec3> skeleton;
    std::map<int, float> factor;
    int status[6] = {1, 1, 1, 1, 1, 1};
    // Starts at 1, unlike the default world's 0, so a queued ready stance is kept until a test
    // clears its channel.
    int busy[6] = {1, 1, 1, 1, 1, 1};
    int anim[6] = {};
    // Reading a channel that was never set gives 0, the same value as a hidden model.
    std::map<int, int> alpha;
    int replay = 0, gameOver = 0, view = 0, fastPlay = 0, strikes = 0, outs = 0, runnerOnPath = 0;
    float timeLeft = 0.0f, stateLength = 0.0f;
    std::vector<int> stillRunners;
    // Twenty players 1000 away in x and z, too far to make an umpire step aside; a test moves in
    // only the player it needs.
    std::vector<Vec3> players = std::vector<Vec3>(20, Vec3{1000.0f, 0.0f, 1000.0f});

    void TaskStart(int, int32_t*) override { taskStarts += 1; }
    void TaskStep(int, float) override { taskSteps += 1; }
    int StatusGet(int ch) override { return status[ch]; }
    int BusyGet(int ch) override { return busy[ch]; }
    int AnimIdGet(int ch) override { return anim[ch]; }
    void PosSet(int ch, const Vec3& p, float facing) override {
        // The placement is both recorded and stored in pos, so a later PosGet answers with the
        // spot the crew chose.
        placed.push_back(Placed{ch, p, facing});
        pos[ch] = p;
    }
    void TargetSet(int ch, const Vec3&) override { targeted.push_back(ch); }
    Vec3 PosGet(int ch) override { return pos[ch]; }
    void SkeletonPosSet(int ch, const Vec3& p) override { skeleton[ch] = p; }
    void AnimFactorsSet(int ch, float a, float) override { factor[ch] = a; }
    void ModelsPrepare() override { prepared += 1; }
    void ModelAlphaSet(int ch, int a) override { alpha[ch] = a; }
    int ReplayBool() override { return replay; }
    int GameOverBool() override { return gameOver; }
    int BattingViewGet() override { return view; }
    int FastPlayBool() override { return fastPlay; }
    float DirectorTimeLeftGet() override { return timeLeft; }
    float DirectorStateLengthGet() override { return stateLength; }
    int StrikesGet() override { return strikes; }
    int OutsGet() override { return outs; }
    int StillRunnersGet(int* idx) override {
        // Writes as many indexes as the list holds, without a bound, so the caller's array must
        // have room; the longest list in these tests has three.
        for (size_t i = 0; i < stillRunners.size(); ++i) idx[i] = stillRunners[i];
        return static_cast<int>(stillRunners.size());
    }
    int RunnerOnPathBool() override { return runnerOnPath; }
    Vec3 PlayerPosGet(int i) override { return players[i]; }
};

class UmpTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventMan::Init();
        FieldPoints::StaticInit();
        // The world must be set before Init, because Init already calls it: it starts six tasks
        // and prepares the models.
        ump.WorldSet(&w);
        ump.Init();
    }
    // CUmp's own destructor does nothing, so the bus is started afresh here, while the crew still
    // exists.
    void TearDown() override { EventMan::Init(); }
    void Post(int event, std::vector<int32_t> words = {}) {
        // The payload always goes out as nine words, 36 bytes. Missing words become 0 and words
        // past the ninth are cut, so Post(51, {2}) sends a 2 and eight zeros.
        words.resize(9, 0);
        EventMan::Post(event, words.data(), 0, 36);
    }
    std::vector<int> Queue(int ch) {
        // Copies only the first count entries, head first; what lies beyond them in the array is
        // not part of the queue.
        return std::vector<int>(ump.queues[ch].commands, ump.queues[ch].commands + ump.queues[ch].count);
    }
    ScriptUmpWorld w;
    CUmp ump;
};

TEST_F(UmpTest, InitBindsCommandsTasksAndFactorsOnce) {
    // Read before any step, because a step hands the words over and clears them.
    EXPECT_EQ(std::vector<int>(ump.commands, ump.commands + 6), (std::vector<int>{8, 4, 4, 4, 2, 2}));
    EXPECT_EQ(w.taskStarts, 6);
    EXPECT_EQ(w.prepared, 1);
    EXPECT_FLOAT_EQ(w.factor[0], 0.91f);
    EXPECT_FLOAT_EQ(w.factor[3], 0.925f);
    EXPECT_TRUE(ump.flags & CUmp::FLAG_INIT);
    // A second Init must start no further tasks, so the count stays at six.
    ump.Init();
    EXPECT_EQ(w.taskStarts, 6);
    // The first step hands each body its command and clears the words.
    ump.Update(0.1f);
    EXPECT_EQ(ump.lastCommand[0], 8);
    EXPECT_EQ(ump.lastCommand[2], 4);
    EXPECT_EQ(ump.commands[4], 0);
}

TEST_F(UmpTest, BaseSituationFromStillRunners) {
    struct Case {
        std::vector<int> runners;
        int situation;
    };
    // Only indexes 1, 3 and 5 count, and one runner at another index turns the whole answer into
    // 0: {1} gives 1, but {1, 2} gives 0.
    const Case cases[] = {
        {{}, 0},     {{1}, 1},       {{3}, 5},       {{5}, 7},          {{1, 3}, 2}, {{1, 5}, 3},
        {{3, 5}, 6}, {{1, 3, 5}, 4}, {{2}, 0},       {{1, 2}, 0},       {{0, 6}, 0}, {{7}, 0},
    };
    for (const Case& c : cases) {
        w.stillRunners = c.runners;
        EXPECT_EQ(ump.BaseSituationGet(), c.situation) << c.runners.size();
    }
}

// The break before a half-inning (the pitcher's warm-up) puts the crew and the coaches on
// their spots for empty bases, whatever runners the last half left, and fades nobody.
TEST_F(UmpTest, TheBreakBeforeAHalfInningPutsTheCrewOnItsSpots) {
    // BaseSituationGet would answer 4 for these runners, so finding the crew on the spots of
    // situation 0 shows that the break does not ask about them.
    w.stillRunners = {1, 3, 5};
    Post(EVENT_HALF_INNING_BREAK, {2, 0});
    ASSERT_EQ(w.placed.size(), 6u);
    for (int u = 0; u < 4; ++u) {
        EXPECT_EQ(w.placed[u].channel, u);
        EXPECT_FLOAT_EQ(w.placed[u].point.x, g_umpireSpots[0][0][u].x) << u;
        EXPECT_FLOAT_EQ(w.placed[u].point.z, g_umpireSpots[0][0][u].z) << u;
    }
    EXPECT_GT(w.placed[0].point.z, 63.0f) << "the plate umpire behind home plate, not on the mound";
    EXPECT_FLOAT_EQ(w.placed[4].point.x, g_coachSpots[0][0].x);
    EXPECT_FLOAT_EQ(w.placed[5].point.x, g_coachSpots[0][1].x);
    for (int ch = 0; ch < CUmp::kChannels; ++ch) EXPECT_FALSE(ump.fades[ch].active) << ch;
    // Event 13 also places the crew but sets this flag; the break leaves it clear.
    EXPECT_FALSE(ump.flags & CUmp::FLAG_SHOWN);
}

TEST_F(UmpTest, CrewShownStandsOnItsSpots) {
    // Runners at 1 and 3 make situation 2, the middle index of the spots expected below.
    w.stillRunners = {1, 3};
    Post(13);
    // An ASSERT, so that the test stops here instead of indexing past the end of a shorter list.
    ASSERT_EQ(w.placed.size(), 6u);
    const float facing[4] = {180.0f, -45.0f, 0.0f, 45.0f};
    for (int u = 0; u < 4; ++u) {
        EXPECT_EQ(w.placed[u].channel, u);
        EXPECT_FLOAT_EQ(w.placed[u].point.x, g_umpireSpots[0][2][u].x) << u;
        EXPECT_FLOAT_EQ(w.placed[u].point.z, g_umpireSpots[0][2][u].z) << u;
        EXPECT_FLOAT_EQ(w.placed[u].facing, facing[u]);
    }
    EXPECT_EQ(w.targeted, (std::vector<int>{1, 2, 3}));  // base umpires are told to go there first
    EXPECT_FLOAT_EQ(w.placed[4].facing, -59.0f);
    EXPECT_FLOAT_EQ(w.placed[5].facing, 59.0f);
    EXPECT_FLOAT_EQ(w.placed[5].point.x, g_coachSpots[0][1].x);
    EXPECT_TRUE(ump.flags & CUmp::FLAG_SHOWN);
    // Base umpires and coaches fade in over a second.
    for (int i = 0; i < 11; ++i) ump.Update(0.1f);
    // Eleven steps of 0.1 make 1.1 seconds, one step past the end of the fade.
    EXPECT_EQ(w.alpha[1], 255);
    EXPECT_EQ(w.alpha[5], 255);
    EXPECT_EQ(w.alpha[0], 0);  // not "Pitcher Cam"
}

TEST_F(UmpTest, PlayStartMovesCrewAndStepsAside) {
    // A pickoff to second: the second-base umpire takes his spot for the play.
    Post(51, {2});
    ASSERT_FALSE(w.placed.empty());
    // Only the last placement matters here, whatever the same event placed before it.
    const Placed& last = w.placed.back();
    EXPECT_EQ(last.channel, 2);
    EXPECT_FLOAT_EQ(last.facing, 180.0f);
    // Set 1, situation 0, umpire 2: the play's own spot, with a facing of 180 instead of the 0 he
    // has in set 0.
    EXPECT_FLOAT_EQ(last.point.z, g_umpireSpots[1][0][2].z);
    EXPECT_TRUE(ump.flags & CUmp::FLAG_STEP_ASIDE);

    // A runner 1 ft from the first-base umpire: pushed 1 ft (2 - 1) further along their line.
    w.pos[1] = Vec3{70.0f, 0.0f, 10.0f};
    // The line from the player to the umpire runs along +x, so the push takes x from 70 to 71 and
    // leaves z at 10.
    w.players[4] = Vec3{69.0f, 0.0f, 10.0f};
    ump.Update(0.1f);
    ASSERT_TRUE(w.skeleton.count(1));
    EXPECT_FLOAT_EQ(w.skeleton[1].x, 71.0f);
    EXPECT_FLOAT_EQ(w.skeleton[1].z, 10.0f);
    EXPECT_FALSE(w.skeleton.count(3));

    // The play over: no more stepping aside.
    Post(15);
    // Without this the entry from the earlier push would remain and the check below would fail.
    w.skeleton.clear();
    ump.Update(0.1f);
    EXPECT_TRUE(w.skeleton.empty());
}

TEST_F(UmpTest, StrikeoutCallAndFade) {
    struct Case {
        const char* name;
        int view, swung, outs, runner, fastPlay;
        int command, fadeTarget, delayedFade;
    };
    // A swing gives command 9, otherwise 10. With a runner on or three outs the umpire fades to
    // 128 instead of 255 and the delayed stance carries a fade. FAST PLAY drops only the first
    // fade: its third-out row still expects a delayed fade of 1. A fadeTarget of -1 means that no
    // fade may start.
    const Case cases[] = {
        {"looking, nobody on", 0, 0, 1, 0, 0, 10, 255, 0},
        {"swinging, nobody on", 0, 1, 2, 0, 0, 9, 255, 0},
        {"runner on", 0, 0, 1, 1, 0, 10, 128, 1},
        {"third out", 0, 0, 3, 0, 0, 10, 128, 1},
        {"Pitcher Cam: no fade", 4, 0, 1, 0, 0, 10, -1, 0},
        // FAST PLAY keeps the batting view: he calls it unseen.
        {"FAST PLAY, nobody on: no fade", 0, 0, 1, 0, 1, 10, -1, 0},
        {"FAST PLAY, third out: no fade", 0, 1, 3, 0, 1, 9, -1, 1},
    };
    for (const Case& c : cases) {
        EventMan::Init();
        ScriptUmpWorld fresh;
        // Assigned in place rather than replaced, because the crews hold a pointer to w; the copy
        // resets every scripted answer and record.
        w = fresh;
        CUmp crew;
        crew.WorldSet(&w);
        crew.Init();
        w.view = c.view;
        w.outs = c.outs;
        w.runnerOnPath = c.runner;
        w.fastPlay = c.fastPlay;
        Post(0);  // batting view read
        if (c.swung) Post(33);
        // Animation 5 is running when the call comes. The delayed stance waits while the call's
        // animation 6 runs and is written only when that gives way to 7, so it cannot cut the call
        // short.
        w.anim[0] = 5;
        Post(28, {36, 0});
        EXPECT_EQ(crew.commands[0], c.command) << c.name;
        EXPECT_EQ(crew.delayed[0].armed, 1) << c.name;
        EXPECT_EQ(crew.delayed[0].command, 8) << c.name;
        EXPECT_EQ(crew.delayed[0].fade, c.delayedFade) << c.name;
        if (c.fadeTarget < 0) {
            EXPECT_EQ(crew.fades[0].active, 0) << c.name;
        } else {
            EXPECT_EQ(crew.fades[0].active, 1) << c.name;
            EXPECT_EQ(crew.fades[0].target, c.fadeTarget) << c.name;
            EXPECT_FLOAT_EQ(crew.fades[0].duration, 0.2f) << c.name;
        }
        // The call plays (animation 6), then gives way: back to the ready stance.
        crew.Update(0.05f);
        w.anim[0] = 6;
        crew.Update(0.05f);
        // The first step has already taken the call out of the word, and the stance has not yet
        // been released.
        EXPECT_EQ(crew.commands[0], 0) << c.name;
        w.anim[0] = 7;
        crew.Update(0.05f);
        EXPECT_EQ(crew.commands[0], 8) << c.name;
        EXPECT_EQ(crew.delayed[0].armed, 0) << c.name;
        EventMan::Init();
    }
}

TEST_F(UmpTest, OutAndSafeCallsGoToTheUmpireOfTheBase) {
    struct Case {
        const char* name;
        int event, base, nearFlag;
        int channel, command;
    };
    // Event 43 gives 14, or 16 when close; event 95 gives 15, or 17 when close. Base 4 belongs to
    // channel 0, bases 1 to 3 to the channel of the same number, and -1 to nobody.
    const Case cases[] = {
        {"out at home, close play", 43, 4, 1, 0, 16},
        {"out at first, not close", 43, 1, 0, 1, 14},
        {"safe at second, close", 95, 2, 1, 2, 17},
        {"safe at third", 95, 3, 0, 3, 15},
        {"tag away from a base", 43, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // No step runs between the cases, so calls from earlier ones would otherwise still be
        // queued.
        for (int ch = 0; ch < 4; ++ch) ump.QueueReset(ch);
        // Word 5 is the base and word 7 the close-play flag.
        Post(c.event, {5, 1, 0, 0, 0, c.base, 0, c.nearFlag, 0});
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(Queue(ch), ch == c.channel ? std::vector<int>{c.command} : std::vector<int>{}) << c.name << " " << ch;
        }
    }
    // The queued call is issued once the body reports ready.
    Post(43, {5, 1, 0, 0, 0, 1, 0, 0, 0});
    // A body that is not ready holds the head of the queue back, however many steps pass.
    w.status[1] = 0;
    ump.Update(0.1f);
    ump.Update(0.1f);
    EXPECT_EQ(ump.commands[1], 0);
    w.status[1] = 1;
    ump.Update(0.1f);
    EXPECT_EQ(ump.commands[1], 14);
    ump.Update(0.1f);
    // One step writes the command word and the next hands it to the body; by then the entry has
    // left the queue.
    EXPECT_EQ(ump.lastCommand[1], 14);
    EXPECT_EQ(ump.queues[1].count, 0);
}

TEST_F(UmpTest, FairFoulSignalUnlessHomeRunOrCatch) {
    struct Case {
        const char* name;
        int foul, homeRun, catchMade;
        int signal;  // 0 none
    };
    const Case cases[] = {
        {"fair ball", 0, 0, 0, 11},
        {"foul ball", 1, 0, 0, 12},
        {"home run", 0, 1, 0, 0},
        {"caught fly", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Post(48);  // the pitch: flags of the last one cleared
        // The cases share one crew, so each starts with empty umpire queues.
        for (int ch = 0; ch < 4; ++ch) ump.QueueReset(ch);
        Post(36);          // contact: step aside, signal armed
        Post(37, {c.foul});
        if (c.homeRun) {
            Post(66);
            // The coaches' words are written straight away, while the umpires' home-run command 13
            // goes through their queues.
            EXPECT_EQ(ump.commands[4], 22);
            EXPECT_EQ(ump.commands[5], 22);
        }
        if (c.catchMade) Post(61);
        Post(69);  // the ball touched something after the hit
        ump.Update(0.1f);
        const std::vector<int> first = Queue(1), third = Queue(3);
        if (c.signal) {
            EXPECT_EQ(first, std::vector<int>{c.signal}) << c.name;
            EXPECT_EQ(third, std::vector<int>{c.signal}) << c.name;
        } else {
            // Other commands may be queued after a home run or a catch; only the fair and foul
            // signals, 11 and 12, are ruled out.
            EXPECT_TRUE(first.empty() || first.front() == 13 || first.front() == 14) << c.name;
            for (int v : first) EXPECT_TRUE(v != 11 && v != 12) << c.name;
        }
        if (c.homeRun) {
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Queue(ch).front(), 13) << ch;
        }
    }
}

TEST_F(UmpTest, CoachSignals) {
    Post(40, {0, 0, 0, 0, 1});
    // Coach signals skip the queue and are readable right after the event. No step runs in this
    // test, so a later signal overwrites the word: channel 4 goes from 21 to 3 to 2.
    EXPECT_EQ(ump.commands[4], 21);
    Post(45, {3});
    EXPECT_EQ(ump.commands[5], 19);
    Post(26);
    EXPECT_EQ(ump.commands[4], 3);
    Post(36);
    EXPECT_EQ(ump.commands[5], 1);
    Post(52);
    EXPECT_EQ(ump.commands[4], 2);
}

TEST_F(UmpTest, ReplayFreezesBodiesButNotEvents) {
    w.replay = 1;
    const int steps = w.taskSteps;
    Post(61);
    ump.Update(0.1f);
    ump.Update(0.1f);
    EXPECT_EQ(w.taskSteps, steps);
    // The event was still taken during the replay; its command waits in the queue.
    EXPECT_EQ(Queue(2), std::vector<int>{14});
    EXPECT_EQ(ump.lastCommand[2], 0);  // not even the first ready stance was taken
    w.replay = 0;
    ump.Update(0.1f);
    // The ready stance from Init is still in the word when the replay ends, so it goes to the body
    // before the queued 14 is written.
    ump.Update(0.1f);
    EXPECT_EQ(ump.commands[2], 14);
}

TEST_F(UmpTest, QueueHoldsTwelveAndDropsAReadyStanceForAnIdleBody) {
    // Pushes 20 to 33; the first twelve, 20 to 31, are kept and the last two are dropped.
    for (int i = 0; i < 14; ++i) ump.QueuePush(2, 20 + i);
    EXPECT_EQ(ump.queues[2].count, 12);
    EXPECT_EQ(Queue(2).back(), 31);

    ump.QueueReset(1);
    ump.QueuePush(1, 4);
    ump.QueuePush(1, 14);
    // With the body idle, the ready stance 4 at the head is dropped and the 14 behind it moves up.
    w.busy[1] = 0;
    ump.Update(0.1f);
    EXPECT_EQ(Queue(1), std::vector<int>{14});
}

TEST_F(UmpTest, FadeWithoutFrameTimeFollowsTheDirector) {
    ump.FadeStart(3, 200, 1.0f);
    w.stateLength = 4.0f;
    w.timeLeft = 3.0f;  // a quarter of the director's state gone
    ump.Update(0.0f);
    // The director is (4 - 3) / 4 = 0.25 through its state, and 0.25 of 200 is 50.
    EXPECT_EQ(ump.fades[3].current, 50);
    EXPECT_EQ(w.alpha[3], 50);
    ump.Update(0.5f);
    // With a frame time the fade runs on its own clock from there: 0.25 + 0.5 = 0.75, which gives
    // 150. The next step passes 1, so the value stops at the target and the fade ends.
    EXPECT_EQ(ump.fades[3].current, 150);
    ump.Update(0.5f);
    EXPECT_EQ(ump.fades[3].current, 200);
    EXPECT_EQ(ump.fades[3].active, 0);
}

TEST_F(UmpTest, ReplayHidesAndRestoresTheCrew) {
    Post(13);
    // Lets the one-second fades finish, so that there is a full alpha to restore.
    for (int i = 0; i < 12; ++i) ump.Update(0.1f);
    Post(96);
    // Hidden by the event itself, with no step in between.
    for (int ch = 0; ch < 6; ++ch) EXPECT_EQ(w.alpha[ch], 0) << ch;
    Post(97);
    EXPECT_EQ(w.alpha[2], 255);
    EXPECT_EQ(w.alpha[4], 255);
    // After the game is over the crew stays hidden.
    Post(98);
    // Set between hiding and restoring, so event 99 finds the game over and leaves the alpha at 0.
    w.gameOver = 1;
    Post(99);
    EXPECT_EQ(w.alpha[2], 0);
}

}  // namespace
