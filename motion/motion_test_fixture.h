// Test support: the match set up on the engine with the sample animation set, so that
// the bodies' characters are animated; a ball world for pitches and throws; and a frame
// step that runs the bodies, the animation and the ball in the frame loop's order.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/event_man.h"
#include "core/game.h"
#include "models/anim_test_fixture.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "scene/ball_object.h"
#include "sim/ball_cs.h"
#include "sim/match_test_fixture.h"
#include "sim/physics_world.h"
#include "sim/stadium_collision.h"

namespace motiontest {

constexpr float kDt = 1.0f / 60.0f;

class MotionTest : public animtest::AnimSampleTest {
protected:
    void SetUp() override {
        // An empty bus, as start-up leaves it before the ball manager subscribes its
        // batting cursor: no listener of an earlier test (into objects since gone, or a
        // second cursor) hears this test's events.
        EventMan::Init();
        AnimSampleTest::SetUp();
        match_test::MatchSetUp();
        StadiumCollisionWorldSet(nullptr);
        world.Init();
        ASSERT_EQ(ball.Create(&world), 1);
        static_cast<BallCS*>(ball.body)->MatchSettingsApply();
        g_ballManager.Setup(&ball);
        Game_FrameTime = kDt;
    }
    void TearDown() override {
        g_ballManager.Init();
        MotionManager::Release();
        AnimSampleTest::TearDown();
    }

    static CPlayerMotion* Body(int team, int slot) { return CPlayerMotion::GetPlayer(team, slot); }
    static CTeam* Defense() { return g_playBall.DefenseGet(); }
    static CTeam* Offense() { return g_playBall.OffenseGet(); }

    // One frame: each listed body steps with its command (0 none), then the animation and
    // the ball move, and the bodies may step again.
    struct Step {
        CPlayerMotion* body;
        int32_t command;
    };
    void Frame(std::initializer_list<Step> steps) {
        for (const Step& s : steps) {
            int32_t word = s.command;
            s.body->pitcherTask.command = &word;
            s.body->catcherTask.command = &word;
            s.body->batterTask.command = &word;
            CPlayerMotion::Update(s.body, kDt);
            s.body->pitcherTask.command = s.body->catcherTask.command = s.body->batterTask.command = &idleWord;
        }
        PlayerManager::Update(kDt);
        PlayerBodiesReset();
        world.Update(kDt);
        g_ballManager.Update(kDt);
    }

    PhysicsWorld world;
    BallObject ball;
    int32_t idleWord = 0;
};

// Records the payload words of the events it listens to, in order.
struct EventLog {
    struct Entry {
        int event;
        int32_t word0;
        int32_t word1;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    static int Handler(int event, const void* payload, uint64_t) {
        int32_t w[2] = {0, 0};
        if (payload) {
            const auto* p = static_cast<const int32_t*>(payload);
            w[0] = p[0];
            if (event == 113) {
                w[1] = p[1];
            }
        }
        Entries().push_back({event, w[0], w[1]});
        return 0;
    }
    // Listens to exactly these events: what an earlier test of the same program listened
    // to is dropped first, so its events do not reach this test's log.
    static void Listen(std::initializer_list<int> events) {
        Entries().clear();
        for (int e = 0; e < EventMan::kEventCount; ++e) {
            while (EventMan::Unsubscribe(e, &Handler, -1) != nullptr) {
            }
        }
        for (int e : events) {
            EventMan::Subscribe(e, &Handler, 0, 2);
        }
    }
    static std::vector<int> Numbers() {
        std::vector<int> out;
        for (const Entry& e : Entries()) out.push_back(e.event);
        return out;
    }
};

}  // namespace motiontest
