#include "sim/manager_ai.h"

namespace {

ManagerAIWorld* g_world = nullptr;

constexpr PitchersOfRecord kEmptyRecord = {-1, -1, -1, -1, -1, -1, -1};
PitchersOfRecord g_records[2] = {kEmptyRecord, kEmptyRecord};

ManagerAIWorld* W() {
    if (g_world == nullptr) {
        g_world = ManagerAIWorld_Program();
    }
    return g_world;
}

int Runs(int side) { return W()->RunsGet(side); }

// Best of a roster group by score, strictly greater than the best so far (which starts at
// 0): ties go to the earlier player and a score of 0 is never chosen.
template <typename Score>
int BestOfGroup(int side, int group, Score score) {
    ManagerAIWorld* w = W();
    int best = -1;
    int bestScore = 0;
    const int n = w->RosterCountGet(side, group);
    for (int place = 0; place < n; ++place) {
        const int id = w->RosterPlayerGet(side, group, place);
        if (id < 0) {
            continue;
        }
        int s = 0;
        if (!score(id, &s)) {
            continue;
        }
        if (s > bestScore) {
            bestScore = s;
            best = id;
        }
    }
    return best;
}

}  // namespace

void CManagerAI::WorldSet(ManagerAIWorld* worldArg) { g_world = worldArg; }
ManagerAIWorld* CManagerAI::WorldGet() { return W(); }

void CManagerAI::RecordsClear() {
    g_records[0] = kEmptyRecord;
    g_records[1] = kEmptyRecord;
}

PitchersOfRecord* CManagerAI::RecordGet(int side) {
    return side == 0 || side == 1 ? &g_records[side] : nullptr;
}

int CManagerAI::SidePitcherGet(int side) { return W()->RosterPlayerGet(side, 0, 0); }

// The club byte a side is compared with in user-club mode. Kept as the match object's
// control set-up pairs them (home with byte 2, away with byte 3), although the settings
// table names byte 2 the away club; see UserManagedBool.
int CManagerAI::UserClubByteGet(int side) { return side == 1 ? 2 : 3; }

int CManagerAI::UserManagedBool(int fielding) {
    ManagerAIWorld* w = W();
    const int side = fielding ? w->DefenseSideGet() : w->OffenseSideGet();
    const int gameType = w->SettingGet(1);
    if ((gameType == 0 || gameType == 1) && w->SettingGet(45) != 0) {
        const int club = w->SettingGet(UserClubByteGet(side));
        return club == w->SettingGet(47) || club == w->SettingGet(48) ? 1 : 0;
    }
    return w->CpuBool(side) == 0 ? 1 : 0;
}

float CManagerAI::DamageScoreGet(int pitcher) {
    ManagerAIWorld* w = W();
    float x = static_cast<float>(8 * w->PitchingGet(pitcher, PIT_RUNS) + 4 * w->PitchingGet(pitcher, PIT_HITS) +
                                 3 * w->PitchingGet(pitcher, PIT_WALKS));
    if (w->PitcherRoleGet(pitcher) != 0) {
        // A reliever's allowance is the square of the score.
        x = static_cast<float>(static_cast<double>(x) * static_cast<double>(x));
    }
    return x;
}

int CManagerAI::PitchingChangeBool() {
    ManagerAIWorld* w = W();
    if (w->PitchingChangeRequestBool()) {
        return 1;
    }
    if (UserManagedBool(1)) {
        return 0;
    }
    const int p = SidePitcherGet(w->DefenseSideGet());
    if (p < 0) {
        return 0;
    }
    if (w->PositionGet(p) != 0) {
        return 1;  // no pitcher holds the pitcher's place, as after a pinch hitter batted
    }
    if (w->PitcherStaminaGet() < DamageScoreGet(p)) {
        return 1;
    }
    return ReliefNeededGet() != -1 ? 1 : 0;
}

int CManagerAI::ReliefNeededGet() {
    ManagerAIWorld* w = W();
    const int fielding = w->DefenseSideGet();
    const int batting = w->OffenseSideGet();
    const int p = SidePitcherGet(fielding);
    if (p < 0) {
        return -1;
    }
    const int batter = w->CurrentBatterGet();
    const int key = batter >= 0 ? w->BatHandGet(batter) : -1;
    const int inning = w->InningGet();
    const int b = Runs(batting);
    const int f = Runs(fielding);
    const int r = w->PitchingGet(p, PIT_RUNS);
    const int role1 = BullpenBestGet(fielding, key, 1) != -1;
    const int role2 = BullpenBestGet(fielding, key, 2) != -1;
    auto closing = [&]() { return role2 ? 2 : (role1 ? 1 : -1); };
    if (w->PitchingGet(p, PIT_STARTED) != 0) {
        if (inning >= 7 && b + 2 >= f && r >= 2) {
            if (role1) return 1;
            if (role2) return 2;
        }
        if (inning < 9 || b >= f || r < 2) {
            return -1;
        }
        return closing();
    }
    if (w->PitcherRoleGet(p) != 1 || inning < 9 || SaveSituationGet() == -1) {
        return -1;
    }
    return closing();
}

int CManagerAI::ReliefPitcherChoose() {
    ManagerAIWorld* w = W();
    const int kind = ReliefNeededGet();
    const int batter = w->CurrentBatterGet();
    const int key = batter >= 0 ? w->BatHandGet(batter) : -1;
    const int side = w->DefenseSideGet();
    const int first = kind == 2 ? 2 : 1;
    int id = BullpenBestGet(side, key, first);
    if (id == -1) id = BullpenBestGet(side, key, 3 - first);
    if (id == -1) id = RotationBestGet(side, key);
    return id;
}

int CManagerAI::BullpenBestGet(int side, int key, int role) {
    ManagerAIWorld* w = W();
    return BestOfGroup(side, 3, [&](int id, int* score) {
        if (w->PitchingGet(id, PIT_GAMES) != 0 || w->PitcherRoleGet(id) != role) return false;
        *score = w->RatingDGet(id, 2) * w->PitchingGet(id, PIT_STAMINA);
        if (w->ThrowHandGet(id) == key) *score *= 2;
        return true;
    });
}

int CManagerAI::RotationBestGet(int side, int key) {
    ManagerAIWorld* w = W();
    return BestOfGroup(side, 2, [&](int id, int* score) {
        if (w->PitchingGet(id, PIT_GAMES) != 0) return false;
        *score = w->RatingDGet(id, 2) * w->PitchingGet(id, PIT_STAMINA);
        if (w->ThrowHandGet(id) == key) *score *= 2;
        return true;
    });
}

int CManagerAI::AnyRelieverBool(int side) {
    return RotationBestGet(side, -1) != -1 || BullpenBestGet(side, -1, 1) != -1 || BullpenBestGet(side, -1, 2) != -1
               ? 1
               : 0;
}

int CManagerAI::BenchUnusedBool(int side) {
    ManagerAIWorld* w = W();
    const int n = w->RosterCountGet(side, 1);
    for (int place = 0; place < n; ++place) {
        const int id = w->RosterPlayerGet(side, 1, place);
        if (id >= 0 && w->BattingGet(id, BAT_GAMES) == 0) {
            return 1;
        }
    }
    return 0;
}

int CManagerAI::PinchHitBool() {
    ManagerAIWorld* w = W();
    if (UserManagedBool(0)) {
        return 0;
    }
    const int batting = w->OffenseSideGet();
    const int fielding = w->DefenseSideGet();
    const int batter = w->CurrentBatterGet();
    if (batter < 0 || batter != SidePitcherGet(batting)) {
        return 0;
    }
    return w->InningGet() >= 7 && Runs(batting) < Runs(fielding) && AnyRelieverBool(batting) &&
                   BenchUnusedBool(batting)
               ? 1
               : 0;
}

int CManagerAI::PinchHitterChoose() {
    ManagerAIWorld* w = W();
    const int pitcher = SidePitcherGet(w->DefenseSideGet());
    const int h = pitcher >= 0 ? w->ThrowHandGet(pitcher) : -1;
    return BestOfGroup(w->OffenseSideGet(), 1, [&](int id, int* score) {
        if (w->BattingGet(id, BAT_GAMES) != 0) return false;
        const int hand = w->BatHandGet(id);
        *score = w->RatingAGet(id, 0) + (hand == 2 || hand != h ? 20 : 0);
        return true;
    });
}

int CManagerAI::SaveSituationGet() {
    ManagerAIWorld* w = W();
    const int fielding = w->DefenseSideGet();
    const int b = Runs(w->OffenseSideGet());
    const int f = Runs(fielding);
    if (g_records[fielding & 1].potentialWinner == -1 || b >= f) {
        return -1;
    }
    const int n = w->OffenseBasePathBool(1, 2) + w->OffenseBasePathBool(3, 4) + w->OffenseBasePathBool(5, 6);
    const int inning = w->InningGet();
    const int outs = w->OutsGet();
    if (b + n + 2 >= f) {
        return 0;  // the tying run is on base, at bat or on deck
    }
    if (b + 3 >= f && (inning < 9 || (inning == 9 && outs == 0))) {
        return 1;
    }
    if (inning < 7 || (inning == 7 && outs == 0)) {
        return 3;
    }
    return -1;
}

void CManagerAI::RecordUpdate() {
    ManagerAIWorld* w = W();
    const int battingSide = w->OffenseSideGet() & 1;
    const int fieldingSide = w->DefenseSideGet() & 1;
    PitchersOfRecord& bRec = g_records[battingSide];
    PitchersOfRecord& fRec = g_records[fieldingSide];
    const int pb = SidePitcherGet(battingSide);
    const int pf = SidePitcherGet(fieldingSide);
    const int b = Runs(battingSide);
    const int f = Runs(fieldingSide);

    if (fRec.currentPitcher == -1) {
        fRec.currentPitcher = pf;
        fRec.pitcherOfRecord = pf;
    }
    if (bRec.currentPitcher == -1) {
        bRec.currentPitcher = pb;
        bRec.pitcherOfRecord = pb;
    }
    if (fRec.currentPitcher != pf) {
        fRec.saveType = SaveSituationGet();
        fRec.currentPitcher = pf;
        fRec.saveCandidate = pf;
        fRec.pitcherOfRecord = pf;
    }
    auto blownSave = [&]() {
        if (fRec.saveType != -1 && fRec.saveType != 3) {
            fRec.saveType = -1;
            fRec.blownSavePitcher = pf;
            fRec.saveCandidate = -1;
        }
    };
    if (b == f) {
        blownSave();
        for (PitchersOfRecord& r : g_records) {
            r.potentialWinner = -1;
            r.potentialLoser = -1;
        }
    } else if (b > f) {
        blownSave();
        if (bRec.potentialWinner == -1) {
            bRec.potentialWinner = WinQualifiedGet(pb) != -1 ? pb : bRec.pitcherOfRecord;
        }
        if (fRec.potentialLoser == -1) {
            fRec.potentialLoser = fRec.pitcherOfRecord;
        }
    } else {
        if (bRec.potentialLoser == -1) {
            bRec.potentialLoser = bRec.pitcherOfRecord;
        }
        if (fRec.potentialWinner == -1) {
            fRec.potentialWinner = WinQualifiedGet(pf) != -1 ? pf : fRec.pitcherOfRecord;
        }
        fRec.blownSavePitcher = -1;
    }
}

int CManagerAI::WinQualifiedGet(int player) {
    ManagerAIWorld* w = W();
    if (player < 0 || w->PitchingGet(player, PIT_STARTED) == 0) {
        return -1;
    }
    const int need = w->SettingGet(5) <= 5 ? 12 : 15;
    return w->PitchingGet(player, PIT_OUTS) < need ? -1 : player;
}

int CManagerAI::WinnerSideGet() {
    const int away = Runs(0), home = Runs(1);
    return home > away ? 1 : (away > home ? 0 : -1);
}

int CManagerAI::LoserSideGet() {
    const int winner = WinnerSideGet();
    return winner == -1 ? -1 : 1 - winner;
}

int CManagerAI::WinningPitcherGet() {
    RecordUpdate();
    const int side = WinnerSideGet();
    if (side == -1) return -1;
    const PitchersOfRecord& r = g_records[side];
    return r.potentialWinner != -1 ? r.potentialWinner : r.pitcherOfRecord;
}

int CManagerAI::SavePitcherGet() {
    RecordUpdate();
    const int side = WinnerSideGet();
    if (side == -1) return -1;
    const PitchersOfRecord& r = g_records[side];
    if (r.saveCandidate == -1) return -1;
    const int outs = W()->PitchingGet(r.saveCandidate, PIT_OUTS);
    switch (r.saveType) {
        case 0:
            return r.saveCandidate;
        case 1:
            return outs >= 3 ? r.saveCandidate : -1;
        case 3:
            return outs >= 9 ? r.saveCandidate : -1;
        default:
            return -1;
    }
}

int CManagerAI::LosingPitcherGet() {
    RecordUpdate();
    const int side = LoserSideGet();
    return side == -1 ? -1 : g_records[side].potentialLoser;
}

int CManagerAI::BlownSavePitcherGet() {
    RecordUpdate();
    const int side = LoserSideGet();
    return side == -1 ? -1 : g_records[side].blownSavePitcher;
}
