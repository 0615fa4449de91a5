#include "sim/play_ball.h"

#include "core/game_flow.h"
#include "core/league_data.h"
#include "sim/field_spots.h"

CPlayBall g_playBall;

namespace {

// The side that fielded in the half-inning just ended (1: the away team); meaningful
// from SidesSwitch (0) to SidesSwitch (1).
int s_awayFieldedLast = 0;

int Setting(int index) { return GetGameSetting(LowMem_Settings(), index); }

}  // namespace

CPlayBall::CPlayBall()
    : frameCount(0),
      homeComputer(1),
      awayComputer(1),
      frameTimeStep(0.0f),
      fixedTimeStep(0.0f),
      freeze(0),
      coverSide(1.0f),
      scorer(),
      designatedHitter(0),
      scratchPoint{0.0f, 0.0f, 0.0f} {
    // The field tables live in another file; filling them again here does not depend on
    // which static object is built first.
    FieldPoints::StaticInit();
    for (int type = 0; type < kBaseTypes; ++type) {
        runnerPoints[type] = g_baserunnerPositions[type];
        coverPoints[type] = g_basePoints[type];
        coverAngles[type] = 0.0f;
    }
}

void CPlayBall::GameInit() {
    freeze = 0;
    // The roster code reads the designated-hitter rule from the same settings byte.
    designatedHitter = Setting(22) != 0 ? 1 : 0;
    TeamTable_Use(TeamTableId::kGameTeams);

    homeComputer = 1;
    awayComputer = 1;
    int homeController = 0;
    int awayController = 0;
    const int gameType = Setting(1);
    if (Setting(45) != 0 && (gameType == 0 || gameType == 1)) {
        // The controller set-up of the overlay decides later who plays which side; until
        // then the computer plays both, and each side carries the number of the
        // controller that byte 48 ties to the other club.
        homeController = Setting(48) == Setting(2) ? 1 : 0;
        awayController = Setting(48) == Setting(3) ? 1 : 0;
    } else {
        const int first = Setting(40);
        const int second = Setting(41);
        if (first == 0) {
            awayComputer = 0;
            awayController = 0;
        }
        if (second == 0) {
            awayComputer = 0;
            awayController = 1;
        }
        if (first == 1) {
            homeComputer = 0;
            homeController = 0;
        }
        if (second == 1) {
            homeComputer = 0;
            homeController = 1;
        }
        // A computer-run team carries the number of the controller that plays the other.
        if (!awayComputer && homeComputer) {
            homeController = awayController;
        } else if (awayComputer && !homeComputer) {
            awayController = homeController;
        }
    }

    homeTeam.Init(homeController, 1, designatedHitter, homeComputer);
    awayTeam.Init(awayController, 0, designatedHitter, awayComputer);
    scorer.Init();
    umpires.Init();
}

void CPlayBall::Update(float dt) {
    frameCount += 1;
    frameTimeStep = dt;
    // The fielding team moves before the scorer judges the frame, the batting team after.
    DefenseGet()->Update(dt);
    scorer.Update();
    OffenseGet()->Update(dt);
    umpires.Update(dt);
}

void CPlayBall::NextPlay() {
    if (!freeze) {
        DefenseGet()->PitchReset();
    }
    scorer.NextPlaySetup();
}

void CPlayBall::NextPlayScorer() { scorer.NextPlaySetup(); }

CTeam* CPlayBall::DefenseGet() { return awayTeam.fielding ? &awayTeam : &homeTeam; }

CTeam* CPlayBall::OffenseGet() { return homeTeam.fielding ? &awayTeam : &homeTeam; }

void CPlayBall::SidesSwitch(int phase) {
    if (phase == 0) {
        s_awayFieldedLast = awayTeam.fielding ? 1 : 0;
        freeze = 1;
        return;
    }
    if (phase != 1 || !freeze) {
        return;
    }
    CTeam& wasBatting = s_awayFieldedLast ? homeTeam : awayTeam;
    CTeam& wasFielding = s_awayFieldedLast ? awayTeam : homeTeam;
    wasBatting.FieldingToggle();
    wasBatting.SideChange();
    if (scorer.halfInning != 0) {
        wasFielding.FieldingToggle();
    }
    wasFielding.SideChange();
    wasFielding.HalfInningStart();
    wasBatting.HalfInningStart();
    freeze = 0;
    scorer.halfInningEnded = 0;
}

int CPlayBall::PlayLiveBool() const { return g_gameFlowMan.playState != 10 && scorer.playPhase == 3 ? 1 : 0; }

void CPlayBall::BaseTargetCompute(int type) {
    if (type < 0 || type >= kBaseTypes) {
        return;
    }
    float x = 0.0f;
    float z = 0.0f;
    float angle = 0.0f;
    switch (type) {
        case BASE_HOME:
        case BASE_HOME_END:
            x = 0.201f;
            z = 60.604f;
            angle = -142.0f;
            break;
        case BASE_FIRST: {
            CTeam* offense = OffenseGet();
            bool hold;
            bool backToFirst = false;
            if (PlayLiveBool()) {
                hold = scorer.throwPlay != 0;
                if (!hold) {
                    const CBaserunner* r = offense->BasePathPlayerGet(2, 0);
                    backToFirst = r && r->runningBack;
                }
            } else {
                hold = offense->BasePathBool(1, 2) != 0;
            }
            if (hold) {
                // The first baseman holds the runner on the side of his glove.
                if (DefenseGet()->slots[2].FielderGet()->ThrowArmBool()) {
                    x = 62.382f;
                    z = 1.551f;
                    angle = -85.531f;
                } else {
                    x = 60.923f;
                    z = 1.313f;
                    angle = -152.461f;
                }
            } else if (backToFirst) {
                x = 63.632f;
                z = 1.071f;
                angle = -135.0f;
            } else {
                x = 62.546f;
                z = -0.211f;
                angle = -135.0f;
            }
            break;
        }
        case BASE_SECOND:
            x = coverSide > 0.0f ? 1.233f : -1.233f;
            z = -63.909f;
            angle = coverSide > 0.0f ? -45.0f : 45.0f;
            break;
        case BASE_THIRD:
            x = -64.269f;
            z = -0.228f;
            angle = 90.0f;
            break;
        default:
            break;
    }
    coverPoints[type] = Vec3{x, 0.0f, z};
    coverAngles[type] = angle;
}

const Vec3& CPlayBall::BaseTargetGet(int type, int variant) {
    if (type < 0 || type >= kBaseTypes) {
        // A base type outside 0-4 is refused: no table is read or written past its end.
        scratchPoint = Vec3{0.0f, 0.0f, 0.0f};
        return scratchPoint;
    }
    if (variant == 1) {
        return runnerPoints[type];
    }
    BaseTargetCompute(type);
    return coverPoints[type];
}

float CPlayBall::BaseTargetXGet(int type, int variant) { return BaseTargetGet(type, variant).x; }

float CPlayBall::BaseTargetYGet(int type, int variant) {
    if (type < 0 || type >= kBaseTypes) {
        return 0.0f;
    }
    return variant == 1 ? runnerPoints[type].y : coverPoints[type].y;
}

float CPlayBall::BaseTargetZGet(int type, int variant) { return BaseTargetGet(type, variant).z; }

float CPlayBall::BaseAngleGet(int type) {
    if (type < 0 || type >= kBaseTypes) {
        return 0.0f;
    }
    BaseTargetCompute(type);
    return coverAngles[type];
}

void CPlayBall::CoverSideSet(int slot) {
    CTeam* defense = DefenseGet();
    if (slot < 0 || slot >= CTeam::kSlots) {
        return;
    }
    coverSide = defense->slots[slot].FielderGet()->PosGet().x;
}

int CPlayBall::LineupFirstGet(int batting) const { return batting && !freeze && designatedHitter ? 1 : 0; }

int CPlayBall::LineupLastGet(int batting) const { return batting && designatedHitter ? 9 : 8; }
