#include "sim/pitcher.h"
#include "core/game_events.h"

#include "core/event_man.h"
#include "core/player_stats.h"
#include "core/pad.h"
#include "core/random_lcg.h"
#include "director/director.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;

int g_pickoffBase = 0;
int PickoffSeen(int, const void* payload, uint64_t) {
    g_pickoffBase = static_cast<const PickoffEvent*>(payload)->base;
    return 0;
}

class PitcherTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        g_director.pitchHistory = PitchHistory{};  // no pitches of an earlier at-bat
        Pad::Reset(Pad::Record(0));
        g_director.state = 0;
        CTeam* d = Defense();
        // The battery takes the field: slot 1 catches, slot 0 pitches with the ball.
        d->slots[1].role = ROLE_CATCHER;
        d->slots[1].requestState = REQUEST_SETTLED;
        d->slots[1].catcher.RoleStart(d->side);
        p = &d->slots[0].pitcher;
        d->slots[0].role = ROLE_PITCHER;
        p->PitchPrepare(d->side, 0);
        g_ballManager.BallToHand(&p->body->skeleton, 0);
        g_ballManager.flags = 0;
    }
    // The batting team's batter steps in and waits in the box.
    CBatter* BatterIn() {
        Offense()->BatterUp();
        CBatter* b = Offense()->CurrentBatterGet();
        b->body->batterTask.action.state = 32;
        return b;
    }
    CTaskPitcher& Task() { return p->body->pitcherTask; }
    void Frame() {
        p->Update(Game_FrameTime);
        p->slot->stateCode = 0;  // the body takes the code
    }
    CPitcher* p = nullptr;
};

TEST_F(PitcherTest, PitchPrepareHandsTheBodyItsTask) {
    static constexpr int32_t kCodes[12] = {500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 511, 510};
    struct Case {
        int style, flag, deliveryStyle;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 3}, {7, 1, 3}};
    for (const Case& c : cases) {
        match_test::RunnerPut(Offense(), 4, c.style == 1 ? 3 : -1);
        p->PitchPrepare(Defense()->side, c.style);
        EXPECT_EQ(p->ready, 1);
        EXPECT_EQ(p->done, 0);
        EXPECT_EQ(p->stateCode, 0);
        EXPECT_EQ(p->body->role, 2);
        EXPECT_EQ(p->body->pitcherStart[0], 0);
        EXPECT_EQ(p->body->pitcherStart[1], c.flag) << c.style;
        EXPECT_EQ(p->body->pitcherStart[2], c.deliveryStyle) << c.style;
        EXPECT_EQ(Task().action.stretch, c.style == 1 ? 1 : 0) << c.style;
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(Task().codes[i], kCodes[i]);
        }
        Offense()->slots[4].role = ROLE_FIELDER;
    }
}

TEST_F(PitcherTest, ComputerPitchFromWaitToDelivery) {
    CBatter* b = BatterIn();
    p->computerControlled = 1;
    RandomLcg_State = 99;
    // The batter waits in the box for 3 seconds before the pitch is chosen.
    int frames = 0;
    while (p->stateCode != 500 && frames < 400) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(p->stateCode, 500);
    EXPECT_NEAR(frames / 60.0f, 3.0f, 0.05f);
    EXPECT_GE(CPitcher::pitchDelay, 0.3f);
    EXPECT_LT(CPitcher::pitchDelay, 1.0f);
    EXPECT_GE(p->pitch.pitchSlot, 0);
    EXPECT_LE(p->pitch.pitchSlot, 3);

    // The body reaches the set position; after the delay the pitch is delivered.
    Task().action.state = 8;
    frames = 0;
    while (p->stateCode == 500 && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(p->stateCode, 501);
    EXPECT_GT(p->pitch.pitchSpeed, 0.0f);
    EXPECT_EQ(g_playBall.scorer.playPhase, 4);  // the scorer's pitch start ran

    // Near the end of the second delivery action the batter is told the pitch is coming.
    Task().action.state = 11;
    Task().action.releaseTime = 1.0f;
    Task().action.elapsed = 0.5f;
    Frame();
    EXPECT_EQ(b->SlotStateGet(), 0);
    Task().action.elapsed = 0.6f;
    p->Update(Game_FrameTime);
    EXPECT_EQ(b->SlotStateGet(), 200);
    EXPECT_EQ(p->stateCode, 0);
}

TEST_F(PitcherTest, HumanChoosesThePitchWithAFaceButton) {
    struct Case {
        uint16_t pressed;
        int slot;
    } cases[] = {{0x40, 0}, {0x80, 1}, {0x10, 2}, {0x20, 3}, {0x20 | 0x40, 0}, {0x20 | 0x10, 2}};
    BatterIn();
    p->computerControlled = 0;
    p->controller = 0;
    g_director.state = 7;
    for (const Case& c : cases) {
        p->stateCode = 0;
        Task().action.state = 3;  // idling on the mound
        Pad::Record(0)->pressed = c.pressed;
        p->Update(Game_FrameTime);
        EXPECT_EQ(p->stateCode, 500) << c.pressed;
        EXPECT_EQ(p->SlotStateGet(), 500);
        EXPECT_EQ(p->pitch.pitchSlot, c.slot) << c.pressed;
    }
    // Outside the director's pitch phase nothing is chosen.
    g_director.state = 6;
    p->stateCode = 0;
    p->Update(Game_FrameTime);
    EXPECT_EQ(p->stateCode, 0);
}

TEST_F(PitcherTest, HumanDeliveryRunsThePitchMeter) {
    BatterIn();
    p->computerControlled = 0;
    p->controller = 0;
    p->stateCode = 500;
    Task().action.state = 8;
    PadRecord* pad = Pad::Record(0);
    pad->pressed = 0x40;
    pad->buttons = 0x40 | 0x0001;  // the pitchout button held at the press
    p->Update(Game_FrameTime);
    EXPECT_EQ(p->stateCode, 501);
    EXPECT_EQ(p->pitch.pitchAway, 1);
    EXPECT_FLOAT_EQ(g_director.pitchFlightTimer, 0.9f);

    // The delivery: the meter follows the held button, then stops at the release.
    pad->pressed = 0;
    pad->buttons = 0x40;
    Task().action.state = 10;
    g_director.pitchFlightTimer = 0.6f;
    p->Update(Game_FrameTime);
    EXPECT_FLOAT_EQ(p->pitch.meterValue, 0.6f);
    pad->buttons = 0;
    g_director.pitchFlightTimer = 0.4f;
    p->Update(Game_FrameTime);
    EXPECT_EQ(p->meterDone, 1);
    EXPECT_FLOAT_EQ(p->pitch.meterValue, 0.6f);
    EXPECT_EQ(p->pathSet, 0);
    // The meter has run out: the path is set once.
    g_director.pitchFlightTimer = 0.0f;
    p->Update(Game_FrameTime);
    EXPECT_EQ(p->pathSet, 1);
    const float speed = p->pitch.pitchSpeed;
    EXPECT_GT(speed, 0.0f);
    p->pitch.pitchSpeed = -1.0f;
    p->Update(Game_FrameTime);
    EXPECT_EQ(p->pitch.pitchSpeed, -1.0f);
}

TEST_F(PitcherTest, AimSteerFollowsTheButtonsAndTheSwapSetting) {
    PadRecord* pad = Pad::Record(0);
    p->controller = 0;
    PlayerManager::animStep = 1.0f / 60.0f;
    g_ballManager.StrikeZoneSet(Vec3{0.0f, 2.5f, 63.0f}, 1.5f, 2.0f);
    const Vec3 c = g_ballManager.strikeZone.centre;
    struct Case {
        int swap;
        uint16_t held;
        int dx, dy;  // sign of the move
    } cases[] = {
        {0, CPitcher::kRight, 1, 0}, {0, CPitcher::kLeft, -1, 0}, {0, CPitcher::kUp, 0, 1},
        {0, CPitcher::kDown, 0, -1}, {4, CPitcher::kRight, -1, 0}, {4, CPitcher::kLeft, 1, 0},
    };
    for (const Case& k : cases) {
        SetGameSetting(LowMem_Settings(), 9, k.swap);
        p->AimReset();
        pad->buttons = k.held;
        p->AimSteer();
        const Vec3 a = p->AimGet();
        const float step = 0.075f * 30.0f / 60.0f;
        EXPECT_NEAR(a.x - c.x, k.dx * step, 1e-5f) << k.swap << " " << k.held;
        EXPECT_NEAR(a.y - c.y, k.dy * step, 1e-5f) << k.swap << " " << k.held;
    }
    // Held long enough, the aim stops at the limits.
    SetGameSetting(LowMem_Settings(), 9, 0);
    p->AimReset();
    pad->buttons = CPitcher::kRight | CPitcher::kUp;
    for (int i = 0; i < 2000; ++i) {
        p->AimSteer();
    }
    const BallTrack& zone = g_ballManager.strikeZone;
    EXPECT_FLOAT_EQ(p->AimGet().x, c.x + g_ballManager.BodyWindowReach());
    EXPECT_FLOAT_EQ(p->AimGet().y, c.y + 3.0f * (zone.upper.y - c.y));
    PlayerManager::animStep = 0.016f;
}

// The aim moves over the players' frame, the step the player manager was stepped with: a
// second of a held direction carries it as far at the game's 30 frames a second as at 60.
// Its speed grows with its distance from the centre (1.2 x distance + 2.25 feet a second),
// so a second from the centre ends 1.875 (e^1.2 - 1) = 4.35 feet out.
TEST_F(PitcherTest, AimMovesAsFarInASecondAtThirtyAsAtSixtyFramesASecond) {
    PadRecord* pad = Pad::Record(0);
    p->controller = 0;
    SetGameSetting(LowMem_Settings(), 9, 0);
    g_ballManager.StrikeZoneSet(Vec3{0.0f, 2.5f, 63.0f}, 1.5f, 2.0f);
    g_ballManager.BodyWindowsClear();  // the aim may go 5 feet to either side
    const Vec3 c = g_ballManager.strikeZone.centre;
    // The player manager steps no character here (the test's bodies have no animations to
    // play): it only stores its step, as it does every frame.
    const int characters = Kinematics::count;
    Kinematics::count = 0;
    float moved[2] = {};
    const int rates[2] = {30, 60};
    for (int r = 0; r < 2; ++r) {
        p->AimReset();
        pad->buttons = CPitcher::kRight;
        for (int f = 0; f < rates[r]; ++f) {
            PlayerManager::Update(1.0f / static_cast<float>(rates[r]));
            p->AimSteer();
        }
        moved[r] = p->AimGet().x - c.x;
        EXPECT_NEAR(moved[r], 4.35f, 0.2f) << rates[r] << " frames a second";
        EXPECT_FLOAT_EQ(p->AimGet().y, c.y) << rates[r];
    }
    EXPECT_NEAR(moved[0], moved[1], 0.1f);
    Kinematics::count = characters;
    PlayerManager::animStep = 0.016f;
}

TEST_F(PitcherTest, PickoffNeedsARunnerInHisLead) {
    CBaserunner* r = match_test::RunnerPut(Offense(), 4, 1);
    match_test::Place(r, 63.6f, 0.0f);
    r->body->role = 5;
    for (int action : {1, 3, 6, 15}) {
        r->body->runnerTask.actionNumber = action;
        EXPECT_EQ(p->PickoffAllowedBool(1), action == 3 || action == 6 ? 1 : 0) << action;
    }
    Offense()->slots[4].role = ROLE_FIELDER;
    EXPECT_EQ(p->PickoffAllowedBool(1), 0);
}

// A pickoff to second goes only to a fielder who is nearer the bag than the pitcher: with
// the second baseman and the shortstop far off, the pitcher would be the one to take his own
// throw.
TEST_F(PitcherTest, PickoffToSecondNeedsAMiddleInfielderNearerTheBagThanThePitcher) {
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    CBaserunner* r = match_test::RunnerPut(Offense(), 4, 3);
    match_test::Place(r, second.x - 8.0f, second.z + 4.0f);
    r->body->role = 5;
    r->body->runnerTask.actionNumber = 3;  // off the base in his lead
    // The pitcher on the mound, the others at their spots.
    const float spots[9][2] = {{0.0f, 0.0f}, {0.0f, 70.0f}, {70.0f, 10.0f}, {0.0f, 0.0f}, {-70.0f, 10.0f},
                               {0.0f, 0.0f}, {-150.0f, -200.0f}, {0.0f, -300.0f}, {150.0f, -200.0f}};
    for (int k : {0, 1, 2, 4, 6, 7, 8}) match_test::Place(Defense()->slots[k].HumanGet(), spots[k][0], spots[k][1]);
    struct Case {
        float secondBaseman, shortstop;  // their distance from the bag, toward the outfield
        int allowed;
    } cases[] = {{6.0f, 140.0f, 1}, {140.0f, 10.0f, 1}, {140.0f, 140.0f, 0}};
    for (const Case& c : cases) {
        match_test::Place(Defense()->slots[3].HumanGet(), second.x + 20.0f, second.z - c.secondBaseman);
        match_test::Place(Defense()->slots[5].HumanGet(), second.x - 20.0f, second.z - c.shortstop);
        EXPECT_EQ(p->PickoffAllowedBool(2), c.allowed) << c.secondBaseman << " " << c.shortstop;
    }
}

TEST_F(PitcherTest, HumanPickoffButtonsInTheSet) {
    struct Case {
        uint16_t pressed;
        int runnerIndex;
        int code;  // 500: no throw
    } cases[] = {
        {0x20, 1, 509},  // first
        {0x80, 5, 510},  // third
        {0x10, 3, 511},  // second
        {0x20, 3, 500},  // nobody on first: no throw
    };
    BatterIn();
    p->computerControlled = 0;
    p->controller = 0;
    // The second baseman plays near second base, to take a throw there.
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    match_test::Place(Defense()->slots[3].HumanGet(), second.x + 6.0f, second.z + 6.0f);
    for (const Case& c : cases) {
        CBaserunner* r = match_test::RunnerPut(Offense(), 4, c.runnerIndex);
        const int base = (c.runnerIndex + 1) / 2;
        const Vec3& bag = g_basePoints[base];
        match_test::Place(r, bag.x, bag.z);
        r->body->role = 5;
        r->body->runnerTask.actionNumber = 3;  // off the base in his lead
        g_playBall.scorer.throwPlay = 0;
        p->stateCode = 500;
        Task().action.state = 8;
        Pad::Record(0)->pressed = c.pressed;
        p->Update(Game_FrameTime);
        EXPECT_EQ(p->stateCode, c.code) << c.pressed << " " << c.runnerIndex;
        Offense()->slots[4].role = ROLE_FIELDER;
    }
}

TEST_F(PitcherTest, PickoffPutsTheReceiverOnTheBag) {
    struct Case {
        int base, receiver, code;
    } cases[] = {{1, 2, 509}, {3, 4, 510}, {2, -1, 511}};
    EventMan::Subscribe(EVENT_PICKOFF, PickoffSeen, 0, 2);
    // The pitcher stands on the mound; the second baseman plays near second base and
    // covers it.
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    match_test::Place(Defense()->slots[3].HumanGet(), second.x + 6.0f, second.z + 6.0f);
    for (const Case& c : cases) {
        const int receiver = c.receiver >= 0 ? c.receiver : Defense()->ClosestGet(2);
        g_playBall.scorer.throwPlay = 0;
        g_pickoffBase = 0;
        p->PickoffThrow(c.base);
        EXPECT_EQ(g_pickoffBase, c.base);
        const Vec3 target = g_playBall.BaseTargetGet(c.base, 0);
        const Vec3 at = Defense()->slots[receiver].fielder.PosGet();
        EXPECT_NEAR(at.x, target.x, 1e-4f) << c.base;
        EXPECT_NEAR(at.z, target.z, 1e-4f) << c.base;
        EXPECT_EQ(Defense()->slots[receiver].stateCode, 404) << c.base;
        EXPECT_EQ(Defense()->throwerSlot, 0);
        EXPECT_EQ(Defense()->ballHandlerSlot, receiver);
        EXPECT_EQ(g_playBall.scorer.throwPlay, 1);
        EXPECT_EQ(p->stateCode, c.code);
        EXPECT_EQ(p->SlotStateGet(), c.code);
        EXPECT_FLOAT_EQ(Task().throwSpeed, 85.0f);
    }
    EventMan::Unsubscribe(51, PickoffSeen, -1);
}

TEST_F(PitcherTest, PlayOverHandsTheSlotToTheFielder) {
    struct Case {
        const char* what;
        uint32_t flags;
        int throwPlay, holder, holderMove;
        int done;
    } cases[] = {
        {"batted ball", STATE_IN_HIT, 0, -1, 0, 1},
        {"throw play, catcher holds", 0, 1, 1, 0, 1},
        {"throw play, shortstop handles the ball", 0, 1, 5, 114, 1},
        {"throw play, shortstop not yet", 0, 1, 5, 1, 0},
        {"throw play, pitcher holds", 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        p->done = 0;
        p->slot->requestState = REQUEST_SETTLED;
        g_ballManager.flags = c.flags;
        g_playBall.scorer.throwPlay = c.throwPlay;
        Defense()->holderSlot = c.holder;
        Defense()->slots[5].fielder.moveState = c.holderMove;
        p->Update(Game_FrameTime);
        EXPECT_EQ(p->done, c.done) << c.what;
        // Once done, every update asks for the fielder role.
        p->Update(Game_FrameTime);
        EXPECT_EQ(p->slot->requestState == REQUEST_CHANGE_DUE, c.done == 1) << c.what;
    }
}

TEST_F(PitcherTest, StaminaComesFromThePerGameLineAndEachPitchCostsSome) {
    PlayerRecord* rec = LowMem_Player(match_test::PlayerOf(Defense()->side, 0));
    for (int n = 0; n < 4; ++n) {
        rec->PitchSet(n, 0, 90, 50);
    }
    rec->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(0)));
    PlayerStats::SetSelect(2);
    PlayerStats* line = PlayerStats::Get(rec);
    ASSERT_NE(line, nullptr);
    line->PitchingAdd(25, 80 - line->Pitching(25));
    p->StaminaLoad();
    EXPECT_FLOAT_EQ(p->StaminaGet(), 80.0f);
    p->computerControlled = 1;
    p->pitch.pitchSlot = 0;
    p->PathSet();
    EXPECT_LT(p->StaminaGet(), 80.0f);
    EXPECT_EQ(line->Pitching(25), static_cast<int>(p->StaminaGet()));
    // The next pitch set-up reads it back.
    p->pitch.stamina = 0.0f;
    p->PitchPrepare(Defense()->side, 0);
    EXPECT_FLOAT_EQ(p->StaminaGet(), static_cast<float>(line->Pitching(25)));
}

TEST(PitcherDeathTest, InitOutsideSlotZeroStops) {
    match_test::MatchSetUp();
    CBPlayer& s = g_playBall.homeTeam.slots[3];
    EXPECT_EXIT(s.pitcher.Init(3, -1, &g_playBall.homeTeam, &s, s.body), ::testing::ExitedWithCode(1), "");
}

}  // namespace

// A pitcher set up in the slot (a new game or a reliever) clears the scorer's announcement
// marker, so the director books him the batter at the plate as one faced.
TEST_F(PitcherTest, InitClearsTheAnnouncementMarker) {
    CTeam* d = Defense();
    g_playBall.scorer.announcementMarker = 1234;
    p->Init(0, p->rosterPlayer, d, &d->slots[0], p->body);
    EXPECT_EQ(g_playBall.scorer.announcementMarker, -1);
}
