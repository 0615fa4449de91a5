// The match: one static object that owns both teams, the scorer, the umpire crew and the
// message slots. GameInit sets a game up from the settings bytes, Update is the match
// rules' step of every frame, and everyone asks it which team bats and which fields and
// where the bases are to be covered.
//
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "sim/manager.h"
#include "sim/scorer.h"
#include "sim/team.h"
#include "sim/ump.h"

// The bases as the match's base target points number them. The end of the base path is
// home plate again and is treated exactly like it.
enum BaseType { BASE_HOME = 0, BASE_FIRST = 1, BASE_SECOND = 2, BASE_THIRD = 3, BASE_HOME_END = 4 };

class CPlayBall {
public:
    static constexpr int kBaseTypes = 5;

    CPlayBall();
    virtual ~CPlayBall() {}

    void GameInit();
    void Update(float dt);
    void NextPlay();
    void NextPlayScorer();
    CTeam* DefenseGet();
    CTeam* OffenseGet();
    // phase 0 starts a change of sides, phase 1 completes it.
    void SidesSwitch(int phase);

    // variant 1: where a runner stands on the base; variant 0: where a fielder takes a
    // throw there, recomputed first. A type outside 0-4 gets a point at the origin and
    // touches nothing stored.
    const Vec3& BaseTargetGet(int type, int variant);
    float BaseTargetXGet(int type, int variant);
    // The height is kept beside x and z; nothing reads it.
    float BaseTargetYGet(int type, int variant);
    float BaseTargetZGet(int type, int variant);
    // The covering angle of a base type in degrees (0 faces +z), recomputed first.
    float BaseAngleGet(int type);
    void BaseTargetCompute(int type);
    void CoverSideSet(int slot);
    int LineupFirstGet(int batting) const;
    int LineupLastGet(int batting) const;

    // ---- fields ----
    uint64_t frameCount;
    int homeComputer;
    int awayComputer;
    float frameTimeStep;
    float fixedTimeStep;  // when not 0 the frame loop uses it as every frame's step; nothing here sets it
    int freeze;
    float coverSide;
    CTeam awayTeam;
    CTeam homeTeam;
    CScorer scorer;
    CUmp umpires;
    CMessageManager messages;
    int designatedHitter;
    Vec3 runnerPoints[kBaseTypes];
    Vec3 coverPoints[kBaseTypes];
    float coverAngles[kBaseTypes];

private:
    int PlayLiveBool() const;
    Vec3 scratchPoint;
};

extern CPlayBall g_playBall;
