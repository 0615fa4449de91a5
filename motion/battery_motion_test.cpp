// The battery's bodies on the sample animation set: a scripted pitch through the
// pitcher's set and delivery (released at the delivery's release tag), the catcher's
// receive and catch, the batter's way into the box, run speeds and substitutions.
#include <gtest/gtest.h>

#include "core/program.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/player_record.h"
#include "director/director.h"
#include "models/anim_man.h"
#include "motion/action.h"
#include "scene/bat_object.h"
#include "motion/motion_test_fixture.h"
#include "sim/ball_manager.h"
#include "tools/model_set.h"

namespace {

using motiontest::EventLog;
using motiontest::kDt;
using motiontest::MotionTest;

constexpr float kMphToFps = 1.4666667f;

class BatteryMotionTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        pitcher = Body(1, 0);
        catcher = Body(1, 1);
        batter = Body(0, 3);
        CPlayerMotion::AssignTask(catcher, BODY_CATCHER, nullptr, 1);
        CPlayerMotion::AssignTask(pitcher, BODY_PITCHER, nullptr, 1);
        CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
        for (int i = 0; i < PitcherCommand::kCount; ++i) {
            pitcher->pitcherTask.codes[i] = kPitcherCodes[i];
        }
        catcher->catcherTask.codes[1] = 301;
        for (int i = 0; i < CTaskBatter::kCodes; ++i) {
            batter->batterTask.codes[i] = 200 + i;
        }
    }
    CPlayerMotion* pitcher = nullptr;
    CPlayerMotion* catcher = nullptr;
    CPlayerMotion* batter = nullptr;
    static constexpr int32_t kPitcherCodes[12] = {500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 511, 510};
};

TEST_F(BatteryMotionTest, AScriptedPitchIsReleasedAtTheReleaseTagAndCaught) {
    ASSERT_EQ(g_ballManager.holder, &pitcher->skeleton);  // the pitcher starts with the ball
    CActionPitcher& pa = pitcher->pitcherTask.action;
    CActionCatcher& ca = catcher->catcherTask.action;
    // Let the catcher's entry run out so that he crouches.
    for (int f = 0; f < 60 * 6 && ca.state != catcher_state::kDefault; ++f) {
        Frame({{pitcher, 0}, {catcher, 0}});
    }
    ASSERT_EQ(ca.state, catcher_state::kDefault);

    // The set: 500 gives the set (8), then the set hold (9). A computer pitcher comes set
    // only once the batter is in his stance.
    std::vector<int> states;
    auto note = [&states](int s) {
        if (s >= pitcher_state::kSet && (states.empty() || states.back() != s)) states.push_back(s);
    };
    for (int f = 0; f < 60 * 30 && pa.state != pitcher_state::kSetHold; ++f) {
        Frame({{pitcher, 500}, {catcher, 0}, {batter, 0}});
        note(pa.state);
    }
    EXPECT_EQ(states, (std::vector<int>{8, 9}));

    // The delivery: a high pitch down the middle.
    const Vec3 end{0.0f, 4.5f, ca.target.z - 1.47f};
    g_ballManager.PitchSetup(Vec3{0.0f, 6.0f, 0.0f}, Vec3{0.0f, 4.5f, 63.0f}, end, 0, 0, 85.0f, 1.0f);
    EventLog::Listen({EVENT_PITCH_RELEASE, EVENT_CATCH});
    states.clear();
    float releasePlayTime = -1.0f;
    float releaseTime = -1.0f;
    for (int f = 0; f < 60 * 6 && pa.state != pitcher_state::kPostPitch; ++f) {
        const bool before = (g_ballManager.flags & STATE_IN_PITCH) != 0;
        Frame({{pitcher, f == 0 ? 501 : 0}, {catcher, 0}, {batter, 0}});
        note(pa.state);
        if (pa.state == pitcher_state::kDelivery) releaseTime = pa.releaseTime;
        if (!before && (g_ballManager.flags & STATE_IN_PITCH)) {
            releasePlayTime = AnimSkel::GetAnimTime(&pitcher->skeleton.skel);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{10, 11, 12, 15}));
    // The release comes at the release tag of the delivery motion (within a frame).
    ASSERT_GT(releaseTime, 0.0f);
    const int delivery = pitcher->skeleton.pitchingIndex + 7 + 2;  // windup set, motion 2
    TagPrediction tag;
    Kinematics::PredictAnimTag(&tag, &pitcher->skeleton, 3, delivery, 2, -1.0f);
    const float d = AnimMan::GetAnimSlot(delivery, 2)->anim->duration;
    EXPECT_FLOAT_EQ(releaseTime, d - 0.1f < tag.tagTime ? 0.3f : tag.tagTime);
    EXPECT_GE(releasePlayTime, releaseTime - 0.001f);
    EXPECT_LT(releasePlayTime, releaseTime + 2.0f * kDt);

    // The catcher receives the high pitch in the middle with row 109 and catches it.
    int receiveRow = -1;
    for (int f = 0; f < 60 * 4 && g_ballManager.holder != &catcher->skeleton; ++f) {
        Frame({{pitcher, 0}, {catcher, 0}, {batter, 0}});
        int anim = -1, db = -1;
        if (ca.state == catcher_state::kReceive && receiveRow < 0 &&
            AnimSkel::GetCurrentAnimId(&catcher->skeleton.skel, &anim, &db)) {
            receiveRow = anim;
        }
    }
    EXPECT_EQ(receiveRow, 109);
    EXPECT_EQ(g_ballManager.holder, &catcher->skeleton);
    const std::vector<int> events = EventLog::Numbers();
    EXPECT_EQ(std::count(events.begin(), events.end(), EVENT_PITCH_RELEASE), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), EVENT_CATCH), 1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), EVENT_CATCH);
}

TEST_F(BatteryMotionTest, AThrowToSecondComesStraightOutOfTheCatch) {
    CActionPitcher& pa = pitcher->pitcherTask.action;
    CActionCatcher& ca = catcher->catcherTask.action;
    catcher->catcherTask.codes[5] = 306;  // throw to second
    for (int f = 0; f < 60 * 6 && ca.state != catcher_state::kDefault; ++f) {
        Frame({{pitcher, 0}, {catcher, 0}});
    }
    for (int f = 0; f < 60 * 30 && pa.state != pitcher_state::kSetHold; ++f) {
        Frame({{pitcher, 500}, {catcher, 0}, {batter, 0}});
    }
    ASSERT_EQ(pa.state, pitcher_state::kSetHold);
    g_ballManager.PitchSetup(Vec3{0.0f, 6.0f, 0.0f}, Vec3{0.7f, 0.5f, 63.0f}, Vec3{0.7f, 0.5f, ca.target.z - 1.47f},
                             0, 0, 85.0f, 1.0f);
    catcher->catcherTask.throwTarget = Vec3{0.0f, 0.0f, -63.6f};
    EventLog::Listen({EVENT_CATCHER_THROW, EVENT_THROW_RELEASE});
    int receiveRow = -1;
    bool told = false;
    for (int f = 0; f < 60 * 10 && EventLog::Entries().size() < 2; ++f) {
        int32_t command = 0;
        if (f == 0) {
            command = 501;
        }
        if (ca.state == catcher_state::kReceive && !told) {
            int anim = -1, db = -1;
            AnimSkel::GetCurrentAnimId(&catcher->skeleton.skel, &anim, &db);
            receiveRow = anim;
            told = true;
            Frame({{pitcher, command}, {catcher, 306}, {batter, 0}});
            continue;
        }
        Frame({{pitcher, command}, {catcher, 0}, {batter, 0}});
    }
    EXPECT_EQ(receiveRow, 104);  // low and outside
    ASSERT_EQ(EventLog::Entries().size(), 2u);
    EXPECT_EQ(EventLog::Entries()[0].event, EVENT_CATCHER_THROW);
    EXPECT_EQ(EventLog::Entries()[0].word0, 2);
    EXPECT_EQ(EventLog::Entries()[1].event, EVENT_THROW_RELEASE);
    EXPECT_EQ(catcher->catcherTask.throwBase, 0);
}

TEST_F(BatteryMotionTest, TheEndTestFollowsPlayBlendAndLoop) {
    Kinematics* k = &Body(0, 7)->skeleton;
    CPlayerMotion::Show(Body(0, 7));
    ActionEnd end{};
    // A looping clip (the pitcher's idle) never ends an action by the play-time rule.
    AnimMan::PlayAnim(&k->skel, 349, 0, 0.0f);
    ActionEnd::Arm(&end, k, nullptr, -1, 0);
    for (int f = 0; f < 60 * 4; ++f) {
        Frame({});
        ASSERT_EQ(ActionEnd::DoneBool(&end), 0) << f;
    }
    // With the played animation armed, replacing it from outside ends the action at once.
    ActionEnd::Arm(&end, k, nullptr, 349, 0);
    EXPECT_EQ(ActionEnd::DoneBool(&end), 0);
    AnimMan::PlayAnim(&k->skel, 347, 0, 0.2f);
    EXPECT_EQ(ActionEnd::DoneBool(&end), 1);
    // A one-shot clip ends once it has played out, not while it still blends in.
    ActionEnd::Arm(&end, k, nullptr, -1, 0);
    EXPECT_EQ(ActionEnd::DoneBool(&end), 0);
    const float d = AnimMan::GetAnimSlot(347, 0)->anim->duration;
    int frames = 0;
    while (!ActionEnd::DoneBool(&end) && frames < 600) {
        Frame({});
        ++frames;
    }
    EXPECT_GE(frames * kDt, d - 0.1f - 2.0f * kDt);
    EXPECT_LE(frames * kDt, d + 0.2f + 2.0f * kDt);
    // No skeleton: never ends.
    ActionEnd::Clear(&end);
    EXPECT_EQ(ActionEnd::DoneBool(&end), 0);
}

TEST_F(BatteryMotionTest, ATaskStepsOncePerFrame) {
    CActionPitcher& pa = pitcher->pitcherTask.action;
    PlayerBodiesReset();
    const float before = pa.restTime;
    CPlayerMotion::Update(pitcher, kDt);
    CPlayerMotion::Update(pitcher, kDt);  // stepped again in the same frame: nothing
    EXPECT_NEAR(pa.restTime - before, kDt, 1e-6f);
    PlayerBodiesReset();
    CPlayerMotion::Update(pitcher, kDt);
    EXPECT_NEAR(pa.restTime - before, 2.0f * kDt, 1e-6f);
}

TEST_F(BatteryMotionTest, TheBatterWalksInSettlesAndTakesHisStance) {
    EventLog::Listen({EVENT_BATTER_IN_BOX, EVENT_BATTER_PRACTICE_SWINGS, EVENT_BATTER_STANCE});
    struct Case {
        int cpu;
        const char* what;
    };
    for (const Case c : {Case{1, "computer"}, Case{0, "person"}}) {
        SCOPED_TRACE(c.what);
        EventLog::Entries().clear();
        CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
        CActionBatter& a = batter->batterTask.action;
        a.cpuControlled = c.cpu;
        int maxReps = 0;
        for (int f = 0; f < 60 * 30 && a.state != batter_state::kStance; ++f) {
            Frame({{batter, 0}});
            a.cpuControlled = c.cpu;  // the body writes its side's control word after the step
            if (a.state == batter_state::kPracticeSwing) maxReps = std::max(maxReps, a.repsTotal);
        }
        EXPECT_EQ(a.state, batter_state::kStance);
        EXPECT_EQ(EventLog::Numbers(), (std::vector<int>{25, 26, 27}));
        EXPECT_EQ(EventLog::Entries()[0].word0, batter->setup.battingSide);
        if (c.cpu) {
            EXPECT_EQ(maxReps, 1);
        } else {
            EXPECT_GE(maxReps, 1);
            EXPECT_LE(maxReps, 3);
        }
    }
}

// The bat hangs in the batter's hands: each frame, after the skeletons have stepped, the
// bat takes the grip inside the held bone (as the frame loop updates it). Through the
// walk-in, the practice swing and the stance it never leaves his hands; placing it
// (PlaceAtBone) never drops it. The sample disc's bat model, placed where it is drawn,
// has its handle in the hand and its barrel out beyond it (a model laid along another
// axis than the grip's, or not centred on it, floats a foot and more away).
TEST_F(BatteryMotionTest, TheBatStaysInTheBattersHandsThroughHisSwing) {
    CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
    CActionBatter& a = batter->batterTask.action;
    a.cpuControlled = 1;
    BatObject& bat = g_bats[0];
    const std::vector<Vector3> model = models::BatMesh().vertices;
    ASSERT_FALSE(model.empty());
    int practice = 0;
    auto step = [&](int f) {
        Frame({{batter, 0}});
        a.cpuControlled = 1;
        bat.Update(kDt);
        bat.PlaceAtBone();
        ASSERT_NE(bat.holdMatrix, nullptr) << f;
        ASSERT_EQ(bat.free, 0) << f;
        const Matrix4 held = bat.HeldMatrix();
        for (int k = 12; k < 15; ++k) ASSERT_NEAR(bat.matrix.m[k], held.m[k], 1e-4f) << "frame " << f;
        const float dx = bat.matrix.m[12] - bat.holdMatrix->m[12], dy = bat.matrix.m[13] - bat.holdMatrix->m[13],
                    dz = bat.matrix.m[14] - bat.holdMatrix->m[14];
        ASSERT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 1.5f) << "the grip stays at the hand, frame " << f;
        // Distances of the model's points from the wrist (the held bone's origin).
        const float* m = bat.matrix.m;
        const float* wrist = bat.holdMatrix->m + 12;
        float nearest = 1e9f, farthest = 0.0f;
        for (const Vector3& v : model) {
            const float d[3] = {v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12] - wrist[0],
                                v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13] - wrist[1],
                                v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14] - wrist[2]};
            const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        ASSERT_LT(nearest, 0.5f) << "the handle is in the hand, frame " << f;
        ASSERT_GT(farthest, 2.0f) << "the barrel reaches out of the hand, frame " << f;
        practice += a.state == batter_state::kPracticeSwing;
    };
    int f = 0;
    for (; f < 60 * 30 && a.state != batter_state::kStance; ++f) step(f);
    ASSERT_EQ(a.state, batter_state::kStance);
    for (int g = 0; g < 30; ++g) step(f + g);
    EXPECT_GT(practice, 10) << "frames of the practice swing";
    EXPECT_EQ(bat.dropTimer, 0.0f) << "placing is not dropping";
}

// Where the batter's task lets go of the bat (hit by the pitch, backing off, following
// through after contact), the bat falls from where it was drawn, posts its landing sound
// once below a foot, lies still once its 2 seconds are out, and the batter who steps in
// next holds it again.
TEST_F(BatteryMotionTest, ABatLetGoOfFallsLandsOnceRestsAndIsHeldAgainAtTheNextAtBat) {
    struct Case {
        const char* name;
        int32_t first;  // the command word of the first frame in the stance
        int32_t then;   // the word from then on
        int lets;       // the state in which he lets go
    } cases[] = {
        {"hit by the pitch", 206, 0, batter_state::kHitByPitch},
        {"backing off", 205, 0, batter_state::kBackOff},
        {"following through after contact", 202, 201, batter_state::kHitFollow},
    };
    static std::vector<Vec3> landings;
    EventMan::Subscribe(94, [](int, const void* p, uint64_t) {
        const float* w = static_cast<const float*>(p);
        EXPECT_EQ(static_cast<const int32_t*>(p)[6], 2) << "the bat's sound trigger";
        landings.push_back(Vec3{w[2], w[3], w[4]});
        return 0;
    }, 0, 2);
    PhysicsWorld bats;
    bats.Init();
    BatObject& bat = g_bats[0];
    // The bat model of the other tests has none of this test's world.
    struct Put {
        BatObject& bat;
        ~Put() {
            delete bat.instance;
            bat.Init();
        }
    } put{bat};
    ASSERT_TRUE(bat.AttachClump(models::BatClump(), &bats));
    CActionBatter& a = batter->batterTask.action;
    a.cpuControlled = 1;
    auto frame = [&](int32_t word) {
        Frame({{batter, word}});
        a.cpuControlled = 1;
        bats.Update(kDt);
        bat.Update(kDt);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        landings.clear();
        CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
        int f = 0;
        for (; f < 60 * 30 && a.state != batter_state::kStance; ++f) frame(0);
        ASSERT_EQ(a.state, batter_state::kStance);
        ASSERT_EQ(bat.free, 0);
        const Matrix4 drawn = bat.matrix;  // (he stands still in his stance)
        // (A swing waits for the stance's blend to finish.)
        for (int g = 0; g < 60 && a.state == batter_state::kStance; ++g) frame(c.first);
        idleWord = c.then;  // also where the swing ends outside his own step
        for (int g = 0; g < 120 && a.state != c.lets; ++g) frame(c.then);
        idleWord = 0;
        ASSERT_EQ(a.state, c.lets);
        ASSERT_EQ(bat.free, 1) << "let go";
        ASSERT_EQ(bat.holdMatrix, nullptr);
        ASSERT_GT(bat.dropTimer, 1.9f);
        if (c.first != 202) {
            // Let go in the frame of the command: it falls from where it was last drawn.
            for (int k = 12; k < 15; ++k) EXPECT_NEAR(bat.matrix.m[k], drawn.m[k], 0.1f) << k;
        }
        const Vec3 start{bat.matrix.m[12], bat.matrix.m[13], bat.matrix.m[14]};
        ASSERT_GT(start.y, 1.0f) << "let go above a foot";
        float lowest = start.y;
        for (int g = 0; g < 150; ++g) {
            frame(0);
            lowest = std::min(lowest, bat.matrix.m[13]);
        }
        ASSERT_EQ(landings.size(), 1u) << "the landing is posted once";
        EXPECT_LT(landings[0].y, 1.0f);
        EXPECT_LT(lowest, 1.0f);
        EXPECT_GE(lowest, 0.0f) << "it lies on the ground, not in it";
        EXPECT_GT(bat.matrix.m[14] - start.z, 1.0f) << "thrown back along z as it falls";
        EXPECT_EQ(bat.dropTimer, 0.0f);
        EXPECT_EQ(bat.body->held, 1) << "frozen where it lies";
        const Matrix4 lying = bat.matrix;
        for (int g = 0; g < 30; ++g) frame(0);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(bat.matrix.m[k], lying.m[k]) << "rests, element " << k;
        EXPECT_EQ(landings.size(), 1u);

        // The next at-bat: the bat is in his hands again, and stays there.
        CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
        EXPECT_EQ(bat.free, 0);
        EXPECT_EQ(bat.shown, 1);
        ASSERT_NE(bat.holdMatrix, nullptr);
        for (int g = 0; g < 10; ++g) frame(0);
        const Matrix4 held = bat.HeldMatrix();
        for (int k = 12; k < 15; ++k) EXPECT_NEAR(bat.matrix.m[k], held.m[k], 1e-4f) << "in his hands";
        EXPECT_EQ(landings.size(), 1u);
    }
}

TEST_F(BatteryMotionTest, APersonTakesOneToThreePracticeSwingsNeverTheSameCountTwice) {
    CActionBatter& a = batter->batterTask.action;
    a.cpuControlled = 0;
    int previous = 0;
    int seen[4] = {};
    for (int n = 0; n < 12; ++n) {
        a.PracticeSwingStart(&CTaskBatter::DoneCallback, &batter->batterTask, 0);
        ASSERT_GE(a.repsTotal, 1);
        ASSERT_LE(a.repsTotal, 3);
        EXPECT_NE(a.repsTotal, previous) << n;
        previous = a.repsTotal;
        seen[a.repsTotal] += 1;
    }
    EXPECT_GT(seen[1] + seen[2] + seen[3], 0);
    a.cpuControlled = 1;
    a.PracticeSwingStart(&CTaskBatter::DoneCallback, &batter->batterTask, 0);
    EXPECT_EQ(a.repsTotal, 1);
}

// A pitch that hits the batter ends his at-bat whatever he was doing in the box: set in
// his stance, or still settling, idling between pitches or stepping back. He plays the
// hit-by-pitch motion and reports it done, which sends him to first.
TEST_F(BatteryMotionTest, AHitBatterGoesToFirstFromEveryStateInTheBox) {
    struct Case {
        const char* name;
        int (CActionBatter::*start)(ActionDoneCallback, void*);
    } cases[] = {
        {"in his stance", &CActionBatter::StanceStart},
        {"settling", &CActionBatter::SettleStart},
        {"idling", &CActionBatter::IdleStart},
        {"stepping back", &CActionBatter::StepBackStart},
    };
    CTaskBatter& task = batter->batterTask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
        (task.action.*c.start)(&CTaskBatter::DoneCallback, &task);
        task.doneFlag = 0;
        Frame({{batter, 206}});
        EXPECT_EQ(task.action.state, batter_state::kHitByPitch);
        for (int f = 0; f < 60 * 10 && !task.doneFlag; ++f) {
            Frame({{batter, 0}});
        }
        EXPECT_EQ(task.doneFlag, 1);
    }
}

// After a pitch he took, a batter leaves his stride by himself and steps back into his
// between-pitch cycle, however soon the ball is back in the pitcher's hand: a person never
// needs a button to get out of it (his swing needs a pitch on its way).
TEST_F(BatteryMotionTest, ABatterLeavesHisStrideAfterATakenPitchWithoutAButton) {
    CTaskBatter& task = batter->batterTask;
    for (const int heldFrames : {1, 20, 120}) {
        SCOPED_TRACE(heldFrames);
        CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
        task.action.cpuControlled = 0;
        // A batter of a kind the stride table has a row for (every player of the sample
        // league), so that he strides in the stride's own clip rather than his stance's.
        task.action.setup->kind = 0;
        task.action.StanceStart(&CTaskBatter::DoneCallback, &task);
        g_ballManager.holder = &pitcher->skeleton;
        Frame({{batter, 200}});
        ASSERT_EQ(task.action.state, batter_state::kStride);
        std::vector<int> states;
        auto frame = [&](Kinematics* holder, uint32_t flags) {
            g_ballManager.holder = holder;
            g_ballManager.flags = flags;
            Frame({{batter, 0}});
            task.action.cpuControlled = 0;
            if (states.empty() || states.back() != task.action.state) states.push_back(task.action.state);
        };
        for (int f = 0; f < 15; ++f) frame(nullptr, STATE_IN_PITCH);           // the pitch on its way
        for (int f = 0; f < heldFrames; ++f) frame(&catcher->skeleton, 0);     // in the catcher's glove
        for (int f = 0; f < 60 * 10 && task.action.state != batter_state::kStepBack; ++f) {
            frame(&pitcher->skeleton, 0);  // back in the pitcher's hand
        }
        EXPECT_EQ(task.action.state, batter_state::kStepBack) << ::testing::PrintToString(states);
    }
    g_ballManager.flags = 0;
}

TEST_F(BatteryMotionTest, RunSpeedsReachTheSkeleton) {
    CPlayerMotion* b = Body(0, 5);
    PlayerRecord* p = LowMem_Player(match_test::PlayerOf(0, 5));
    PlayerRecord::RatingGroupCAdd(p->Ratings(), 0, 99 - PlayerRecord::RatingGroupCAdd(p->Ratings(), 0, 0));
    const Vec3 start{90.0f, 0.0f, 0.0f};
    CPlayerMotion::AssignTask(b, BODY_RUNNER, &start, 1);
    EXPECT_NEAR(b->skeleton.skel.runSpeed, 18.75f * kMphToFps, 1e-3f);
    CPlayerMotion::AssignTask(b, BODY_BATTER, nullptr, 1);
    EXPECT_FLOAT_EQ(b->skeleton.skel.runSpeed, -1.0f);
}

TEST_F(BatteryMotionTest, AFailedRosterLookUpRunsAtAChanceSpeedWithAMessage) {
    // A slot whose roster place is empty gives no player id: the body says so and runs at
    // 13 to 16 mph instead of reading a record that is not there.
    LowMem_GameTeam(0)->roster.Clear();
    CPlayerMotion* b = Body(0, 6);
    b->runSpeed = 3.0f;
    testing::internal::CaptureStdout();
    CPlayerMotion::AssignTask(b, BODY_FIELDER, nullptr, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no roster player in team 0 slot 6"), std::string::npos) << out;
    EXPECT_FLOAT_EQ(b->runSpeed, 3.0f);
    EXPECT_GE(b->skeleton.skel.runSpeed, 13.0f * kMphToFps - 1e-3f);
    EXPECT_LE(b->skeleton.skel.runSpeed, 16.0f * kMphToFps + 1e-3f);
}

TEST_F(BatteryMotionTest, APitcherSubstitutionTakesThreeFramesAndPostsTwoSteps) {
    EventLog::Listen({EVENT_BODIES_SUBSTITUTED});
    PlayerRecord* reliever = LowMem_Player(match_test::PlayerOf(1, 9));
    // In slot 0 both requests queue, the player first.
    CPlayerMotion::SubstituteRequest(pitcher, reliever);
    CPlayerMotion::PitcherSubstituteRequest(pitcher, reliever);
    EXPECT_EQ(pitcher->parked, 1);
    EXPECT_NE(CPlayerMotion::AssignTask(pitcher, BODY_FIELDER, nullptr, 1), 0);
    EXPECT_EQ(pitcher->role, BODY_PITCHER);
    Frame({{pitcher, 0}});
    Frame({{pitcher, 0}});
    ASSERT_EQ(EventLog::Entries().size(), 2u);
    EXPECT_EQ(EventLog::Entries()[0].word0, 1);
    EXPECT_EQ(EventLog::Entries()[0].word1, 0);
    EXPECT_EQ(EventLog::Entries()[1].word0, 1);
    EXPECT_EQ(EventLog::Entries()[1].word1, 1);
    EXPECT_EQ(pitcher->parked, 1);
    Frame({{pitcher, 0}});
    EXPECT_EQ(pitcher->parked, 0);  // shown again in the third frame
    EXPECT_EQ(pitcher->reshowPending, 0);
}

TEST_F(BatteryMotionTest, APickOffToAMissingBaseIsABrokenInvariant) {
    CActionPitcher& pa = pitcher->pitcherTask.action;
    EXPECT_EXIT(pa.PickoffStart(nullptr, nullptr, 3), testing::ExitedWithCode(1),
                "MY_ASSERT got a release mode assertion");
}

TEST_F(BatteryMotionTest, AStanceOutsideTheStanceDatabaseHalts) {
    batter->skeleton.stanceSlot = AnimMan::g_NumAnims[1];
    EXPECT_EXIT(batter->batterTask.action.StanceStart(nullptr, nullptr), testing::ExitedWithCode(1),
                "outside the stance database");
}

// The contest's batter with a stance slot on either side of the database still takes up his
// stance: the action is entered, its timers cleared and its end armed, with nothing played.
TEST_F(BatteryMotionTest, AContestStanceOutsideTheStanceDatabaseStillReadiesTheBatter) {
    ProgramScope contest(kProgramContest);
    for (int slot : {-1, AnimMan::g_NumAnims[1]}) {
        CActionBatter& a = batter->batterTask.action;
        batter->skeleton.stanceSlot = slot;
        a.elapsed = 2.0f;
        EXPECT_EQ(a.StanceStart(nullptr, nullptr), 1) << slot;
        EXPECT_EQ(a.state, batter_state::kStance) << slot;
        EXPECT_EQ(a.elapsed, 0.0f) << slot;
        EXPECT_EQ(a.duration, -1.0f) << slot;
    }
}

// The contest's pitcher enters his stance and idle without playing them and with no end to
// wait for, and no variation or fidget follows the idle; the match's pitcher plays both
// and varies his idle after a second.
TEST_F(BatteryMotionTest, TheContestPitcherRestsWithoutMotions) {
    CActionPitcher& pa = pitcher->pitcherTask.action;
    for (int program : {kProgramMatch, kProgramContest}) {
        SCOPED_TRACE(program);
        ProgramScope scope(program);
        const bool contest = program == kProgramContest;
        for (void (CActionPitcher::*start)(ActionDoneCallback, void*) :
             {&CActionPitcher::StanceStart, &CActionPitcher::IdleStart}) {
            AnimMan::PlayAnim(&pitcher->skeleton.skel, 334, 0, -1.0f);
            pa.end.armed = 1;
            (pa.*start)(nullptr, nullptr);
            int anim = -1, db = -1;
            AnimSkel::GetCurrentAnimId(&pitcher->skeleton.skel, &anim, &db);
            const int row = start == &CActionPitcher::StanceStart ? pitcher_table::Stance(pa.stretch)->animation
                                                                  : pitcher_table::Idle(pa.stretch)->animation;
            EXPECT_EQ(anim, contest ? 334 : row);
            EXPECT_EQ(pa.end.armed, contest ? 0 : 1);
        }
        EXPECT_EQ(pa.state, pitcher_state::kIdle);
        bool varied = false;
        for (int f = 0; f < 60 * 3; ++f) {
            Frame({{pitcher, 0}});
            varied = varied || pa.state == pitcher_state::kVariation || pa.state == pitcher_state::kFidget;
        }
        EXPECT_EQ(varied, !contest);
    }
}

// A catcher who comes in after a foul ball settles at once, half seen, even when the ball
// is already back in a fielder's glove and its flags no longer say foul; the foul word
// is what tells, and a new pitch or hit clears it.
TEST_F(BatteryMotionTest, ACatcherAssignedAfterAFoulSettlesAtOnceHalfSeen) {
    struct Case {
        const char* what;
        uint32_t flags;
        int foulWord;
        int state;
        int alpha;
    };
    const Case cases[] = {
        {"foul ball still rolling", STATE_IN_HIT | STATE_FOUL_BALL, 1, catcher_state::kSettle, 25},
        {"foul ball back in a glove", STATE_BALL_HELD, 1, catcher_state::kSettle, 25},
        {"no foul since the last pitch", STATE_BALL_HELD, 0, catcher_state::kEntry, 255},
        {"foul flag left over, word cleared", STATE_FOUL_BALL, 0, catcher_state::kEntry, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_director.CatcherAlphaSet(100);
        g_ballManager.flags = c.flags;
        g_ballManager.foulWord = c.foulWord;
        CPlayerMotion::AssignTask(catcher, BODY_CATCHER, nullptr, 1);
        EXPECT_EQ(catcher->catcherTask.action.state, c.state);
        EXPECT_EQ(g_director.catcherAlpha, c.alpha);
    }
}

// Released bodies keep their binding but no model: a role given afterwards (a match set
// up again without the engine) plays nothing on a body that may be gone.
TEST_F(BatteryMotionTest, ReleasedBodiesAreNoLongerAnimated) {
    ASSERT_EQ(SkelAnimatedBool(&Body(1, 5)->skeleton), 1);
    MotionManager::Release();
    for (int team = 0; team < 2; ++team) {
        for (int slot = 0; slot < 10; ++slot) {
            EXPECT_EQ(SkelAnimatedBool(&Body(team, slot)->skeleton), 0) << team << "/" << slot;
        }
    }
    CPlayerMotion::AssignTask(Body(1, 5), BODY_FIELDER, nullptr, 1);
    EXPECT_EQ(Body(1, 5)->role, BODY_FIELDER);
}

}  // namespace

namespace {

// The delivery selector picks the pitcher's motion: 0 the windup's delivery, 1 the
// stretch's; the selector's table row is the one PitcherDeliveryRowGet hands out.
class DeliverySelectorTest : public BatteryMotionTest {};

TEST_F(DeliverySelectorTest, TheSelectorChoosesTheWindupOrTheStretchDelivery) {
    EXPECT_EQ(PitcherDeliveryRowGet(0), pitcher_table::Delivery(0));
    EXPECT_EQ(PitcherDeliveryRowGet(1), pitcher_table::Delivery(1));
    EXPECT_NE(PitcherDeliveryRowGet(0), PitcherDeliveryRowGet(1));
    EXPECT_EQ(PitcherDeliveryRowGet(-1), nullptr);
    EXPECT_EQ(PitcherDeliveryRowGet(2), nullptr);

    CActionPitcher& pa = pitcher->pitcherTask.action;
    ASSERT_TRUE(pa.MotionsValidBool());
    for (int selector : {1, 0}) {
        SCOPED_TRACE(selector);
        pa.stretch = selector;
        pa.DeliveryStart(nullptr, nullptr);
        int anim = -1, db = -1;
        ASSERT_TRUE(AnimSkel::GetCurrentAnimId(&pitcher->skeleton.skel, &anim, &db));
        EXPECT_EQ(db, 2);
        EXPECT_EQ(anim, pitcher->skeleton.pitchingIndex + (selector ? 0 : 7) + 2);
    }
}

}  // namespace
