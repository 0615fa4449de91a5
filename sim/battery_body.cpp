/*
 * Keeps a record of task words for each body in a static table and answers the roles' questions
 * from it. The other body functions go through BatteryBody, which turns a body's team and slot
 * into a reference to its record, so writes by one role are seen by the next reader of the same
 * slot. BatteryBodiesClear sets the starting values.
 */
#include "sim/battery_body.h"

#include <cstring>

#include "core/data.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"

BatteryNeighbourWords g_batteryNeighbours;

namespace {

BatteryBodyWords s_words[CPlayerMotion::kTeams][CPlayerMotion::kSlots];
BatteryBodyWords s_scratch;

Vec3 BodyPos(CPlayerMotion* body) {
    const Matrix4& root = body->skeleton.skel.bones[0];
    return Vec3{root.m[12], root.m[13], root.m[14]};
}

}  // namespace

BatteryBodyWords& BatteryBody(CPlayerMotion* body) {
    if (body) {
        const int team = body->skeleton.team;
        const int slot = body->skeleton.slot;
        if (team >= 0 && team < CPlayerMotion::kTeams && slot >= 0 && slot < CPlayerMotion::kSlots) {
            return s_words[team][slot];
        }
    }
    // A null body or an out-of-range team or slot lands here. The shared record is wiped on each
    // such lookup, so nothing written through an earlier one is read back.
    std::memset(static_cast<void*>(&s_scratch), 0, sizeof(s_scratch));
    return s_scratch;
}

void BatteryBodiesClear() {
    std::memset(static_cast<void*>(s_words), 0, sizeof(s_words));
    for (auto& team : s_words) {
        for (BatteryBodyWords& w : team) {
            // Zero would not do as the mark for "never called", so -1 is set after the wipe.
            w.fadeSeconds = -1.0f;
        }
    }
    std::memset(static_cast<void*>(&g_batteryNeighbours), 0, sizeof(g_batteryNeighbours));
}

int PitcherDeliveryBool(CPlayerMotion* body) {
    const int a = BatteryBody(body).pitcherAction;
    return a == 10 || a == 11 ? 1 : 0;
}

int PitcherDeliveryEndingBool(CPlayerMotion* body) {
    const BatteryBodyWords& w = BatteryBody(body);
    // With a length of 2.0, a time of 1.6 leaves 0.4 and gives 1, while 1.5 leaves 0.5 and gives
    // 0. A clock past the length still gives 1.
    return w.pitcherAction == 11 && w.deliveryLength - w.deliveryTime <= 0.45f ? 1 : 0;
}

int PitcherSetHoldingBool(CPlayerMotion* body) {
    if (!body) {
        return 0;
    }
    const int a = BatteryBody(body).pitcherAction;
    return (a == 8 || a == 9) && g_ballManager.holder == &body->skeleton ? 1 : 0;
}

void PitcherTargetSet(const Vec3&, CPlayerMotion* pitcher, CPlayerMotion* receiver) {
    // The receiver takes the throw where he stands (the pickoff puts him on the bag).
    if (pitcher && receiver) {
        // This is a snapshot: a receiver who moves later does not move the target.
        BatteryBody(pitcher).pitcherThrowTarget = BodyPos(receiver);
    }
}

void CatcherTargetSet(Vec3* out, CPlayerMotion* catcherBody, CPlayerMotion* receiver) {
    if (!catcherBody || !receiver) {
        return;
    }
    const Vec3 p = BodyPos(receiver);
    BatteryBody(catcherBody).catcherCatchPoint = p;
    if (out) {
        *out = p;
    }
}

void BatterFade(CPlayerMotion* body, float seconds) {
    BatteryBodyWords& w = BatteryBody(body);
    w.fadeSeconds = seconds == 0.0f ? 2.0f : seconds;
    w.fadeCalls += 1;
}

void BatterRefresh(CPlayerMotion* body) {
    MY_ASSERT(body != nullptr);
    BatteryBody(body).refreshCount += 1;
}

void BatterSetupFromRoster(BatterSetup* setup, int playerId, int opposingThrows) {
    // Wiped first, so an unknown player leaves side 0 and only his id filled in.
    std::memset(static_cast<void*>(setup), 0, sizeof(*setup));
    setup->rosterId = playerId;
    const PlayerRecord* p = LowMem_Player(playerId);
    if (!p) {
        return;
    }
    // Bats: 0 right, 1 left, 2 both; a switch hitter stands on the side away from the
    // pitcher's throwing arm.
    const int bats = p->Attr(PlayerRecord::kBats);
    // A switch hitter gets side 1 against throwing code 0 and side 0 otherwise.
    setup->side = bats == 2 ? (opposingThrows == 0 ? 1 : 0) : (bats != 0 ? 1 : 0);
}
