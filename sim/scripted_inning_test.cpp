// A scripted half-inning from the first pitch to the third out, played by the real match:
// the match object steps both teams (their roles, coach and manager), the scorer judges,
// the ball manager flies pitches, batted balls and throws through the ball's physics
// world. The bodies are a script on the body interface the roles use: they take the
// state codes the roles wrote, walk and run where the roles steer them, release the
// pitch and the throws, take the ball in the glove when it reaches them and report a
// base within reach. The statistics events are booked by the test's own listener into
// the per-game lines and the line score, as the director does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "platform/rand.h"
#include "scene/ball_object.h"
#include "sim/ball_cs.h"
#include "sim/batter.h"
#include "director/director.h"
#include "sim/catcher.h"
#include "sim/fielder_body.h"
#include "sim/inning_test_support.h"
#include "sim/match_test_fixture.h"
#include "sim/physics_world.h"
#include "sim/pitcher.h"
#include "sim/pitcher_body_script.h"
#include "sim/stadium_testkit.h"

namespace {

using match_test::MatchTest;
using match_test::PlayerOf;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRunSpeed = 22.0f;    // ft/s, runners
constexpr float kFieldSpeed = 22.0f;  // ft/s, fielders

class ScriptedInningTest : public MatchTest {
public:  // the inning is played through these
    void SetUp() override {
        EventMan::Init();  // no listener of an earlier test hears this inning's events
        MatchTest::SetUp();
        for (auto& side : g_playerBodies) {
            for (CPlayerMotion& b : side) b.skeleton.skel.arrived = 0;  // nobody has run yet
        }
        g_director.pitchHistory = PitchHistory{};  // no pitches of an earlier at-bat
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        ASSERT_TRUE(engine.Start());
        stadium = stadiumkit::SampleShellRead();
        ASSERT_NE(stadium, nullptr);
        StadiumCollisionWorldSet(stadium);
        world.Init();
        ASSERT_EQ(ball.Create(&world), 1);
        static_cast<BallCS*>(ball.body)->MatchSettingsApply();
        g_ballManager.Setup(&ball);
        Game_FrameTime = kDt;
        RandomLcg_State = 7;
        plat::SRand(11);

        book.Start();
        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        d->slots[0].body->skeleton.skel.bones[14].m[13] = 6.0f;
        NextBatter();
    }
    void TearDown() override {
        book.Stop();
        g_ballManager.Init();
        StadiumCollisionWorldSet(nullptr);
        if (stadium) RpWorldFree(stadium);
        engine.Stop();
    }

    // ---- between plays, as the game flow does ----
    void BallHome() {
        g_ballManager.flags = 0;
        g_ballManager.BallToHand(&Defense()->slots[0].body->skeleton, 0);
    }
    void NextBatter() {
        CTeam* d = Defense();
        // Between plays the fielders walk back to their spots; the script puts them there.
        for (int s = 2; s <= 8; ++s) {
            d->slots[s].FielderGet()->SpotPlace();
            d->slots[s].body->fielderTask.goFlag = 0;
            d->slots[s].body->fielderTask.moveWord = 0;
        }
        if (d->slots[1].role != ROLE_CATCHER) d->slots[1].RoleChange(ROLE_CATCHER);
        if (d->slots[0].role != ROLE_PITCHER) d->slots[0].RoleChange(ROLE_PITCHER);
        p = &d->slots[0].pitcher;
        c = &d->slots[1].catcher;
        p->computerControlled = 1;
        Matrix4& glove = c->body->skeleton.skel.bones[14];
        glove.m[12] = 0.0f, glove.m[13] = 2.5f, glove.m[14] = 66.0f;
        BallHome();
        Offense()->BatterUp();
        b = Offense()->CurrentBatterGet();
        ASSERT_NE(b, nullptr);
        b->computerControlled = 0;  // never presses a button: takes every pitch
        b->controller = 1;
        b->body->batterTask.action.state = 32;
        b->body->skeleton.skel.SetPosition(Vec3{-3.0f, 0.0f, 63.6f});  // in the box
        pitchIndex = 0;
        released = swung = inPlay = false;
        p->body->pitcherTask.action.state = 0;
    }
    // The play is over: the at-bat is booked, the next play is set up.
    void PlayOver() {
        g_playBall.scorer.AtBatEnd();
        g_playBall.NextPlay();
    }

    // ---- the bodies ----
    void BatteryScript(int pitcherCode, int batterCode) {
        CTaskPitcher& pt = p->body->pitcherTask;
        if (pitcherCode == 500 && pitcher_script::Resting(pt)) {
            pt.action.state = 8;
            const BallTrack& zone = g_ballManager.strikeZone;
            p->pitch.AimSet(zone.centre, 1.0f);  // every pitch a strike
        }
        pitcher_script::DeliveryStep(pt, pitcherCode, released, kDt);
        if (batterCode == 200 && b->body->batterTask.action.state == 32) {
            b->body->batterTask.action.state = 33;
        }
        if (released && g_ballManager.holder == nullptr && (g_ballManager.flags & (STATE_HIT_END | STATE_PASSED_END))) {
            g_ballManager.BallCatch(&c->body->skeleton, 1, 1);
            b->body->batterTask.action.state = 4;
            pitchIndex += 1;
            returnTimer = 0.5f;
        }
        if (pitcherCode == 505 || (returnTimer > 0.0f && Defense()->holderSlot == 1)) {
            returnTimer -= kDt;
            if (returnTimer <= 0.0f && Defense()->holderSlot == 1 && !(g_ballManager.flags & STATE_IN_HIT)) {
                BallHome();
                pt.action.state = 0;
                b->body->batterTask.action.state = 32;
            }
        }
    }

    // The hands go with the body, at chest height.
    static void HandsFollow(CPlayerMotion* body) {
        const Vec3 p = body->skeleton.skel.position;
        for (int bone : {9, 14}) {
            Matrix4& m = body->skeleton.skel.bones[bone];
            m.m[12] = p.x, m.m[13] = 4.0f, m.m[14] = p.z;
        }
    }

    static bool StepToward(CPlayerMotion* body, const Vec3& target, float speed) {
        Vec3 pos = body->skeleton.skel.position;
        const float dx = target.x - pos.x, dz = target.z - pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        const float step = speed * kDt;
        if (d <= step) {
            body->skeleton.skel.SetPosition(Vec3{target.x, 0.0f, target.z});
            return true;
        }
        body->heading = std::atan2(dx, dz);
        body->skeleton.skel.SetPosition(Vec3{pos.x + dx / d * step, 0.0f, pos.z + dz / d * step});
        return false;
    }

    void FieldScript() {
        CTeam* d = Defense();
        CTeam* o = Offense();
        // Fielders run where their task steers them.
        for (int s = 0; s < 9; ++s) {
            CPlayerMotion* body = d->slots[s].body;
            HandsFollow(body);
            if (body->role != 1) continue;
            CTaskFielder& task = body->fielderTask;
            if (throwOrdered[s] && throwTimer[s] <= 0.0f) throwTimer[s] = 0.15f;
            if (task.goFlag && task.action.steeringSet) {
                task.moveWord = 1;
                if (StepToward(body, task.action.steeringTarget, kFieldSpeed)) {
                    task.moveWord = 0;
                    task.goFlag = 0;
                    body->skeleton.skel.arrived = 1;
                }
            }
        }
        // Runners run along the base path, base by base, to the point their role aims them
        // at, and stand in the base stance once there.
        for (int s = 0; s < 10; ++s) {
            CBPlayer& slot = o->slots[s];
            if (slot.role != ROLE_RUNNER || slot.body->role != 5) {
                lastBase[s] = -1;
                continue;
            }
            CBaserunner& r = slot.runner;
            CPlayerMotion* body = slot.body;
            const Vec3 at = body->skeleton.skel.position;
            for (int base = 0; base <= 3; ++base) {
                const Vec3 bp = g_playBall.BaseTargetGet(base == 0 ? 4 : base, 1);
                const float dx = at.x - bp.x, dz = at.z - bp.z;
                if (dx * dx + dz * dz < 4.0f && (lastBase[s] == -1 || std::abs(base - lastBase[s]) == 1)) {
                    lastBase[s] = base;
                }
            }
            if (lastBase[s] == -1) lastBase[s] = r.basePathIndex > 0 ? (r.basePathIndex + 1) / 2 : 0;
            const int st = r.runState;
            if (st == 5 || st == 6 || st == 17 || st == 18 || st == 21) {
                body->runnerTask.actionNumber = 1;  // leads are the body's own small steps
                continue;
            }
            Vec3 target = r.TargetPointGet();
            const int next = lastBase[s] + 1;
            if (!r.runningBack && next < r.targetBase && next <= 3) target = g_playBall.BaseTargetGet(next, 1);
            body->runnerTask.actionNumber = StepToward(body, target, kRunSpeed) && target.x == r.TargetPointGet().x ? 1 : 15;
        }
        // Throws leave the hand a moment after the throwing code.
        for (int s = 0; s < 9; ++s) {
            if (throwTimer[s] > 0.0f) {
                throwTimer[s] -= kDt;
                if (throwTimer[s] <= 0.0f && g_ballManager.holder == &d->slots[s].body->skeleton) {
                    g_ballManager.Release();
                    d->slots[s].body->fielderTask.action.actionNumber = 3;  // after a throw
                }
            }
        }
        // The ball goes into the glove of whoever it reaches.
        if (g_ballManager.holder != nullptr) return;
        const Vec3 ballPos = g_ballManager.lastPosition;
        if (g_ballManager.flags & STATE_IN_THROW) {
            Kinematics* r = g_ballManager.receiver;
            if (r != nullptr) {
                const Vec3 rp = r->skel.position;
                const float dx = ballPos.x - rp.x, dz = ballPos.z - rp.z;
                if (dx * dx + dz * dz < 9.0f || (g_ballManager.flags & (STATE_PASSED_TARGET | STATE_HIT_END))) {
                    g_ballManager.BallCatch(r, 1, 1);
                }
            }
            return;
        }
        if (!(g_ballManager.flags & STATE_IN_HIT) || g_ballManager.pathTime < 0.3f || ballPos.y > 7.0f) return;
        for (int s = 0; s < 9; ++s) {
            CPlayerMotion* body = d->slots[s].body;
            const Vec3 fp = body->skeleton.skel.position;
            const float dx = ballPos.x - fp.x, dz = ballPos.z - fp.z;
            if (dx * dx + dz * dz < 16.0f) {
                g_ballManager.BallCatch(&body->skeleton, 1, 1);
                return;
            }
        }
    }

    void Frame() {
        CPlayerMotion* pb = p->body;
        CPlayerMotion* bb = b->body;
        g_playBall.Update(kDt);
        PlayerBodiesReset();  // as the frame loop does after the match step
        // What the roles told the battery's bodies this frame (the slots' command words, which
        // the bodies' steps clear): the pitcher's own code, which he hands his body every
        // step; the batter told of the pitch as the delivery ends (200) until he has seen
        // it, and running once the ball is in play (201).
        const int pitcherCode = pb->role == 2 ? p->stateCode : 0;
        int batterCode = 0;
        if (b->moveState == 207) {
            batterCode = 201;
        } else if (pb->role == 2 && pb->pitcherTask.DeliveryEndingBool() && bb->batterTask.action.state != 33) {
            batterCode = 200;
        }
        // A fielder whose role has ordered a throw (401) waits in its after-throw state,
        // ordering it again every frame until the ball has left his hand.
        for (int s = 0; s < 9; ++s) {
            const CBPlayer& slot = Defense()->slots[s];
            throwOrdered[s] = slot.role == ROLE_FIELDER && slot.fielder.moveState == 115;
        }
        if (released && plan[pitchIndex] == 'H' && !swung && (g_ballManager.flags & STATE_IN_PITCH)) {
            g_ballManager.fixedLaunch = 1;
            g_ballManager.launchHorizontal = hit.horizontal;
            g_ballManager.launchVertical = hit.vertical;
            g_ballManager.launchSpeed = hit.speed;
            g_ballManager.SwingResolve(0);
            swung = true;
        }
        if (!swung) {
            BatteryScript(pitcherCode, batterCode);
            FieldScript();
        } else {
            // The swing's follow-through ends with the ball in play: the batter drops the
            // bat and runs.
            if (batterCode == 201 && !inPlay && swingTimer <= 0.0f) swingTimer = 0.3f;
            if (swingTimer > 0.0f) {
                swingTimer -= kDt;
                if (swingTimer <= 0.0f) {
                    inPlay = true;
                    b->body->batterTask.action.state = 28;
                    b->body->batterTask.doneFlag = 1;  // the hit follow has played
                }
            }
            FieldScript();
        }
        world.Update(kDt);
        g_ballManager.Update(kDt);
        EventMan::FlushDeferred();  // the frame loop delivers the frame's deferred events
        trace.Frame(book);
    }

    using Hit = inning_test::Hit;
    // One at-bat by the plan, then the play is over.
    void AtBat(const char* script, Hit h = {0, 0, 0}) {
        inning_test::PlayAtBat(*this, script, h);
        PlayOver();
    }

    stadiumkit::EngineScope engine;
    RpWorldObj* stadium = nullptr;
    PhysicsWorld world;
    BallObject ball;
    CPitcher* p = nullptr;
    CCatcher* c = nullptr;
    CBatter* b = nullptr;
    const char* plan = "";
    Hit hit{};
    int pitchIndex = 0;
    bool released = false, swung = false;
    float returnTimer = 0.0f;
    float swingTimer = 0.0f;
    bool inPlay = false;
    float throwTimer[9] = {};
    bool throwOrdered[9] = {};
    int lastBase[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    inning_test::StatsBook book;
    inning_test::Trace trace;
};

TEST_F(ScriptedInningTest, SingleDoublePlayRunAndThirdOut) {
    inning_test::PlayInning(*this, {{25.0f, 14.0f, 95.0f}, {19.0f, -1.0f, 90.0f}, {0.0f, 35.0f, 110.0f}});
    inning_test::ExpectInningEnded(book);
}

}  // namespace
