// The batting role of a line-up slot. While its slot is the batter it sets up the stance
// (strike zone, body windows and inside window on the ball manager), decides for the
// computer when to swing and when to bunt, turns a player's button into a swing or bunt,
// judges a taken pitch from the ball manager's crossing marks as a called strike or a
// ball, reacts to a hit batter and to inside pitches, and hands the batter over to the
// runner role when the at-bat ends.
//
// Slot state codes written for the batter task: 0 idle, 201 the ball is in play (run),
// 202 swing, 204 strikeout, 205 walk, 206 hit by pitch, 207 inside pitch high, 208 inside
// pitch low. The task answers 200..209, registered at every new batter.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "sim/human.h"

struct PlayerRecord;

class CBatter : public CHuman {
public:
    // Aim bits handed to the hit and bunt models.
    static constexpr uint16_t kAimUp = 0x1000;
    static constexpr uint16_t kAimDown = 0x4000;
    static constexpr uint16_t kAimSideA = 0x2000;
    static constexpr uint16_t kAimSideB = 0x8000;
    static constexpr uint16_t kAimFly = 0x4;

    CBatter() { inBox = 0; }
    ~CBatter() override {}

    void Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg);
    void BatterUp();
    void StanceSetup();
    void BatterTaskStart();
    void BatterResume();
    void SwingPlaneRefresh();
    void NewPitch();
    int PitchReset();
    void Leave();
    void Update(float dt);

    // The ball manager's flag listener (user word = the batter).
    static void FlagCallback(int64_t user);
    void FlagsChanged();

    // 1 when the batter swings this frame.
    int SwingBool();
    // 1 while the batter is squared to bunt.
    int BuntBool();
    // The computer's swing decision for the current pitch (once per pitch).
    void SwingDecide();
    // The computer batter's chance in 100 that a swing he decided on is meant to connect: his
    // contact, his split against the pitcher's arm and his overall rating, less the pitcher's
    // stuff and rating; a tired pitcher (stamina below 70) and pitches of the same kind seen
    // near this one (memory) raise it; band 1 is a pitch in the zone, 2 one at its edge.
    static float HitChance(const PlayerRecord* me, const PlayerRecord* them, float stamina, int band, int memory);
    // 1 when the computer has chosen aim for this pitch: he chooses it only for a swing
    // that will hit, and a bunt only when he squares to bunt.
    int AimChosen() const { return decided && willSwing && willHit; }
    int BuntAimChosen() const { return buntDecided && buntThreshold <= 4; }

    // ---- fields ----
    int inBox = 0;
    float spare = -1.0f;
    int swung = 0;
    int strikeCounted = 0;
    int ballCounted = 0;
    int atBatOver = 0;
    float swingStart = 0.09f;
    float swingEnd = 0.17f;
    int insideOnPlusX = 0;
    int batterPlayer = -1;  // the league player record that bats
    int decided = 0;
    int willSwing = 0;
    int willHit = 0;
    int memoryScore = 0;  // what the last swing decision remembered of the at-bat (10 a pitch), for the tests
    uint16_t aimBits = 0;
    float swingLead = 0.18f;
    Vec3 target{};
    int oppositeField = 0;
    int forcedSwing = 0;  // the computer swings whatever the roll; cleared with each pitch, nothing sets it
    int outOfTheWay = 0;
    int forcedStrike = 0;
    int stanceFlag = 0;
    int bunting = 0;
    int strikeoutBooked = 1;
    int buntDecided = 0;
    int buntSpare = 100;  // set with the bunt threshold; nothing reads it
    int buntThreshold = 100;
    int pitchout = 0;  // a pitchout was thrown to this batter (at most one each)
    uint16_t buntAimBits = 0;

private:
    void ListenerRegister();
    void SwingPlaneSet();
    void StrikeCount(int checkInBox);
    void StrikeoutBook();
    void OutOfTheWayUpdate();
    int SwingTimeCheck();
    int AfterSwingBlocks();
};

// The computer-decision class of the batter; the computer's swing and bunt choices live in
// CBatter.
class CBatterAI : public CHumanAI {
public:
    ~CBatterAI() override {}
};
