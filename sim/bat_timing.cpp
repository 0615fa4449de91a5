/*
 * Turns the matchup, count, guesses, power swing and pitcher stamina into one number, cursorScale,
 * and steers the aim cursor from the pad. MatchupCompute has to run before WindowCompute, which
 * adds its result. A guess goes from NONE to MADE in FrameStep and to RIGHT or WRONG in the two
 * judge methods, which then recompute the window; the new-pitch event clears guesses and lock.
 * Streaks are found by comparing a batter's counters with totals remembered at the previous
 * StreakUpdate. Live match state comes through a replaceable view, while settings, rosters and
 * statistics are read straight from league data.
 */
#include "sim/bat_timing.h"
#include "core/game_events.h"

#include <cmath>
#include <initializer_list>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "director/director.h"
#include "models/player_manager.h"
#include "osd/osd_graphics.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/team.h"

namespace {

// Game settings bytes read here.
constexpr int kSettingGameType = 1;
constexpr int kSettingNight = 6;
constexpr int kSettingSwapLeftRight = 9;
constexpr int kSettingDifficulty0 = 11;  // side 0; side 1 is the next byte
constexpr int kSettingCursor0 = 37;      // side 0; side 1 is the next byte
constexpr int kSettingVibration0 = 42;   // side 0; side 1 is the next byte
constexpr int kGameTypeNoStreaks = 5;

// Statistics counters.
constexpr int kBatAtBats = 1;
constexpr int kBatHits = 11;
constexpr int kBatStreak = 44;
constexpr int kBatHitGames = 45;
constexpr int kPitchStamina = 25;

int Setting(int index) { return GetGameSetting(LowMem_Settings(), index); }

// A straight line through (x0, y0) and (x1, y1), not clamped.
float Line(float x, float x0, float y0, float x1, float y1) { return y0 + (x - x0) * (y1 - y0) / (x1 - x0); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Sets a counter by adding the difference: to store 3 over a current 5 it adds -2.
int CounterSet(PlayerStats* s, int id, int value) { return s->BattingAdd(id, value - s->Batting(id)); }

BatMatchView g_matchView;
// Shared by every BatTiming instance. ViewSet turns null into the default view, so callers use the
// pointer without a test.
BatMatchView* g_view = &g_matchView;

}  // namespace

// ---- The match's own answers ----------------------------------------------------------
// The teams, the scorer, the director's phase and batter queries, the pause and the pitcher
// and batter objects are reached only from here.

int BatMatchView::SideHumanBool(int side) {
    // Any side other than 1 reads the away word, so a caller that may hold a side outside 0..1 has
    // to check the range first.
    const int computer = side == 1 ? g_playBall.homeComputer : g_playBall.awayComputer;
    return computer == 0 ? 1 : 0;
}
int BatMatchView::PausedBool() { return OSDGraphics::pauseWord == 1 ? 1 : 0; }
int BatMatchView::DirectorPhaseGet() { return g_director.state; }
PadRecord* BatMatchView::PadGet(int side) {
    // Without this check a side such as -1 would fall through to the away team's controller.
    if (side < 0 || side > 1) return nullptr;
    return Pad::Record((side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam).controller);
}
void BatMatchView::PadRumble(int side) {
    // The range test comes first because the side is also an offset into the settings: side 2
    // would read the byte after the two vibration options.
    if (side < 0 || side > 1 || !SideHumanBool(side) || Setting(kSettingVibration0 + side) == 0) {
        return;
    }
    Pad::Vibrate(side, 1, 32, 5);
}
int BatMatchView::BallsGet() { return g_playBall.scorer.balls; }
int BatMatchView::StrikesGet() { return g_playBall.scorer.strikes; }
int BatMatchView::BatterIdGet() {
    CTeam* batting = g_playBall.OffenseGet();
    return batting ? batting->batterPlayerId : -1;
}
namespace {
// Null when no team is fielding, so each query built on this tests the pointer and gives its own
// fallback.
CPitcher* FieldingPitcherObject() {
    CTeam* fielding = g_playBall.DefenseGet();
    return fielding ? fielding->PitcherGet() : nullptr;
}
CBatter* BattingBatterObject() {
    CTeam* batting = g_playBall.OffenseGet();
    return batting ? batting->CurrentBatterGet() : nullptr;
}
}  // namespace

// On 0 the output is left untouched, so the caller needs its own default.
int BatMatchView::PitcherStaminaGet(float* stamina) {
    CPitcher* pitcher = FieldingPitcherObject();
    if (!pitcher) return 0;
    *stamina = pitcher->pitch.stamina;
    return 1;
}
int BatMatchView::PitchSlotGet() {
    CPitcher* pitcher = FieldingPitcherObject();
    // Guessed slots run from 0 to 3, so -1 matches none of them and a guess judged without a
    // pitcher comes out wrong.
    return pitcher ? pitcher->pitch.pitchSlot : -1;
}
Vec3 BatMatchView::PitchAimGet() {
    CPitcher* pitcher = FieldingPitcherObject();
    // With no pitcher the aim is the middle of the match's strike zone, a point inside the zone
    // rather than a zero vector.
    return pitcher ? pitcher->pitch.AimGet() : g_ballManager.strikeZone.centre;
}
int BatMatchView::PitchAwayBool() {
    CPitcher* pitcher = FieldingPitcherObject();
    return pitcher ? pitcher->pitch.pitchAway : 0;
}
int BatMatchView::BatterAimGet(int bunt, uint16_t* bits) {
    CBatter* batter = BattingBatterObject();
    // Swing and bunt aims have separate bits and separate chosen tests, so a chosen swing aim does
    // not answer for a bunt. The output is written only on success.
    if (!batter || !(bunt ? batter->BuntAimChosen() : batter->AimChosen())) return 0;
    *bits = bunt ? batter->buntAimBits : batter->aimBits;
    return 1;
}
int BatMatchView::OppositeFieldBool() {
    CBatter* batter = BattingBatterObject();
    return batter ? batter->oppositeField : 0;
}

BatMatchView* BatTiming::View() { return g_view; }
// The pointer is kept and not owned: an installed view has to outlive its use, or be replaced by
// passing null before it is destroyed.
void BatTiming::ViewSet(BatMatchView* view) { g_view = view ? view : &g_matchView; }

// ---- League data helpers ----------------------------------------------------------------

int GameTeamPitcherId(int side) {
    TeamRecord* team = LowMem_GameTeam(side);
    return team ? team->roster.PlayerAt(0) : -1;
}

PlayerStats* GameLineOf(int playerId) { return PlayerStats::GetSet(LowMem_Player(playerId), 2); }
PlayerStats* SeasonLineOf(int playerId) { return PlayerStats::GetSet(LowMem_Player(playerId), 1); }

// ---- Set-up ------------------------------------------------------------------------------

void BatTiming::Init() {
    cursorMargin = 0.25f;
    cursorWidth = 0.25f;
    cursorHeight = 0.73f;
    maxSpeedFactor = 1.2f;
    spare = 0.25f;
    cursorPos = Vec3{0, 0, 0};
    cursorScale = 1.0f;
    matchup = 0.0f;
    modeFactor = 1.0f;
    hot = 0;
    // -1 marks the start of a game: the next StreakUpdate copies the season streaks instead of
    // judging an at-bat.
    streakBatter = -1;
    rememberedHits = 0;
    rememberedAtBats = 0;
    manager = nullptr;
    // The aim is a fraction of the strike zone from its lower corner, so 0.5 is the middle.
    aimX = 0.5f;
    aimY = 0.5f;
    battingSide = 0;
    guessInput = 0;
    powerSwing = 0;
    cursorLock = 0;
    locationGuess = GUESS_NONE;
    pitchGuess = GUESS_NONE;
    locationBits = 0;
    guessedSlot = 0;
    granularity = 0;
    // The handler gets this raw address back as its user word, so the object has to stay where it
    // is while the subscription lasts.
    EventMan::Subscribe(EVENT_NEW_PITCH, NewPitchHandler, reinterpret_cast<uint64_t>(this), 2);
}

void BatTiming::Setup(CBallManager* managerArg, int side) {
    // Init nulls the manager and sets a width of 0.25, so it has to come before the assignments
    // below.
    Init();
    manager = managerArg;
    cursorMargin = 0.25f;
    cursorHeight = 0.73f;
    cursorWidth = 1.17f;
    BattingTeamSet(side);
}

void BatTiming::BattingTeamSet(int side) {
    // The view may answer with another side than the one given, so later code reads battingSide
    // and not the argument.
    battingSide = View()->BattingSideGet(side);
    MatchupCompute();
    WindowCompute();
    StreakUpdate(0);
}

int BatTiming::NewPitchHandler(int, const void*, uint64_t user) {
    reinterpret_cast<BatTiming*>(user)->NewPitch();
    return 0;
}

// Resets what belongs to a single pitch. The power swing and the matchup carry over. The lock has
// to be cleared before WindowCompute, which would otherwise return at once with a scale of 1.
void BatTiming::NewPitch() {
    aimX = 0.5f;
    aimY = 0.5f;
    locationGuess = GUESS_NONE;
    pitchGuess = GUESS_NONE;
    cursorLock = 0;
    if (manager) {
        cursorPos = manager->strikeZone.centre;
    }
    WindowCompute();
}

int BatTiming::CursorOptionBool() const {
    // The side is an offset into the settings, so a value outside 0..1 would read some other
    // option.
    if (battingSide < 0 || battingSide > 1) return 0;
    return View()->SideHumanBool(battingSide) && Setting(kSettingCursor0 + battingSide) != 0 ? 1 : 0;
}

int BatTiming::DifficultyGet() const { return Setting(kSettingDifficulty0 + (battingSide == 1 ? 1 : 0)); }

PlayerRecord* BatTiming::FieldingPitcher() const { return LowMem_Player(GameTeamPitcherId(1 - battingSide)); }

// ---- The hitting window ------------------------------------------------------------------

void BatTiming::WindowCompute() {
    // A locked cursor has a fixed size; modeFactor and granularity keep their earlier values.
    if (cursorLock) {
        cursorScale = 1.0f;
        return;
    }
    static constexpr float kBase[3] = {1.45f, 1.375f, 1.125f};
    int difficulty = DifficultyGet();
    // An unknown difficulty takes the smallest base and keeps the table index in range.
    if (difficulty < 0 || difficulty > 2) difficulty = 2;
    float base = matchup + kBase[difficulty];

    BatMatchView* view = View();
    const int balls = view->BallsGet();
    const int strikes = view->StrikesGet();
    // True for the counts 2-0, 3-0 and 3-1. The bonus is added before the factors, so a power
    // swing shrinks it too.
    if ((balls > 1 && strikes == 0) || (balls == 3 && strikes == 1)) {
        base += 0.05f;
    }

    modeFactor = powerSwing ? 0.75f : 1.0f;
    // The two guesses multiply: both right gives 1.333 * 1.333, about 1.78, and both wrong 0.75 *
    // 0.75 = 0.5625. NONE and MADE change nothing.
    for (int state : {locationGuess, pitchGuess}) {
        if (state == GUESS_RIGHT) modeFactor *= kGuessRight;
        if (state == GUESS_WRONG) modeFactor *= kGuessWrong;
    }

    const int pitcherId = GameTeamPitcherId(1 - battingSide);
    if (PlayerRecord* pitcher = LowMem_Player(pitcherId)) {
        PlayerStats* line = GameLineOf(pitcherId);
        // A pitcher without a game line counts as having no stamina left, which gives the batter
        // the full 1.1 factor below.
        const float e = line ? static_cast<float>(line->Pitching(kPitchStamina)) : 0.0f;
        // Granularity is how finely a location must be guessed: 0 means eight directions, 1 four
        // and 2 just left or right. A pitcher whose position is not 0 gets the easiest guess; for
        // others a low overall rating or low stamina makes it one step coarser. Stamina of exactly
        // 30 already counts as low.
        if (pitcher->Position() != 0) {
            granularity = 2;
        } else if (pitcher->Overall() < 90) {
            granularity = e > 30.0f ? 1 : 2;
        } else {
            granularity = e > 30.0f ? 0 : 1;
        }
        // Tiredness widens the window by up to a tenth: stamina 100 gives 1.0, 50 gives 1.05 and 0
        // gives 1.1.
        modeFactor *= 1.1f - 0.1f * e / 100.0f;
    }

    cursorScale = base * modeFactor;
    // Keeps the window from vanishing. Difficulty 2 with matchup -0.85, a power swing and two
    // wrong guesses gives 0.275 * 0.75 * 0.75 * 0.75, about 0.116, which is raised to 0.15625.
    if (cursorScale < kScaleMin) cursorScale = kScaleMin;
}

void BatTiming::MatchupCompute() {
    // Cleared first, so the early return for a missing batter or pitcher leaves a neutral matchup
    // and no hot flag from the previous batter.
    matchup = 0.0f;
    hot = 0;
    const int batterId = View()->BatterIdGet();
    PlayerRecord* batter = LowMem_Player(batterId);
    PlayerRecord* pitcher = FieldingPitcher();
    if (!batter || !pitcher) {
        return;
    }
    uint8_t* br = batter->Ratings();
    uint8_t* pr = pitcher->Ratings();
    // The rating calls are adders; adding 0 reads the value.
    auto a = [&](int id) { return static_cast<float>(PlayerRecord::RatingGroupAAdd(br, id, 0)); };
    auto b = [&](int id) { return static_cast<float>(PlayerRecord::RatingGroupBAdd(br, id, 0)); };
    auto d = [&](int id) { return static_cast<float>(PlayerRecord::RatingGroupDAdd(pr, id, 0)); };
    // A rating of 50 adds nothing and 100 adds 0.125. In the three terms with two signs, the same
    // rating helps in one condition and hurts by as much in the other.
    auto split = [](float r) { return Line(r, 0.0f, -0.125f, 100.0f, 0.125f); };
    // A pitcher value of 70 is neutral and 100 costs the batter 0.125. The line runs on past its
    // end points, so 0 gives about +0.29.
    auto against = [](float r) { return Line(r, 40.0f, 0.125f, 100.0f, -0.125f); };

    PlayerStats* pitcherLine = GameLineOf(GameTeamPitcherId(1 - battingSide));
    const float stamina = pitcherLine ? static_cast<float>(pitcherLine->Pitching(kPitchStamina)) : 0.0f;

    // This term can only cost the batter for ratings up to 100: 100 gives 0, 70 gives -0.15 and 40
    // gives -0.3.
    float sum = Line(a(0), 40.0f, -0.3f, 100.0f, 0.0f);
    sum += Setting(kSettingNight) == 0 ? -split(b(2)) : split(b(2));
    sum += battingSide == 1 ? -split(b(4)) : split(b(4));
    sum += pitcher->Attr(PlayerRecord::kThrows) == 1 ? -split(b(7)) : split(b(7));
    sum += Line(a(3), 40.0f, -0.125f, 100.0f, 0.125f);
    sum += against(d(1));
    sum += against(stamina);
    sum += against(d(2));
    PlayerStats* batterLine = GameLineOf(batterId);
    // The streak bonus goes in before the clamp, so a batter already at the upper limit gains no
    // size from it but is still flagged hot.
    if (batterLine && batterLine->Batting(kBatStreak) >= 3) {
        sum += 0.2f;
        hot = 1;
    }
    matchup = Clamp(sum, -0.85f, 0.75f);
}

// ---- Streaks -----------------------------------------------------------------------------

void BatTiming::StreakUpdate(int endOfGame) {
    const int gameType = Setting(kSettingGameType);
    // Each call first settles the at-bat of the batter remembered by the call before, and then
    // remembers the current one.
    if (streakBatter == -1) {
        StreakStart(gameType);
    } else {
        StreakJudge(gameType);
    }
    // The last at-bat has been judged by now, so the season receives the final streaks.
    if (endOfGame) {
        if (gameType != kGameTypeNoStreaks) StreakSeasonClose();
        return;
    }
    // The totals are taken after judging; taken earlier, they would equal the current ones and no
    // hit or out would show.
    streakBatter = View()->BatterIdGet();
    PlayerStats* line = GameLineOf(streakBatter);
    rememberedHits = line ? line->Batting(kBatHits) : 0;
    rememberedAtBats = line ? line->Batting(kBatAtBats) : 0;
}

// Calls fn for every roster player of both game teams.
template <class Fn>
static void ForEachGamePlayer(Fn fn) {
    for (int side = 0; side < 2; ++side) {
        TeamRecord* team = LowMem_GameTeam(side);
        if (!team) continue;
        for (int place = 0; place < Roster::kMajorPlaces; ++place) {
            // An empty place gives a negative id and is skipped.
            const int id = team->roster.PlayerAt(place);
            if (id >= 0) fn(id);
        }
    }
}

void BatTiming::StreakStart(int gameType) {
    if (gameType == kGameTypeNoStreaks) return;
    ForEachGamePlayer([](int id) {
        PlayerStats* line = GameLineOf(id);
        PlayerStats* season = SeasonLineOf(id);
        // When both links lead to the same record there is nothing to copy.
        if (line && season && line != season) CounterSet(line, kBatStreak, season->Batting(kBatStreak));
    });
}

void BatTiming::StreakJudge(int gameType) {
    PlayerStats* line = GameLineOf(streakBatter);
    if (!line) return;
    const int hits = line->Batting(kBatHits);
    const int hit = hits != rememberedHits;
    // A plate appearance that raises neither hits nor at-bats, such as a walk, is neither a hit
    // nor an out and leaves the streak alone.
    const int out = !hit && line->Batting(kBatAtBats) != rememberedAtBats;
    if (gameType == kGameTypeNoStreaks) {
        // This game type judges the current game alone: 3 hits in 5 at-bats gives 4, while 3 in 9
        // is below .400 and gives 0.
        CounterSet(line, kBatStreak, hits >= 3 && line->BattingRatio(0) >= 0.4f ? 4 : 0);
        return;
    }
    // Indexed by the current streak. A hit takes 2 straight to 4, and 3 is reached by an out from
    // 4, so a batter at 4 survives one out (4 to 3) and loses the streak on the second (3 to 0).
    static constexpr int kAfterHit[5] = {1, 2, 4, 4, 4};
    static constexpr int kAfterOut[5] = {0, 0, 0, 0, 3};
    const int s = line->Batting(kBatStreak);
    if (s < 0 || s > 4) return;  // 5 or more stays
    if (hit) {
        CounterSet(line, kBatStreak, kAfterHit[s]);
    } else if (out) {
        CounterSet(line, kBatStreak, kAfterOut[s]);
    }
}

void BatTiming::StreakSeasonClose() {
    ForEachGamePlayer([](int id) {
        PlayerStats* line = GameLineOf(id);
        PlayerStats* season = SeasonLineOf(id);
        if (!line || !season || line == season) return;
        CounterSet(season, kBatStreak, line->Batting(kBatStreak));
        // Counts games in a row with a hit. This covers the whole roster, so a player who never
        // batted goes back to 0 as well.
        if (line->Batting(kBatHits) > 0) {
            season->BattingAdd(kBatHitGames, 1);
        } else {
            CounterSet(season, kBatHitGames, 0);
        }
    });
}

// ---- Guesses -----------------------------------------------------------------------------

void BatTiming::PitchGuessJudge() {
    BatMatchView* view = View();
    // In phase 7 the guess is left waiting. Since a judged guess is no longer MADE, calling this
    // again changes nothing.
    if (view->DirectorPhaseGet() == 7 || pitchGuess != GUESS_MADE) return;
    pitchGuess = guessedSlot == view->PitchSlotGet() ? GUESS_RIGHT : GUESS_WRONG;
    WindowCompute();
}

namespace {

// Sector of a direction angle (degrees, 0..360) at a guess granularity.
int AngleSector(float angle, int granularity) {
    // Sectors are centred on their directions, starting at right and turning towards up. The
    // half-sector shift and the remainder join both ends: 348.7 + 22.5 = 371.2, over 45 gives 8,
    // and 8 % 8 is sector 0.
    if (granularity == 0) return static_cast<int>(std::floor((angle + 22.5f) / 45.0f)) % 8;
    if (granularity == 1) return static_cast<int>(std::floor((angle + 45.0f) / 90.0f)) % 4;
    return angle >= 90.0f && angle < 270.0f ? 1 : 0;
}

// Sector the guessed bits name; -1 when they name none.
int BitsSector(int bits, int granularity) {
    // The bits are 1 up, 2 right, 4 down and 8 left. The tables list them in AngleSector's order,
    // so an index here can be compared with its result; here 3 is up-right and 12 down-left.
    static constexpr int kEight[8] = {2, 3, 1, 9, 8, 12, 4, 6};
    static constexpr int kFour[4] = {2, 1, 8, 4};
    static constexpr int kTwo[2] = {2, 8};
    const int* table = granularity == 0 ? kEight : (granularity == 1 ? kFour : kTwo);
    const int n = granularity == 0 ? 8 : (granularity == 1 ? 4 : 2);
    for (int i = 0; i < n; ++i) {
        if (table[i] == bits) return i;
    }
    // No angle gives -1, so a combination such as up with down is judged wrong unless the pitch is
    // near the centre.
    return -1;
}

}  // namespace

void BatTiming::LocationGuessJudge() {
    if (!CursorOptionBool() || locationGuess != GUESS_MADE || !manager) return;
    BatMatchView* view = View();
    const Vec3 a = view->PitchAimGet();
    const BallTrack& zone = manager->strikeZone;
    // A pitch more than 0.25 outside the zone is not judged: the guess stays MADE, which neither
    // widens nor narrows the window.
    if (a.x < zone.lower.x - 0.25f || a.x > zone.upper.x + 0.25f || a.y < zone.lower.y - 0.25f ||
        a.y > zone.upper.y + 0.25f) {
        return;
    }
    const float dx = a.x - zone.centre.x;
    const float dy = a.y - zone.centre.y;
    // So close to the centre the pitch has no clear direction, so any guess is right.
    if (std::fabs(dx) < 0.125f && std::fabs(dy) < 0.125f) {
        locationGuess = GUESS_RIGHT;
    } else {
        float angle;
        // A zero dx cannot be divided by. Otherwise atan gives -90 to 90, so the left half adds
        // 180 and the lower right 360: (-0.5, 0.5) gives -45 + 180 = 135, and (0.5, -0.5) gives
        // 315.
        if (dx == 0.0f) {
            angle = dy >= 0.0f ? 90.0f : 270.0f;
        } else {
            angle = std::atan(dy / dx) * 57.29578f;
            if (dx < 0.0f) angle += 180.0f;
            if (dx > 0.0f && dy < 0.0f) angle += 360.0f;
        }
        const int g = granularity < 0 || granularity > 2 ? 2 : granularity;
        locationGuess = BitsSector(locationBits, g) == AngleSector(angle, g) ? GUESS_RIGHT : GUESS_WRONG;
    }
    // Placed after the judging so that it overrides the result, and before WindowCompute so that
    // neither guess affects the size.
    if (view->PitchAwayBool()) {
        locationGuess = GUESS_NONE;
        pitchGuess = GUESS_NONE;
    }
    WindowCompute();
    // The lock is set nowhere else, so the pitch guess has to be judged before the location guess
    // for a fully right guess to lock.
    if (BothGuessesRightBool()) {
        cursorLock = 1;
        cursorPos = a;
    }
}

// ---- Per-frame input ---------------------------------------------------------------------

void BatTiming::PowerSwingPost() {
    int word = powerSwing;
    EventMan::Post(EVENT_POWER_SWING, &word, 0);
}

uint16_t BatTiming::HumanAimBits() const {
    PadRecord* pad = View()->PadGet(battingSide);
    if (!pad) return 0;
    uint16_t bits = pad->buttons & (kPadUp | kPadRight | kPadDown | kPadLeft);
    // Of two opposite directions one is kept: up wins over down, and left over right.
    if (bits & kPadUp) bits &= static_cast<uint16_t>(~kPadDown);
    if (bits & kPadLeft) bits &= static_cast<uint16_t>(~kPadRight);
    return bits;
}

void BatTiming::FrameStep(float) {
    BatMatchView* view = View();
    if (view->PausedBool()) return;
    // The cursor moves 2.25 feet a second over the players' frame: the step the player
    // manager stored when it stepped this frame, before the ball manager.
    const float step = PlayerManager::animStep * 1.0f * 30.0f * 0.075f;
    const int phase = view->DirectorPhaseGet();
    PadRecord* pad = view->PadGet(battingSide);
    const uint16_t held = pad ? pad->buttons : 0;
    const uint16_t pressed = pad ? pad->pressed : 0;
    const int human = battingSide >= 0 && battingSide <= 1 && view->SideHumanBool(battingSide);

    // While L2 is held the directions and face buttons enter guesses, and the cursor stands still.
    guessInput = (phase == 7 || phase == 8) && (held & kPadL2) && human && CursorOptionBool() ? 1 : 0;

    if (!human) {
        // The computer does not use the power swing, so one left on is turned off. The event is
        // posted on the change, not on each frame.
        if (powerSwing) {
            powerSwing = 0;
            PowerSwingPost();
        }
        return;
    }
    if (!manager) return;
    const BallTrack& zone = manager->strikeZone;
    if (cursorLock) {
        cursorPos = zone.centre;
    }

    if (!guessInput && !cursorLock) {
        if (phase < 7 || phase > 9) return;
        uint16_t toward = kPadRight, away = kPadLeft;
        if (Setting(kSettingSwapLeftRight) == 4) {
            toward = kPadLeft;
            away = kPadRight;
        }
        // Opposite directions held together cancel out.
        if (held & kPadUp) cursorPos.y += step;
        if (held & kPadDown) cursorPos.y -= step;
        if (held & toward) cursorPos.x += step;
        if (held & away) cursorPos.x -= step;
        cursorPos.z = zone.centre.z;
        // Clamped before the aim is derived, which keeps the aim within 0..1. In a zone from -0.75
        // to 0.75, a cursor at 0.75 gives (0.75 + 0.75) / 1.5 = 1.
        cursorPos.x = Clamp(cursorPos.x, zone.lower.x, zone.upper.x);
        cursorPos.y = Clamp(cursorPos.y, zone.lower.y, zone.upper.y);
        // An unset window has no size; the aim then keeps its value.
        const float w = zone.upper.x - zone.lower.x;
        const float h = zone.upper.y - zone.lower.y;
        if (w > 0.0f) aimX = (cursorPos.x - zone.lower.x) / w;
        if (h > 0.0f) aimY = (cursorPos.y - zone.lower.y) / h;
        // Uses the newly pressed buttons, so holding Square toggles once. The window is recomputed
        // at once because the power swing scales it by 0.75.
        if (!(held & kPadR2) && (pressed & kPadSquare)) {
            powerSwing = powerSwing ? 0 : 1;
            PowerSwingPost();
            WindowCompute();
        }
        return;
    }

    if (phase != 7 && phase != 8) return;
    // The first direction seen is final for the pitch. With nothing held the state stays NONE, so
    // the next frame tries again.
    if (locationGuess == GUESS_NONE) {
        int bits = 0;
        // At this granularity just left and right name a sector, so up and down are not taken into
        // the guess.
        if (granularity != 2) {
            if (held & kPadUp) bits |= 1;
            if (held & kPadDown) bits |= 4;
        }
        if (held & kPadRight) bits |= 2;
        if (held & kPadLeft) bits |= 8;
        locationBits = bits;
        if (bits) locationGuess = GUESS_MADE;
    }
    if (pitchGuess == GUESS_NONE) {
        // Later tests overwrite earlier ones, so with several buttons held Circle wins, then
        // Triangle, Square and Cross.
        int slot = -1;
        if (held & kPadCross) slot = 0;
        if (held & kPadSquare) slot = 1;
        if (held & kPadTriangle) slot = 2;
        if (held & kPadCircle) slot = 3;
        if (slot >= 0) {
            guessedSlot = slot;
            pitchGuess = GUESS_MADE;
            view->PadRumble(battingSide);
        }
    }
}
