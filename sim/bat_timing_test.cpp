/*
 * Drives a BatTiming that lives inside a real ball manager, with league data, settings and events
 * also real and the match replaced by a fake view. The fixture builds one batter for side 0 and
 * one pitcher for side 1, with settings chosen so that most terms are neutral. A test then changes
 * a rating, counter, setting or view field, runs one step of the model and checks its public
 * fields. The view and the event table are global, so TearDown has to reset both before the
 * fixture goes away.
 */
#include "sim/bat_timing.h"
#include "core/game_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "models/player_manager.h"
#include "sim/ball_manager.h"

namespace {

// Answers from plain fields that a test may change between two calls, so phases, counts and pad
// states need no running match.
class FakeView : public BatMatchView {
public:
    // The mask keeps the index inside the two-entry array whatever side is asked for.
    int SideHumanBool(int side) override { return human[side & 1]; }
    int PausedBool() override { return paused; }
    int DirectorPhaseGet() override { return phase; }
    // Both sides share one pad, so a test does not need to know which side the model asks for.
    PadRecord* PadGet(int) override { return &pad; }
    void PadRumble(int) override { ++rumbles; }
    int BallsGet() override { return balls; }
    int StrikesGet() override { return strikes; }
    int BatterIdGet() override { return batterId; }
    int PitcherStaminaGet(float* s) override {
        *s = 100.0f;
        return 1;
    }
    int PitchSlotGet() override { return slot; }
    Vec3 PitchAimGet() override { return aim; }
    int PitchAwayBool() override { return away; }
    int BatterAimGet(int, uint16_t* out) override {
        *out = 0;
        return 1;
    }
    int OppositeFieldBool() override { return 0; }
    int BattingSideGet(int side) override { return pinnedSide < 0 ? side : pinnedSide; }

    int pinnedSide = -1;  // the contest's entrant's pad
    // Side 0 is a person and side 1 the computer, which matches the fixture's batting side 0.
    int human[2] = {1, 0};
    int paused = 0;
    // In phase 7 steering and guess input both work, but a pitch guess is not judged yet; tests
    // that judge one move to phase 8.
    int phase = 7;
    PadRecord pad{};
    int rumbles = 0;
    int balls = 0, strikes = 0;
    int batterId = -1;
    int slot = 0;
    Vec3 aim{0, 2.5f, 63};
    int away = 0;
};

// Global because the event handler is a plain function. SetUp empties it, so counts start at 0 in
// each test.
std::vector<int> g_power;
int PowerSeen(int, const void* payload, uint64_t) {
    g_power.push_back(*static_cast<const int*>(payload));
    return 0;
}

constexpr int kBatter = 200;
constexpr int kPitcher = 100;
const Vec3 kCentre{0, 2.5f, 63};

class BatTimingTest : public ::testing::Test {
protected:
    // The order matters: the event table is set up before anything subscribes, the view is
    // installed before Setup asks it for the side and the batter, and Setup comes last because it
    // computes matchup and window from the data placed above it.
    void SetUp() override {
        LowMem_ColdStart();
        EventMan::Init();
        EventMan::Subscribe(EVENT_POWER_SWING, PowerSeen, 0, 2);
        g_power.clear();
        BatTiming::ViewSet(&view);
        for (int side = 0; side < 2; ++side) LowMem_GameTeam(side)->roster.Clear();
        // Batting side 0: the batter leads off for side 0, the pitcher is side 1's place 0.
        PlayerOnGameTeam(0, kBatter, 0);
        PlayerOnGameTeam(1, kPitcher, 0);
        Ratings(kBatter, 70, 50);
        Ratings(kPitcher, 70, 50);
        // Stamina 100 makes the tiredness factor exactly 1, so window sizes can be checked without
        // it.
        PitcherSet(95, 0, 100);
        SetGameSetting(LowMem_Settings(), 37, 1);  // cursor option, side 0
        SetGameSetting(LowMem_Settings(), 6, 1);   // night game
        SetGameSetting(LowMem_Settings(), 1, 0);   // a league game: streaks kept
        bm.Init();
        // Gives a zone from -0.75 to 0.75 across and from 1.5 to 3.5 in height, the limits the
        // steering and guess tests count on.
        bm.StrikeZoneSet(kCentre, 1.5f, 2.0f);
        // Points into the ball manager, so the model tested is the one whose manager pointer and
        // strike zone belong together.
        bt = &bm.batTiming;
        view.batterId = kBatter;
        bt->Setup(&bm, 0);
    }
    void TearDown() override {
        // The view is a member of this fixture, so the global pointer has to leave it before it is
        // destroyed.
        BatTiming::ViewSet(nullptr);
        EventMan::Init();  // the cursor's new-pitch listener points into this fixture
    }

    static void PlayerOnGameTeam(int side, int id, int place) {
        ASSERT_EQ(LowMem_GameTeam(side)->roster.Insert(0, id, place), 1);
        PlayerRecord* p = LowMem_Player(id);
        p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(side * 25 + place)));
        PlayerStats::Clear(GameLineOf(id));
        PlayerStats::Clear(SeasonLineOf(id));
    }
    // Group A and D at one value, group B (percentages) at another: a neutral matchup.
    static void Ratings(int id, int ad, int b) {
        uint8_t* r = LowMem_Player(id)->Ratings();
        // Byte 0 is the contact rating, whose neutral value is 100, while the other group A term
        // is neutral at 70. A request for 70 therefore puts 100 in byte 0.
        for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(ad == 70 && i == 0 ? 100 : ad);
        // A split rating of 50 gives zero with either sign, so day or night, side and throwing
        // hand do not matter until a test changes one of these bytes.
        for (int i = 4; i < 10; ++i) r[i] = static_cast<uint8_t>(b);
        for (int i = 16; i < 22; ++i) r[i] = static_cast<uint8_t>(ad);
    }
    static void PitcherSet(int overall, int position, int stamina) {
        PlayerRecord* p = LowMem_Player(kPitcher);
        p->AttrSet(PlayerRecord::kOverall, overall);
        p->AttrSet(PlayerRecord::kPosition, position);
        PlayerStats* line = GameLineOf(kPitcher);
        // The counter can only be added to, so the difference from its present value is added.
        line->PitchingAdd(25, stamina - line->Pitching(25));
    }

    FakeView view;
    CBallManager bm;
    BatTiming* bt = nullptr;
};

// ---- Cursor scale ------------------------------------------------------------------------

TEST_F(BatTimingTest, CursorScaleTable) {
    struct Case {
        int difficulty;
        float matchup;
        int balls, strikes, power, loc, pitch, stamina;
        float scale;
    };
    // Each row changes few inputs so that one factor shows. In the second row a 3-0 count gives
    // 1.45 + 0.05 = 1.5, and stamina 0 multiplies that by 1.1 to give 1.65. The 2-1 and 1-0 rows
    // show counts that earn no bonus.
    const Case cases[] = {
        {0, 0, 3, 0, 0, 0, 0, 100, 1.5f},
        {0, 0, 3, 0, 0, 0, 0, 0, 1.65f},
        {0, 0, 2, 0, 0, 0, 0, 100, 1.5f},
        {0, 0, 3, 1, 0, 0, 0, 100, 1.5f},
        {0, 0, 2, 1, 0, 0, 0, 100, 1.45f},
        {0, 0, 1, 0, 0, 0, 0, 100, 1.45f},
        {1, 0, 0, 0, 0, 0, 0, 100, 1.375f},
        {2, 0, 0, 0, 1, 0, 0, 100, 1.125f * 0.75f},
        {0, 0, 0, 0, 0, 2, 0, 100, 1.45f * 1.333f},
        {0, 0, 0, 0, 0, 2, 2, 100, 1.45f * 1.333f * 1.333f},
        {0, 0, 0, 0, 0, 3, 3, 100, 1.45f * 0.75f * 0.75f},
        {0, 0, 0, 0, 0, 1, 1, 100, 1.45f},  // guesses made but not judged count nothing
        {0, 0.5f, 0, 0, 0, 0, 0, 100, 1.95f},
        {2, -0.85f, 0, 0, 1, 3, 3, 100, 0.15625f},  // held at the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.balls << "-" << c.strikes << " "
                                        << c.stamina << " " << c.scale);
        SetGameSetting(LowMem_Settings(), 11, c.difficulty);
        view.balls = c.balls;
        view.strikes = c.strikes;
        PitcherSet(95, 0, c.stamina);
        // Written directly, without MatchupCompute, so the window is tested apart from the
        // ratings.
        bt->matchup = c.matchup;
        bt->powerSwing = c.power;
        bt->locationGuess = c.loc;
        bt->pitchGuess = c.pitch;
        bt->WindowCompute();
        EXPECT_NEAR(bt->cursorScale, c.scale, 1e-4f);
    }
    bt->cursorLock = 1;
    // A value the model would not leave here by itself, so reading 1.0 afterwards proves that the
    // locked path wrote it.
    bt->cursorScale = 3.0f;
    bt->WindowCompute();
    EXPECT_FLOAT_EQ(bt->cursorScale, 1.0f);
}

TEST_F(BatTimingTest, SideOneReadsItsOwnDifficulty) {
    SetGameSetting(LowMem_Settings(), 11, 0);
    // The two sides get different difficulties: reading the wrong byte would give 1.45 instead of
    // 1.125.
    SetGameSetting(LowMem_Settings(), 12, 2);
    GameLineOf(kBatter)->PitchingAdd(25, 100);  // side 0's place 0 is fresh: no stamina term
    // With side 1 batting, the fielding pitcher is whoever holds side 0's place 0, here the
    // fixture's batter.
    bt->battingSide = 1;
    bt->matchup = 0;
    bt->WindowCompute();
    EXPECT_FLOAT_EQ(bt->cursorScale, 1.125f);
}

// The home-run contest times every swing by its entrant's own controller: whichever side
// the model is given, his pad's difficulty sets the window.
TEST_F(BatTimingTest, APinnedSideIsTakenWhateverSideIsGiven) {
    SetGameSetting(LowMem_Settings(), 11, 0);
    SetGameSetting(LowMem_Settings(), 12, 2);
    view.human[1] = 1;
    bt->BattingTeamSet(1);
    // The window for side 1 without pinning is the reference that both pinned calls have to
    // reproduce.
    const float sideOne = bt->cursorScale;
    view.pinnedSide = 1;
    for (int given : {0, 1}) {
        bt->BattingTeamSet(given);
        EXPECT_EQ(bt->battingSide, 1) << given;
        EXPECT_FLOAT_EQ(bt->cursorScale, sideOne) << given;
    }
    view.pinnedSide = -1;
    // Without the pin the given side counts again, so the equal results above came from the view
    // and not from a side left over in the model.
    bt->BattingTeamSet(0);
    EXPECT_EQ(bt->battingSide, 0);
}

TEST_F(BatTimingTest, GuessGranularityFromThePitcher) {
    struct Case {
        int overall, position, stamina, granularity;
    };
    // The rows sit on both edges of the rules: stamina 31 is still fresh and 30 is not, and
    // overall 90 belongs to the finer group while 89 does not. The last row shows that a position
    // other than 0 outweighs a high rating and full stamina.
    const Case cases[] = {
        {95, 0, 31, 0}, {95, 0, 30, 1}, {89, 0, 31, 1}, {89, 0, 30, 2}, {90, 0, 100, 0}, {99, 5, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overall << " " << c.position << " " << c.stamina);
        PitcherSet(c.overall, c.position, c.stamina);
        bt->WindowCompute();
        EXPECT_EQ(bt->granularity, c.granularity);
    }
}

// ---- Matchup -----------------------------------------------------------------------------

TEST_F(BatTimingTest, MatchupTerms) {
    // The stamina term is neutral at 70; the fixture's 100 would take 0.125 off the matchup.
    PitcherSet(95, 0, 70);
    bt->MatchupCompute();
    EXPECT_NEAR(bt->matchup, 0.0f, 1e-5f);  // every term at its neutral point
    EXPECT_EQ(bt->hot, 0);

    struct Case {
        int who;  // 0 batter, 1 pitcher
        int offset;
        int value;
        float matchup;
    };
    // Offsets are raw rating bytes: group A starts at byte 0, group B at 4 and group D at 16. With
    // all other terms at zero, the expected matchup is the changed term alone.
    const Case cases[] = {
        {0, 0, 40, -0.3f},      // contact: A0
        {0, 4 + 1, 100, 0.125f},  // B2 at night
        {0, 4 + 2, 100, 0.125f},  // B4 for batting side 0
        {0, 4 + 3, 0, 0.125f},    // B7 reads 100 - byte 7... (odd id is the complement)
        {0, 3, 100, 0.125f},      // A3
        {1, 17, 100, -0.125f},    // pitcher D1
        {1, 18, 40, 0.125f},      // pitcher D2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.who << " " << c.offset);
        uint8_t* r = LowMem_Player(c.who == 0 ? kBatter : kPitcher)->Ratings();
        const uint8_t keep = r[c.offset];
        r[c.offset] = static_cast<uint8_t>(c.value);
        bt->MatchupCompute();
        EXPECT_NEAR(bt->matchup, c.matchup, 1e-4f);
        // Put back so that the next case again starts from a zero sum.
        r[c.offset] = keep;
    }
}

TEST_F(BatTimingTest, MatchupSignsAndLimits) {
    PitcherSet(95, 0, 70);
    uint8_t* br = LowMem_Player(kBatter)->Ratings();
    br[4 + 1] = 100;  // B2 = 100
    SetGameSetting(LowMem_Settings(), 6, 0);  // a day game turns the term around
    bt->MatchupCompute();
    EXPECT_NEAR(bt->matchup, -0.125f, 1e-4f);
    br[4 + 1] = 50;
    // The home side batting turns the B4 term around.
    br[4 + 2] = 100;
    // Turning the side around also moves the fielding pitcher to side 0's place 0, so the pitcher
    // is put there; otherwise the batter's own record would be read as the pitcher's.
    bt->battingSide = 1;
    LowMem_GameTeam(0)->roster.RemoveAt(0, 0);
    LowMem_GameTeam(0)->roster.Insert(0, kPitcher, 0);
    bt->MatchupCompute();
    EXPECT_NEAR(bt->matchup, -0.125f, 1e-4f);
    // Side and roster go back to the fixture's layout before the limits are tested. The day
    // setting stays, but it cannot change which limit is reached.
    bt->battingSide = 0;
    LowMem_GameTeam(0)->roster.RemoveAt(0, 0);
    LowMem_GameTeam(0)->roster.Insert(0, kBatter, 0);
    br[4 + 2] = 50;
    // A weak batter against a great, fresh pitcher: held at -0.85.
    Ratings(kBatter, 0, 0);
    Ratings(kPitcher, 100, 50);
    PitcherSet(95, 0, 100);
    // Contact gives -0.5, the other group A term about -0.29 and the three pitcher terms -0.375.
    // That is about -1.17 before the split terms, which cannot bring it back above -0.85.
    bt->MatchupCompute();
    EXPECT_FLOAT_EQ(bt->matchup, -0.85f);
    // A hot batter: + 0.2 and the hot flag; the sum is held at 0.75.
    Ratings(kBatter, 100, 100);
    Ratings(kPitcher, 0, 50);
    PitcherSet(95, 0, 0);
    GameLineOf(kBatter)->BattingAdd(44, 3);
    bt->MatchupCompute();
    EXPECT_FLOAT_EQ(bt->matchup, 0.75f);
    // The pitcher terms alone add 0.875 here, so the sum passes 0.75 even without the streak. The
    // flag is therefore what proves that the streak of 3 was seen.
    EXPECT_EQ(bt->hot, 1);
}

TEST_F(BatTimingTest, MatchupWithoutABatterIsNeutral) {
    view.batterId = -1;
    bt->MatchupCompute();
    EXPECT_FLOAT_EQ(bt->matchup, 0.0f);
}

// ---- Guesses -----------------------------------------------------------------------------

TEST_F(BatTimingTest, LocationGuessSectors) {
    struct Case {
        int granularity;
        float dx, dy;
        int bits;
        int state;
    };
    // All offsets lie inside the zone plus its margin, so every row is judged. States 2 and 3 are
    // right and wrong.
    const Case cases[] = {
        {0, 0.1f, 0.1f, 8, 2},      // near the centre: any guess is right
        {0, 0.5f, 0.0f, 2, 2},      // right
        {0, 0.5f, 0.0f, 8, 3},
        {0, 0.5f, 0.5f, 3, 2},      // up-right (45 degrees)
        {0, -0.5f, 0.5f, 9, 2},     // up-left
        {0, -0.5f, -0.5f, 12, 2},   // down-left
        {0, 0.5f, -0.5f, 6, 2},     // down-right (315)
        {0, 0.0f, 0.8f, 1, 2},      // straight up: 90
        {0, 0.0f, -0.8f, 4, 2},     // straight down: 270
        {0, 0.5f, -0.1f, 2, 2},     // 348.7 degrees is sector 0
        {0, 0.5f, 0.5f, 5, 3},      // a combination that names no sector
        {1, 0.5f, 0.4f, 2, 2},      // 38.7 degrees: right
        {1, 0.4f, 0.5f, 1, 2},      // 51.3 degrees: up
        {1, -0.5f, -0.1f, 8, 2},
        {1, 0.1f, -0.8f, 4, 2},
        {2, -0.5f, 0.8f, 8, 2},
        {2, 0.2f, -0.8f, 2, 2},
        {2, 0.2f, -0.8f, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.granularity << " (" << c.dx << ", " << c.dy << ") " << c.bits);
        view.aim = Vec3{kCentre.x + c.dx, kCentre.y + c.dy, kCentre.z};
        // Set again for each case because judging ends in WindowCompute, which derives the
        // granularity from the pitcher and would leave 0 here.
        bt->granularity = c.granularity;
        bt->locationGuess = BatTiming::GUESS_MADE;
        bt->locationBits = c.bits;
        bt->LocationGuessJudge();
        EXPECT_EQ(bt->locationGuess, c.state);
    }
}

TEST_F(BatTimingTest, LocationGuessLeftAloneFarOutside) {
    // The zone ends at 0.75 and the margin at 1.0, so 1.05 is just too far out to be judged.
    view.aim = Vec3{0.75f + 0.3f, 2.5f, 63};
    bt->locationGuess = BatTiming::GUESS_MADE;
    bt->locationBits = 2;
    bt->LocationGuessJudge();
    EXPECT_EQ(bt->locationGuess, BatTiming::GUESS_MADE);
    // Walk pitches and pitchouts clear both guesses.
    view.aim = Vec3{0.5f, 2.5f, 63};
    view.away = 1;
    // Both guesses would be right for this pitch, so finding them at NONE shows that the
    // walk-pitch word overrides a good result.
    bt->pitchGuess = BatTiming::GUESS_RIGHT;
    bt->LocationGuessJudge();
    EXPECT_EQ(bt->locationGuess, BatTiming::GUESS_NONE);
    EXPECT_EQ(bt->pitchGuess, BatTiming::GUESS_NONE);
}

TEST_F(BatTimingTest, BothGuessesRightLockTheCursor) {
    // In phase 7 the pitch guess would stay unjudged and the lock could not follow.
    view.phase = 8;
    view.slot = 2;
    view.aim = Vec3{0.6f, 2.5f, 63};
    bt->pitchGuess = BatTiming::GUESS_MADE;
    bt->guessedSlot = 2;
    bt->locationGuess = BatTiming::GUESS_MADE;
    bt->locationBits = 2;
    // Judged first on purpose: the location judge is what tests both guesses and sets the lock.
    bt->PitchGuessJudge();
    EXPECT_EQ(bt->pitchGuess, BatTiming::GUESS_RIGHT);
    bt->LocationGuessJudge();
    EXPECT_EQ(bt->cursorLock, 1);
    EXPECT_FLOAT_EQ(bt->cursorPos.x, 0.6f);
    // From now on the window is 1.0 whatever changes.
    bt->WindowCompute();
    EXPECT_FLOAT_EQ(bt->cursorScale, 1.0f);
    // A new pitch clears the guesses and the lock and centres the cursor.
    bt->aimX = 0.9f;
    // Posted as an event instead of calling NewPitch, so the subscription made in Init is tested
    // too.
    EventMan::Post(EVENT_NEW_PITCH, nullptr, 0, 0);
    EXPECT_EQ(bt->cursorLock, 0);
    EXPECT_EQ(bt->pitchGuess, 0);
    EXPECT_EQ(bt->locationGuess, 0);
    EXPECT_FLOAT_EQ(bt->aimX, 0.5f);
    EXPECT_FLOAT_EQ(bt->cursorPos.x, 0.0f);
}

TEST_F(BatTimingTest, PitchGuessWaitsForThePitch) {
    bt->pitchGuess = BatTiming::GUESS_MADE;
    bt->guessedSlot = 1;
    view.slot = 3;
    view.phase = 7;
    bt->PitchGuessJudge();
    EXPECT_EQ(bt->pitchGuess, BatTiming::GUESS_MADE);
    // The same guess is now judged: slot 1 against the pitcher's slot 3 is wrong.
    view.phase = 8;
    bt->PitchGuessJudge();
    EXPECT_EQ(bt->pitchGuess, BatTiming::GUESS_WRONG);
}

// ---- Per-frame input ---------------------------------------------------------------------

TEST_F(BatTimingTest, CursorSteersInsideTheWindow) {
    // The cursor's speed comes from this stored step and not from the argument of FrameStep, so it
    // has to be set here.
    PlayerManager::animStep = 0.016f;
    // 2.25 feet a second over 0.016 seconds moves the cursor 0.036 feet a frame.
    const float step = 0.016f * 2.25f;
    bt->cursorPos = kCentre;
    view.pad.buttons = kPadUp | kPadRight;
    bt->FrameStep(0.016f);
    EXPECT_NEAR(bt->cursorPos.x, step, 1e-6f);
    EXPECT_NEAR(bt->cursorPos.y, 2.5f + step, 1e-6f);
    // The zone is 1.5 wide, so one step moves the aim by 0.036 / 1.5 = 0.024, from 0.5 to 0.524.
    EXPECT_NEAR(bt->aimX, 0.5f + step / 1.5f, 1e-5f);
    // Held long enough, the cursor stops at the window's corner; aim stays within 0..1.
    for (int i = 0; i < 200; ++i) bt->FrameStep(0.016f);
    EXPECT_FLOAT_EQ(bt->cursorPos.x, 0.75f);
    EXPECT_FLOAT_EQ(bt->cursorPos.y, 3.5f);
    EXPECT_FLOAT_EQ(bt->aimX, 1.0f);
    EXPECT_FLOAT_EQ(bt->aimY, 1.0f);
    // Settings byte 9 = 4 swaps left and right.
    SetGameSetting(LowMem_Settings(), 9, 4);
    view.pad.buttons = kPadRight;
    bt->FrameStep(0.016f);
    // Right now moves the cursor left, from 0.75 to 0.714. The two checks that follow expect this
    // same place, because neither frame may move it.
    EXPECT_NEAR(bt->cursorPos.x, 0.75f - step, 1e-6f);
    // Outside phases 7 to 9 nothing moves.
    view.phase = 10;
    bt->FrameStep(0.016f);
    EXPECT_NEAR(bt->cursorPos.x, 0.75f - step, 1e-6f);
    // Paused: nothing at all.
    view.phase = 8;
    view.paused = 1;
    bt->FrameStep(0.016f);
    EXPECT_NEAR(bt->cursorPos.x, 0.75f - step, 1e-6f);
}

TEST_F(BatTimingTest, PowerSwingToggles) {
    // Stays set for the whole test, so the later frames would toggle again if R2 or the computer
    // side did not prevent it.
    view.pad.pressed = kPadSquare;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->powerSwing, 1);
    ASSERT_EQ(g_power.size(), 1u);
    EXPECT_EQ(g_power[0], 1);
    // The factor is the power swing's alone, since there are no guesses and stamina 100
    // contributes 1.
    EXPECT_FLOAT_EQ(bt->modeFactor, 0.75f);
    // Not while R2 is held.
    view.pad.buttons = kPadR2;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->powerSwing, 1);
    // A computer side turns it off.
    view.human[0] = 0;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->powerSwing, 0);
    // Two events in all: the frame with R2 held posted nothing.
    ASSERT_EQ(g_power.size(), 2u);
    EXPECT_EQ(g_power[1], 0);
}

TEST_F(BatTimingTest, GuessesFromTheController) {
    view.pad.buttons = kPadL2 | kPadUp | kPadLeft | kPadCross | kPadCircle;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->guessInput, 1);
    EXPECT_EQ(bt->locationGuess, BatTiming::GUESS_MADE);
    // Up is 1 and left is 8, so the stored guess is 9.
    EXPECT_EQ(bt->locationBits, 9);
    EXPECT_EQ(bt->pitchGuess, BatTiming::GUESS_MADE);
    EXPECT_EQ(bt->guessedSlot, 3);  // circle is listed last
    // The vibration answers the pitch guess; the location guess made in the same frame adds none.
    EXPECT_EQ(view.rumbles, 1);
    // Made guesses stay.
    view.pad.buttons = kPadL2 | kPadDown | kPadSquare;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->locationBits, 9);
    EXPECT_EQ(bt->guessedSlot, 3);
    EXPECT_EQ(view.rumbles, 1);
    // With granularity 2, up and down enter no guess.
    bt->locationGuess = 0;
    bt->granularity = 2;
    view.pad.buttons = kPadL2 | kPadUp;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->locationGuess, 0);
    // No guess input without the cursor option, or in phase 9.
    SetGameSetting(LowMem_Settings(), 37, 0);
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->guessInput, 0);
    SetGameSetting(LowMem_Settings(), 37, 1);
    view.phase = 9;
    bt->FrameStep(0.016f);
    EXPECT_EQ(bt->guessInput, 0);
}

// ---- Streaks -----------------------------------------------------------------------------

TEST_F(BatTimingTest, StreakTable) {
    struct Case {
        int s, hit, out, next;
    };
    // Each row gives the streak before, whether a hit or an out follows, and the streak after.
    // Rows with neither stand for a plate appearance that changes no counter, and the last two
    // show that 5 and above do not move.
    const Case cases[] = {
        {0, 1, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 0, 2}, {1, 0, 1, 0}, {1, 0, 0, 1},
        {2, 1, 0, 4}, {2, 0, 1, 0}, {2, 0, 0, 2}, {3, 1, 0, 4}, {3, 0, 1, 0}, {3, 0, 0, 3},
        {4, 1, 0, 4}, {4, 0, 1, 3}, {4, 0, 0, 4}, {5, 1, 0, 5}, {6, 0, 1, 6},
    };
    PlayerStats* line = GameLineOf(kBatter);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << " " << c.hit << c.out);
        line->BattingAdd(44, c.s - line->Batting(44));
        // No counter judged here has changed since the last snapshot, so this call leaves the
        // streak as set and takes fresh totals for the comparison.
        bt->StreakUpdate(0);  // watch this at-bat
        if (c.hit) {
            // A hit raises at-bats as well. The model has to test for the hit first, or it would
            // take this for an out.
            line->BattingAdd(1, 1);
            line->BattingAdd(11, 1);
        }
        if (c.out) line->BattingAdd(1, 1);
        bt->StreakUpdate(0);
        EXPECT_EQ(line->Batting(44), c.next);
    }
}

TEST_F(BatTimingTest, StreakStartAndEndOfGame) {
    // The first call of the game copies the season streaks.
    SeasonLineOf(kBatter)->BattingAdd(44, 4);
    SeasonLineOf(kPitcher)->BattingAdd(44, 2);
    // The fixture's own model made its first call during SetUp, before these season streaks
    // existed, so a new one is needed to see the copy.
    BatTiming fresh;
    fresh.Init();
    fresh.manager = &bm;
    fresh.StreakUpdate(0);
    EXPECT_EQ(GameLineOf(kBatter)->Batting(44), 4);
    // The pitcher is not the current batter, so this shows that the copy covers the roster and not
    // just the player at bat.
    EXPECT_EQ(GameLineOf(kPitcher)->Batting(44), 2);
    EXPECT_EQ(fresh.streakBatter, kBatter);
    // Two outs: 4 -> 3 -> 0.
    GameLineOf(kBatter)->BattingAdd(1, 1);
    fresh.StreakUpdate(0);
    EXPECT_EQ(GameLineOf(kBatter)->Batting(44), 3);
    GameLineOf(kBatter)->BattingAdd(1, 1);
    fresh.StreakUpdate(0);
    EXPECT_EQ(GameLineOf(kBatter)->Batting(44), 0);
    // The end of the game carries the streaks into the season and counts games with a hit.
    GameLineOf(kBatter)->BattingAdd(11, 1);
    GameLineOf(kBatter)->BattingAdd(1, 1);
    SeasonLineOf(kBatter)->BattingAdd(45, 6);
    // The pitcher has no hit in this game, so his run of 6 games has to drop to 0 while the
    // batter's goes to 7.
    SeasonLineOf(kPitcher)->BattingAdd(45, 6);
    fresh.StreakUpdate(1);
    EXPECT_EQ(SeasonLineOf(kBatter)->Batting(44), 1);
    EXPECT_EQ(SeasonLineOf(kBatter)->Batting(45), 7);
    EXPECT_EQ(SeasonLineOf(kPitcher)->Batting(45), 0);
}

TEST_F(BatTimingTest, GameTypeFiveKeepsNoStreaks) {
    SetGameSetting(LowMem_Settings(), 1, 5);
    SeasonLineOf(kBatter)->BattingAdd(44, 4);
    BatTiming fresh;
    fresh.Init();
    fresh.StreakUpdate(0);
    // The season's 4 is not copied for this game type.
    EXPECT_EQ(GameLineOf(kBatter)->Batting(44), 0);
    // Three hits in five at-bats (.600): 4; otherwise 0.
    PlayerStats* line = GameLineOf(kBatter);
    line->BattingAdd(11, 3);
    line->BattingAdd(1, 5);
    fresh.StreakUpdate(0);
    EXPECT_EQ(line->Batting(44), 4);
    // Four more at-bats make 3 hits in 9, or .333. That is below the .400 limit, so the 4 goes
    // back to 0 although the batter still has three hits.
    line->BattingAdd(1, 4);
    fresh.StreakUpdate(0);
    EXPECT_EQ(line->Batting(44), 0);
}

}  // namespace
