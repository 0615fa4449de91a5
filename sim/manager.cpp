#include "sim/manager.h"

#include "sim/field_spots.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

Vec3 CDugout::defaultPoints[2] = {{-32.5f, 0.0f, 63.0f}, {32.5f, 0.0f, 63.0f}};

void CManager::Init(int awayArg, CTeam* teamArg) {
    home = awayArg ? 0 : 1;
    away = awayArg;
    team = teamArg;
    scorer = &g_playBall.scorer;
    // The team's coach is set up after its manager; the other team is the match's other.
    opposingTeam = teamArg == &g_playBall.homeTeam ? &g_playBall.awayTeam : &g_playBall.homeTeam;
    teamAgain = teamArg;
}

void CManager::Update() {
    if (home) {
        // nothing for the home side
    } else {
        // nothing for the away side
    }
}

void CManager::Alignment(int noReturn) {
    CTeam* offense = opposingTeam;
    if (scorer->outs >= 3 || scorer->throwPlay) {
        return;
    }
    if (offense->BasePathBool(6, 0) && team->slots[1].role == ROLE_FIELDER) {
        return;  // a runner coming home while the catcher slot is not catching
    }
    const int walk = scorer->walkInProgress;
    const int depth = scorer->outs < 2 && !scorer->groundRuleDoubleAward && (offense->BasePathBool(1, 2) || walk) ? 1 : 0;
    FieldSpots::InfieldDepthSet(team->side, depth);

    const bool onSecond = offense->BasePathBool(3, 4) != 0;
    const bool hold = walk ? (!onSecond && !offense->BasePathBool(2, 0)) : (offense->BasePathBool(1, 2) && !onSecond);
    if (hold) {
        const Vec3 point = g_playBall.BaseTargetGet(1, 0);
        FieldSpots::HoldSet(team->side, &point, g_playBall.BaseAngleGet(1));
    } else {
        FieldSpots::HoldSet(team->side, nullptr, -45.0f);
    }
    FieldSpots::Build(team->side);

    if (noReturn == 0) {
        g_playBall.DefenseGet()->RunToDefault();
    }
}

void CManager::AlignAndReturn() {
    Alignment(0);
    team->FacingsApply();
    team->RunToDefault();
}
