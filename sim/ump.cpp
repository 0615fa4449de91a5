/*
 * Runs the umpires on channels 0 to 3 and the two coaches on channels 4 and 5: where they stand,
 * which command their task gets and how opaque they are drawn. Game events arrive through static
 * callbacks and change flags, command slots, fades, delayed commands and queues. Update then hands
 * the slots to the world's tasks, clears them and advances the rest, so a command issued late in
 * one Update reaches its task in the next. Init has to run first, since Update returns at once
 * without FLAG_INIT.
 */
#include "sim/ump.h"
#include "core/game_events.h"

#include <initializer_list>

#include "core/event_man.h"
#include "core/program.h"
#include "sim/field_spots.h"
#include "sim/scorer.h"

namespace {

// Facings in degrees by set: plate, first, second, third umpire; then the two coaches.
constexpr float kUmpireFacing[2][4] = {{180.0f, -45.0f, 0.0f, 45.0f}, {180.0f, 0.0f, 180.0f, 0.0f}};
constexpr float kCoachFacing[2][2] = {{-59.0f, 59.0f}, {-135.0f, 135.0f}};
constexpr float kAnimFactor[4] = {0.91f, 0.92f, 0.90f, 0.925f};
// The batting view in which the plate umpire's resting alpha is 255; in other views it is 0.
constexpr int kPitcherCam = 4;

// Events the crew answers at the normal priority; the crew reset of 24 and 101 comes first.
constexpr int kEvents[] = {
    EVENT_BATTING_VIEW_CHANGED, EVENT_LINEUP_SHOWN, EVENT_GAME_OVER, EVENT_PICKOFF,
    EVENT_CATCHER_THROW, EVENT_BALL_IN_PLAY, EVENT_PLAY_OVER, EVENT_LINE_SCORE,
    EVENT_DEAD_BALL_END, EVENT_REPLAY_START, EVENT_REPLAY_VIEWER_START, EVENT_REPLAY_END,
    EVENT_REPLAY_VIEWER_END, EVENT_BATTER_PRACTICE_SWINGS, EVENT_FIELDER_THROW,
    EVENT_PITCH_SELECTED, EVENT_STRIKEOUT, EVENT_PITCH_RESULT, EVENT_HOME_RUN, EVENT_TAG_PLAY,
    EVENT_BASE_CALL, EVENT_FLY_CAUGHT, EVENT_RUNNER_SLIDE, EVENT_RUNNER_ROUND, EVENT_BALL_CONTACT,
    EVENT_SWING, EVENT_LANDING_ANNOUNCED, EVENT_CAMERA_IDLE, EVENT_HALF_INNING_BREAK,
};

}  // namespace

CUmp::CUmp() : world(UmpWorld_Program()) {
    flags &= FLAG_PLATE_SAVED | FLAG_SIGNALLED | 0xFFFF0000u;
    plateAlpha = 0.0f;
}

// A second call returns at once, so tasks are not started and events not subscribed twice.
void CUmp::Init() {
    if (flags & FLAG_INIT) return;
    // These are the resting commands that later events return to: 8 for the plate umpire, 4 for
    // the base umpires, 2 for the coaches.
    for (int ch = 0; ch < kChannels; ++ch) commands[ch] = ch == 0 ? 8 : ch < 4 ? 4 : 2;
    world->ModelsPrepare();
    for (int ch = 0; ch < kChannels; ++ch) {
        // The task receives the address of its slot, and no other call here passes it commands, so
        // the slot must stay at that address while the task runs.
        world->TaskStart(ch, &commands[ch]);
        fades[ch] = Fade{};
        delayed[ch] = Delayed{};
        QueueReset(ch);
    }
    // The home-run contest gives the crew its own few events (the judges in the outfield);
    // none of the ball game's calls happen there.
    if (g_program != kProgramContest) {
        // The object's address travels as the user word that the callbacks cast back, so the
        // object must outlive its subscriptions and must not move.
        for (int e : kEvents) EventMan::Subscribe(e, &CUmp::OnEvent, reinterpret_cast<uintptr_t>(this), 2);
        EventMan::Subscribe(EVENT_BATTER_UP, &CUmp::OnReset, reinterpret_cast<uintptr_t>(this), 4);
        EventMan::Subscribe(EVENT_DEAD_BALL_END, &CUmp::OnReset, reinterpret_cast<uintptr_t>(this), 4);
    }
    for (int u = 0; u < 4; ++u) world->AnimFactorsSet(u, kAnimFactor[u], 1.0f);
    flags |= FLAG_INIT;
}

void CUmp::Update(float t) {
    // During a replay nothing advances: fades, delayed commands and queues keep their state and go
    // on afterwards.
    if (!(flags & FLAG_INIT) || world->ReplayBool()) return;

    // Tasks step before the slots are cleared, so each command is offered for one step. Zero means
    // no new command, and lastCommand keeps the umpires' latest nonzero one for the repeat checks
    // in EventTake.
    for (int ch = 0; ch < kChannels; ++ch) {
        world->TaskStep(ch, t);
        if (ch < 4 && commands[ch] != 0) lastCommand[ch] = commands[ch];
        commands[ch] = 0;
    }

    if (flags & FLAG_STEP_ASIDE) {
        for (int u : {1, 2, 3, 0}) {
            Vec3 p = world->PosGet(u);
            bool moved = false;
            // p keeps the pushes made so far, so later players are tested against the shifted spot
            // and the result depends on their order.
            for (int i = 0; i < 20; ++i) {
                const Vec3 q = world->PlayerPosGet(i);
                const float dx = p.x - q.x, dz = p.z - q.z;
                const float d2 = dx * dx + dz * dz;
                // The limit is a squared distance, so a player counts as close below about 1.41
                // units.
                if (d2 >= 2.0f) continue;
                const float len = MathSqrt(d2);
                // Standing exactly on the player: step along +x.
                const float ux = len > 0.0f ? dx / len : 1.0f, uz = len > 0.0f ? dz / len : 0.0f;
                // The push is 2 minus the squared distance, which leaves at least about 1.41 units
                // to this player. At distance 1 he moves 1 and ends at 2; at 0.5 he moves 1.75 and
                // ends at 2.25.
                p.x += ux * (2.0f - d2);
                p.z += uz * (2.0f - d2);
                moved = true;
            }
            if (moved) world->SkeletonPosSet(u, p);
        }
    }

    float step = t;
    // With a zero time step, fades advance by the elapsed share of the director's state instead.
    // With 3 left of 4 the step is (3 - 4) / (0 - 4) = 0.25; a state of zero length gives 1, which
    // avoids dividing by zero.
    if (t == 0.0f) {
        const float d1 = world->DirectorTimeLeftGet(), d2 = world->DirectorStateLengthGet();
        step = d2 == 0.0f ? 1.0f : (d1 - d2) / (0.0f - d2);
        step = step < 0.0f ? 0.0f : step > 1.0f ? 1.0f : step;
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        Fade& f = fades[ch];
        if (!f.active) continue;
        f.elapsed += step;
        // Linear from start to target, with the change truncated to an integer: 0 to 255 over 0.5
        // is at 127 when elapsed is 0.25. A duration of zero jumps to the target.
        int a = f.duration > 0.0f ? f.start + static_cast<int>((f.target - f.start) * f.elapsed / f.duration) : f.target;
        // The test follows the direction of the fade, so an overshoot in either direction is
        // pinned to the target before it reaches the model.
        if ((f.target >= f.start && a >= f.target) || (f.target < f.start && a <= f.target)) {
            a = f.target;
            f.active = 0;
        }
        f.current = static_cast<int16_t>(a);
        world->ModelAlphaSet(ch, a);
    }

    for (int ch = 0; ch < kChannels; ++ch) {
        Delayed& d = delayed[ch];
        if (!d.armed) continue;
        const int id = world->AnimIdGet(ch);
        // Two animation changes are needed before the command goes out. If animation 5 was playing
        // when it was set, a change to 30 marks the start, and leaving 30 issues the command.
        if (id == d.watchedAnim) continue;
        if (!d.started) {
            d.watchedAnim = id;
            d.started = 1;
        } else {
            Issue(ch, d.command, d.fade);
            d = Delayed{};
        }
    }

    for (int ch = 0; ch < kChannels; ++ch) {
        Queue& q = queues[ch];
        if (q.count == 0) continue;
        if (q.state == 0) {
            // Command 4 at the head is dropped without being issued if the channel is not busy.
            // The next entry is looked at in the following Update.
            if (q.commands[0] == 4 && world->BusyGet(ch) == 0) {
                for (int i = 1; i < q.count; ++i) q.commands[i - 1] = q.commands[i];
                q.count -= 1;
            } else {
                q.status = world->StatusGet(ch);
                q.state = 1;
            }
        } else if (world->StatusGet(ch) == 1) {
            // Issuing takes a later pass than the one that set state 1, and waits until the
            // channel's status is 1. State then returns to 0 for the next entry.
            Issue(ch, q.commands[0], q.fade);
            for (int i = 1; i < q.count; ++i) q.commands[i - 1] = q.commands[i];
            q.count -= 1;
            q.state = 0;
        }
    }

    // Once per pitch, umpires 1 and 3 are queued a signal for a hit ball that is neither a home
    // run nor caught. FLAG_FOUL must be set before this first passes, because FLAG_SIGNALLED
    // blocks a second choice until EVENT_PITCH_SELECTED clears it.
    if ((flags & FLAG_ARMED) && !(flags & FLAG_SIGNALLED) && (flags & FLAG_HIT_CONTACT) &&
        !(flags & (FLAG_HOME_RUN | FLAG_CATCH))) {
        const int signal = (flags & FLAG_FOUL) ? 12 : 11;
        QueuePush(1, signal);
        QueuePush(3, signal);
        flags |= FLAG_SIGNALLED;
    }
}

void CUmp::Issue(int channel, int command, int fade) {
    commands[channel] = command;
    // The fade request matters for the plate umpire alone; he returns to his resting alpha as the
    // command is issued.
    if (channel == 0 && fade) FadeStart(0, static_cast<int>(plateAlpha), 1.0f);
}

// ---------------------------------------------------------------------------------------
// Spots

int CUmp::BaseSituationGet() {
    int idx[10];
    int n = world->StillRunnersGet(idx);
    // Keeps the loop inside idx, which holds ten entries.
    if (n > 10) n = 10;
    bool on[7] = {};
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // Indices 1, 3 and 5 select the situations below. An index of 0, 2, 4 or 6 still counts as
        // a runner but matches no case, so one or two runners including it give 0.
        if (idx[i] >= 0 && idx[i] <= 6) {
            on[idx[i]] = true;
            count += 1;
        }
    }
    if (count >= 3) return 4;
    if (count == 1) return on[1] ? 1 : on[3] ? 5 : on[5] ? 7 : 0;
    // Runners at indices 1 and 5, for example, give situation 3. Results stay within 0 to 7, the
    // range UmpirePlace accepts.
    if (count == 2) {
        if (on[1] && on[3]) return 2;
        if (on[1] && on[5]) return 3;
        if (on[3] && on[5]) return 6;
    }
    return 0;
}

void CUmp::SpotsPlace() {
    const int situation = BaseSituationGet();
    for (int u = 0; u < 4; ++u) UmpirePlace(u, 0, situation);
}

void CUmp::UmpirePlace(int umpire, int set, int situation) {
    // These values index the spot and facing tables, so a call with one out of range is ignored.
    if (umpire < 0 || umpire > 3 || set < 0 || set > 1 || situation < 0 || situation > 7) return;
    const Vec3 p = g_umpireSpots[set][situation][umpire];
    // Base umpires get their target moved along with their position; the plate umpire's is left
    // alone.
    if (umpire != 0) world->TargetSet(umpire, p);
    world->PosSet(umpire, p, kUmpireFacing[set][umpire]);
}

void CUmp::CoachesPlace(int set) {
    for (int c = 0; c < 2; ++c) world->PosSet(4 + c, g_coachSpots[set][c], kCoachFacing[set][c]);
}

// ---------------------------------------------------------------------------------------
// Fades, delayed commands and queues

void CUmp::FadeStart(int channel, int alpha, float seconds) {
    Fade& f = fades[channel];
    // Starting from the alpha reached so far lets a new fade interrupt a running one without a
    // jump. The model itself changes at the next Update.
    f.start = f.current;
    f.target = static_cast<int16_t>(alpha);
    f.elapsed = 0.0f;
    f.duration = seconds;
    f.active = 1;
}

// animId should be the animation playing now, because Update counts changes from it. A channel has
// one such slot, so a new request replaces a pending one.
void CUmp::DelayedSet(int channel, int animId, int command, int fade) {
    delayed[channel] = Delayed{1, 0, fade, animId, command};
}

void CUmp::QueuePush(int channel, int command) {
    Queue& q = queues[channel];
    // A full queue drops the new command and keeps those already waiting.
    if (q.count >= kQueueLength) return;
    q.commands[q.count++] = command;
}

void CUmp::QueueReset(int channel) {
    Queue& q = queues[channel];
    // State 0 also abandons a wait begun for the old head. The old entries can stay in the array,
    // since count bounds what is read.
    q.state = 0;
    q.spare = -1;
    q.count = 0;
}

void CUmp::FreshQueue(int channel, int command) {
    // Drops what is waiting, so the new call is not held behind older ones. A command already in
    // the channel's slot is not withdrawn.
    QueueReset(channel);
    QueuePush(channel, command);
}

void CUmp::PlateAlphaRefresh() {
    plateAlpha = world->BattingViewGet() == kPitcherCam ? 255.0f : 0.0f;
    // Until the line-up has been shown only the stored value changes; EVENT_LINEUP_SHOWN starts
    // that first fade itself.
    if (flags & FLAG_SHOWN) FadeStart(0, static_cast<int>(plateAlpha), 0.5f);
}

void CUmp::PlateAlphaNow(int alpha) {
    fades[0].current = static_cast<int16_t>(alpha);
    // Without stopping the running fade, the next Update would overwrite this alpha. plateAlpha
    // keeps the resting value.
    fades[0].active = 0;
    world->ModelAlphaSet(0, alpha);
}

// Base 4 belongs to the plate umpire on channel 0, and bases 1 to 3 match their channel. Anything
// else gives -1, which callers must check before indexing.
int CUmp::ChannelOfBase(int base) const {
    if (base == 4) return 0;
    return base >= 1 && base <= 3 ? base : -1;
}

// ---------------------------------------------------------------------------------------
// Events

int CUmp::OnEvent(int event, const void* payload, uint64_t user) {
    reinterpret_cast<CUmp*>(static_cast<uintptr_t>(user))->EventTake(event, static_cast<const int32_t*>(payload));
    return 0;
}

int CUmp::OnReset(int, const void*, uint64_t user) {
    reinterpret_cast<CUmp*>(static_cast<uintptr_t>(user))->CrewReset();
    return 0;
}

void CUmp::CrewReset() {
    SpotsPlace();
    CoachesPlace(0);
    // Must precede the fade below, which then brings him in from 0 in the pitcher's view; in other
    // views he stays hidden.
    PlateAlphaNow(0);
    for (int u = 1; u < 4; ++u) FadeStart(u, 255, 1.0f);
    if (world->BattingViewGet() == kPitcherCam) FadeStart(0, static_cast<int>(plateAlpha), 1.0f);
}

// Three switches run in turn because one event can act in several of them: EVENT_PLAY_OVER clears
// flags in the first and sends base umpires and coaches to rest in the third.
void CUmp::EventTake(int event, const int32_t* w) {
    // An event without a payload reads as zeros.
    auto word = [w](int i) { return w != nullptr ? w[i] : 0; };
    switch (event) {
        case EVENT_BATTING_VIEW_CHANGED:
            PlateAlphaRefresh();
            break;
        case EVENT_HALF_INNING_BREAK:
            // The pitcher warms up on the mound in the break: the crew and the coaches take
            // their spots for empty bases now, not first at the line-up or the first batter
            // (otherwise they would stand through the break where the last play or the start
            // left them, the plate umpire at the field's origin inside the pitcher). Only the
            // bodies move.
            for (int u = 0; u < 4; ++u) UmpirePlace(u, 0, 0);
            CoachesPlace(0);
            break;
        case EVENT_LINEUP_SHOWN:
            SpotsPlace();
            CoachesPlace(0);
            PlateAlphaRefresh();
            FadeStart(0, static_cast<int>(plateAlpha), 1.0f);
            for (int ch = 1; ch < kChannels; ++ch) FadeStart(ch, 255, 1.0f);
            flags |= FLAG_SHOWN;
            break;
        case EVENT_GAME_OVER:
            for (int ch = 0; ch < kChannels; ++ch) FadeStart(ch, 0, 1.0f);
            flags &= ~FLAG_SHOWN;
            break;
        case EVENT_PLAY_OVER:
        case EVENT_LINE_SCORE:
        case EVENT_DEAD_BALL_END:
            flags &= ~(FLAG_STEP_ASIDE | FLAG_CONTACT | FLAG_ARMED);
            break;
        case EVENT_REPLAY_START:
        case EVENT_REPLAY_VIEWER_START:
            if (fades[0].current != 0) {
                flags |= FLAG_PLATE_SAVED;
            } else {
                flags &= ~FLAG_PLATE_SAVED;
            }
            // Hides the models without touching fades[].current, so the end of the replay can
            // restore the alphas from there.
            for (int ch = 0; ch < kChannels; ++ch) world->ModelAlphaSet(ch, 0);
            break;
        case EVENT_REPLAY_END:
        case EVENT_REPLAY_VIEWER_END:
            // After the game the crew has been faded out, so nothing is brought back.
            if (world->GameOverBool()) break;
            if (flags & FLAG_PLATE_SAVED) world->ModelAlphaSet(0, fades[0].current);
            for (int ch = 1; ch < kChannels; ++ch) world->ModelAlphaSet(ch, fades[ch].current);
            break;
        case EVENT_BATTER_PRACTICE_SWINGS:
            CrewReset();
            break;
        default:
            break;
    }

    // Events with a second effect (or only one of the second kind).
    switch (event) {
        case EVENT_PICKOFF:
        case EVENT_CATCHER_THROW:
        case EVENT_BALL_IN_PLAY:
            flags |= FLAG_STEP_ASIDE | FLAG_ARMED;
            // Lets the next EVENT_CAMERA_IDLE hide the plate umpire once more, after the fade
            // below has shown him whatever the view.
            flags &= ~FLAG_PLATE_HIDDEN_ONCE;
            CoachesPlace(1);
            FadeStart(0, 255, 1.0f);
            break;
        case EVENT_FIELDER_THROW:
            if (flags & FLAG_ARMED) {
                const int b = word(2);
                // Bases 1 to 3 move that umpire to his second set of spots; any other value moves
                // the plate umpire.
                UmpirePlace(b >= 1 && b <= 3 ? b : 0, 1, BaseSituationGet());
            }
            break;
        case EVENT_PITCH_SELECTED:
            commands[0] = 7;
            flags &= ~(FLAG_SWUNG | FLAG_FOUL | FLAG_FAIR | FLAG_HOME_RUN | FLAG_HIT_CONTACT | FLAG_SIGNALLED | FLAG_CATCH);
            world->AnimFlagsClear(0, 0x4000 | 0x8000);
            // Cancels a delayed command left from the last pitch, which could otherwise replace
            // command 7 later.
            delayed[0] = Delayed{};
            FadeStart(0, static_cast<int>(plateAlpha), 1.0f);
            for (int u = 1; u < 4; ++u) {
                if (lastCommand[u] != 6) commands[u] = 6;
                QueueReset(u);
            }
            break;
        case EVENT_STRIKEOUT: {
            commands[0] = (flags & FLAG_SWUNG) ? 9 : 10;
            // Read before the task has seen the new command, so the delayed command 8 waits for
            // the call to begin and then to end.
            const int id = world->AnimIdGet(0);
            // With fewer than three outs and no runner on the path he goes to full alpha and
            // command 8 brings no fade. Otherwise he goes to 128 and fades back to his resting
            // alpha with it.
            const bool quiet = world->OutsGet() < 3 && !world->RunnerOnPathBool();
            DelayedSet(0, id, 8, quiet ? 0 : 1);
            // The call is seen from the strike-out's own shots. With FAST PLAY there are none:
            // the camera goes back to the batting view, whose eye stands just behind him, so
            // he stays hidden as in every batting view but "Pitcher Cam".
            if (plateAlpha == 0.0f && !world->FastPlayBool()) FadeStart(0, quiet ? 255 : 128, 0.2f);
            break;
        }
        case EVENT_PITCH_RESULT:
            if (word(4) != 0) {
                // With no strikes on the count his command and delay stay untouched, so those set
                // by EVENT_STRIKEOUT survive.
                if (world->StrikesGet() > 0) {
                    commands[0] = 9;
                    DelayedSet(0, world->AnimIdGet(0), 8, 1);
                    if (plateAlpha == 0.0f) FadeStart(0, 128, 0.2f);
                }
            } else {
                commands[0] = 8;
                delayed[0] = Delayed{};
            }
            break;
        case EVENT_HOME_RUN:
            for (int u = 0; u < 4; ++u) FreshQueue(u, 13);
            // Keeps Update from queuing signal 11 or 12 for this hit, as FLAG_CATCH does for a
            // caught ball.
            flags |= FLAG_HOME_RUN;
            commands[4] = commands[5] = 22;
            break;
        case EVENT_TAG_PLAY:
        case EVENT_BASE_CALL: {
            const int ch = ChannelOfBase(word(5));
            const int nearFlag = word(7);
            // Word 7 picks between two calls: a tag play at base 4 with it set queues 16 on
            // channel 0, and with it zero 14.
            const int cmd = event == EVENT_TAG_PLAY ? (nearFlag ? 16 : 14) : (nearFlag ? 17 : 15);
            if (ch >= 0) FreshQueue(ch, cmd);
            break;
        }
        case EVENT_FLY_CAUGHT:
            flags |= FLAG_CATCH;
            for (int u = 0; u < 4; ++u) FreshQueue(u, 14);
            break;
        case EVENT_RUNNER_SLIDE:
            // The coach on channel 4 answers for base 1 and the one on channel 5 for base 3. The
            // base is in word 4 here but in word 0 for EVENT_RUNNER_ROUND.
            if (word(4) == 1) commands[4] = 21;
            if (word(4) == 3) commands[5] = 21;
            break;
        case EVENT_RUNNER_ROUND:
            if (word(0) == 1) commands[4] = 19;
            if (word(0) == 3) commands[5] = 19;
            break;
        case EVENT_BALL_CONTACT:
            flags |= FLAG_HIT_CONTACT;
            if (flags & FLAG_FOUL) FadeStart(0, 0, 1.0f);
            break;
        case EVENT_SWING:
            flags |= FLAG_SWUNG;
            break;
        case EVENT_LANDING_ANNOUNCED:
            // A landing counts only after EVENT_BALL_IN_PLAY has set FLAG_CONTACT, which lasts
            // until the play ends.
            if (flags & FLAG_CONTACT) flags |= word(0) ? FLAG_FOUL : FLAG_FAIR;
            break;
        case EVENT_CAMERA_IDLE:
            if (!(flags & FLAG_PLATE_HIDDEN_ONCE)) {
                if (world->BattingViewGet() != kPitcherCam) PlateAlphaNow(0);
                // Set even when the pitcher's view kept him visible, so later idle events in the
                // same play do nothing.
                flags |= FLAG_PLATE_HIDDEN_ONCE;
            }
            break;
        default:
            break;
    }

    // The third effects: plate umpire on contact, base umpires and coaches between plays.
    switch (event) {
        case EVENT_PICKOFF: {
            const int b = word(0);
            UmpirePlace(b >= 1 && b <= 3 ? b : 0, 1, BaseSituationGet());
            break;
        }
        case EVENT_BALL_IN_PLAY:
            commands[0] = 8;
            delayed[0] = Delayed{};
            flags |= FLAG_CONTACT;
            commands[4] = commands[5] = 1;
            break;
        case EVENT_PITCH_RESULT:
        case EVENT_PLAY_OVER:
        case EVENT_LINE_SCORE:
            for (int u = 1; u < 4; ++u) {
                QueueReset(u);
                const int c = lastCommand[u];
                // Command 4 is not repeated, and a call from 14 to 17 is left in place rather than
                // replaced by the resting command.
                if (c != 4 && c != 14 && c != 15 && c != 16 && c != 17) commands[u] = 4;
            }
            commands[4] = commands[5] = 2;
            break;
        case EVENT_BATTER_PRACTICE_SWINGS:
            commands[4] = commands[5] = 3;
            break;
        default:
            break;
    }
}
