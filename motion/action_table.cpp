/*
 * Chooses animation variants and fills the batter's set-up record. FromRoster decodes the roster
 * bytes, finds the on-deck point and the batting side, and passes them to Set, which derives the
 * group. It then stores the roster id and tells the player's model his batting hand. ClassSet can
 * later replace the build with the one flagged on a stance animation.
 */
#include "motion/action_table.h"

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "core/timer.h"
#include "models/anim_man.h"
#include "models/player_manager.h"
#include "platform/rand.h"
#include "sim/field_spots.h"
#include "sim/play_ball.h"
#include "sim/team.h"

int VariantDraw(int32_t* memory, int n) {
    // A single variant still uses up one random number, so the random sequence moves on as it does
    // for a real choice.
    if (n <= 1) {
        (void)plat::Rand();
        *memory = 0;
        return 0;
    }
    int v;
    if (*memory < 0) {
        v = static_cast<int>(static_cast<int64_t>(plat::Rand()) % n);
    } else {
        // Draws again until the variant differs from the remembered one. With n 3, memory 1, ticks
        // 71717180 and r 4 the sum is 9 + 4 = 13, which gives 1 and is refused; r 5 on the same
        // tick gives 14 and variant 2.
        do {
            const int64_t r = plat::Rand();
            const int64_t t = Timer::Ticks();
            v = static_cast<int>(((t % 71717171) + r) % n);
        } while (v == *memory);
    }
    *memory = v;
    return v;
}

void PlayerSetup::Set(PlayerSetup* s, int stanceIndex, const Vec3* onDeck, int build, int extra, int battingSide,
                      int kind) {
    s->stanceIndex = stanceIndex;
    s->onDeck = *onDeck;
    // A point at x 0 counts as not right, so batting side 1 then gives group 0.
    if (onDeck->x > 0.0f) {
        s->group = battingSide ? 1 : 0;
        s->onDeckRight = 1;
    } else {
        s->group = battingSide ? 0 : 1;
        s->onDeckRight = 0;
    }
    s->build = build;
    s->extra = extra;
    s->battingSide = battingSide;
    s->kind = kind;
    s->rosterId = 0;
}

namespace {

int BuildFromCode(int code) {
    switch (code) {
        case 34: return 4;
        case 10: return 3;
        case 20: return 2;
        case 17: return 1;
        default: return 0;
    }
}

// The throwing-hand byte of the fielding side's pitcher (group 0, position 0 of its
// game-team roster); 0 when there is none.
int OpposingPitcherThrows(int battingSide) {
    // The argument is the batting team's number, 0 or 1, not the side the batter stands on.
    const TeamRecord* fielding = LowMem_GameTeam(1 - battingSide);
    const PlayerRecord* p = fielding ? LowMem_Player(fielding->roster.PlayerInGroup(0, 0)) : nullptr;
    return p ? p->Attr(player_setup_bytes::kThrows) : 0;
}

}  // namespace

void PlayerSetup::FromRoster(PlayerSetup* s, const PlayerRecord* record) {
    namespace pb = player_setup_bytes;
    int stance = record->Int16(pb::kStance);
    if (stance > 25) {
        stance = 25;
    }
    CTeam* offense = g_playBall.OffenseGet();
    const int battingTeam = offense ? offense->side : 0;
    const float* p = battingTeam == 0 ? PosInfo::stadium.awayWaiting : PosInfo::stadium.homeWaiting;
    const Vec3 onDeck{p[0], p[1], p[2]};
    const int build = BuildFromCode(record->Attr(pb::kBuild));
    int side;
    switch (record->Attr(pb::kBats)) {
        case 0: side = 1; break;
        case 1: side = 0; break;
        // Any other value follows the opposing pitcher: throwing byte 1 gives side 1, and anything
        // else, a missing pitcher included, gives side 0.
        default: side = OpposingPitcherThrows(battingTeam) == 1 ? 1 : 0; break;
    }
    const int kindByte = record->Attr(pb::kKind);
    const int kind = kindByte == 0 || kindByte == 1 ? kindByte : 2;
    Set(s, stance, &onDeck, build, record->Attr(pb::kExtra), side, kind);
    // This has to follow Set, which zeroes the id.
    s->rosterId = static_cast<int16_t>(record->Int16(pb::kId));
    ZorPlayer* model = PlayerManager::FindPlayerByDataId(s->rosterId);
    if (model && model->info) {
        model->info->SetBatHand(side == 0 ? 1 : 0);
    }
}

void PlayerSetup::ClassSet(PlayerSetup* s, int stanceSlot) {
    if (stanceSlot < 0 || stanceSlot >= AnimMan::g_NumAnims[1]) {
        return;
    }
    const FileInfo* info = AnimMan::GetFileInfo(stanceSlot, 1);
    const uint32_t flags = info ? info->flags : 0;
    // The highest flag wins, so 0x4800 gives build 4 and not 1.
    if (flags & 0x4000) {
        s->build = 4;
    } else if (flags & 0x2000) {
        s->build = 3;
    } else if (flags & 0x1000) {
        s->build = 2;
    } else if (flags & 0x800) {
        s->build = 1;
    } else {
        s->build = 0;
    }
}
