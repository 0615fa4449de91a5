/*
 * Runs one fielder frame by frame: it chooses between the computer's decision and the pad, sends
 * out throws, links him to runners for tags, and walks him off when the half inning ends. Init or
 * Reset must have given him a body before Update runs. Update first clears the exits and slot
 * states that suspend him, then runs the step for moveState, then the computer or controller step.
 * Either of those can end in a throw, which puts moveState at 115 until AfterThrowStep moves it
 * on. Team, scorer, ball manager and coach are shared, so control is dropped when they show that
 * the ball or the assignment belongs to someone else.
 */
#include "sim/fielder.h"
#include "core/game_events.h"

#include <cmath>

#include "core/data.h"
#include "core/diamond.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "motion/player_motion.h"
#include "motion/skeleton_pos_set.h"
#include "platform/halt.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/bplayer.h"
#include "sim/fielder_body.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

constexpr int kSettingAutoFielding = 17;
// Feet per second in one mile per hour, 5280 / 3600; the next constant is its reciprocal. Speeds
// in throwSpeed are feet per second, while the scaling helpers and the throw words work in mph.
constexpr float kMphToFps = 1.4666667f;
constexpr float kFpsToMph = 0.6818182f;
constexpr uint32_t kPlacementFlags = 0x4000 | 0x8000;

// Pad bits the fielder reads.
constexpr uint16_t kBitL2 = 0x1, kBitR2 = 0x2, kBitR1 = 0x8, kBitTriangle = 0x10, kBitCircle = 0x20,
                   kBitCross = 0x40, kBitSquare = 0x80, kBitsDirection = 0xF000;

// The divisor is 2 to the 31st. A float cannot hold the largest 31-bit integers exactly, so a
// value near the top rounds to exactly 1, and callers should not count on a result below 1.
float Rand01() { return static_cast<float>(plat::Rand()) / 2147483648.0f; }

float GroundDist(const Vec3& a, const Vec3& b) { return MathSqrt(VecDistSqXZ(&a, &b)); }

Vec3 BaseTarget(int base) { return g_playBall.BaseTargetGet(base, 0); }

// The position is the translation part of the root bone's matrix, elements 12 to 14, so it is
// where the skeleton stands now and not where the fielder is heading.
Vec3 BodyPos(const CPlayerMotion* body) {
    const Matrix4& root = body->skeleton.skel.bones[0];
    return Vec3{root.m[12], root.m[13], root.m[14]};
}

// Heading (0 faces +z) of the normalised ground vector from a point to another.
float HeadingTo(const Vec3& from, const Vec3& to) {
    const double dx = to.x - from.x;
    const double dz = to.z - from.z;
    const double len = std::sqrt(dx * dx + dz * dz);
    // Two points at the same spot on the ground have no direction, and dividing by the length
    // would fail, so heading 0 stands in.
    if (len <= 0.0) {
        return 0.0f;
    }
    // The x part goes first in atan2 so that 0 faces +z: a target straight along +x gives dx 1, dz
    // 0 and a heading of a quarter turn, about 1.571.
    return HeadingWrap(static_cast<float>(std::atan2(dx / len, dz / len)));
}

// Moves a body at once, without a walk. Position, stored heading and facing are set together, so
// that he does not stand at the new spot still turned the old way.
void PlaceBody(CPlayerMotion* body, const Vec3& p, float heading) {
    body->skeleton.skel.stateFlags &= ~kPlacementFlags;
    const Vec4 at{p.x, p.y, p.z, 1.0f};
    SkeletonPosSet(&body->skeleton, &at);
    body->heading = HeadingWrap(heading);
    FielderFacingSet(body, heading);
}

// The base a pad mask names: circle first, triangle second, square third, cross home.
int PadBaseGet(uint16_t mask, int withRelay) {
    // The order of the tests settles several buttons held at once: circle with cross gives 1, not
    // 4.
    if (mask & kBitCircle) return 1;
    if (mask & kBitTriangle) return 2;
    if (mask & kBitSquare) return 3;
    if (mask & kBitCross) return 4;
    // 5 is no base but a request for the relay throw, which ControllerThrow turns into a receiver.
    // It comes last, so a base button held with R1 wins.
    if (withRelay && (mask & kBitR1)) return 5;
    return 0;
}

// The runner's slot is told to go back to his base.
void RunnerSendBack(CBaserunner* r) { r->Retreat(0); }

}  // namespace

CFielder::CFielder() {
    tagTarget = -1;
    dropRunner = -1;
}

// ---- set-up and per frame ---------------------------------------------------------------

void CFielder::Init(int positionArg, int slotArg, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg) {
    tagTarget = -1;
    padBase = -1;
    leaving = 0;
    tagReleaseTimer = 0.0f;
    exitRequested = 0;
    readyTaken = 0;
    CHuman::Init(positionArg, slotArg, teamArg, slotPtr, bodyArg);
    // Has to follow CHuman::Init, since it writes through body and bodyArg is handed to that call
    // alone.
    body->fielderTask.controlWords[0] = body->fielderTask.controlWords[1] = computerControlled;
    dropRunner = -1;
    decisionDelay = 0.0f;
    fielderFlag = 0;
    dropArmed = loosePending = dropPending = 0;
    atSpotWide = 0;
}

void CFielder::Reset(int side, int index) {
    body = CPlayerMotion::GetPlayer(side, index);
    MY_ASSERT(body != nullptr);
    body->fielderTask.controlWords[0] = body->fielderTask.controlWords[1] = computerControlled;
    active = 1;
    // -1 matches no case in Update's switch, so after a reset no movement step runs until
    // something gives him a new moveState.
    moveState = -1;
    controlled = 0;
    padActionTimer = 0.0f;
    tagTarget = -1;
    padBase = -1;
    dropRunner = -1;
    tagReleaseTimer = 0.0f;
    exitRequested = readyTaken = leaving = chasing = 0;
    dropPending = loosePending = dropArmed = 0;
    dropTimer = 0.0f;
    standRequestA = standRequestB = 0.0f;
    fielderFlag = 0;
    decisionCode = 0;
    doublePlay = FielderEval{};
    force = FielderEval{};
    retouch = FielderEval{};
    retouchSecond = FielderEval{};
    rundown = FielderRundownEval{};
    rundownActive = rundownBase = 0;
    rundownBackFielder = rundownAheadFielder = -1;
    rundownPath = -1;
    rundownPoint = Vec3{};
    decisionDelay = 0.0f;
}

void CFielder::Clear() {
    active = 0;
    // A fielder who leaves the role is no longer linked to a runner.
    tagTarget = -1;
    // Nor does a hidden walk he did not live to start hide him later: the role he takes
    // (pitcher, catcher) never runs the fielder's pending move that would show him again.
    hideWhileWaiting = 0;
}

// Also 1 with three outs while the side is still nominally in the field. ControllerStep takes the
// pad away on it, and ControllerTakeOver will not hand it over.
int CFielder::OffFieldBool() const {
    // DefenseNowBool answers 1 while the side fields; the fielder acts only then.
    return scorer->outs >= 3 || !scorer->DefenseNowBool(team) ? 1 : 0;
}

// Stands a receiver on the target at once, facing the angle kept for that base. BaseAngleGet
// answers in degrees and headings are radians, hence the conversion.
void CFielder::ReceiverOnBase(CPlayerMotion* receiver, const Vec3& target, int base) {
    if (!receiver) {
        return;
    }
    const Vec4 p{target.x, target.y, target.z, 1.0f};
    SkeletonPosSet(&receiver->skeleton, &p);
    const float angle = g_playBall.BaseAngleGet(base) * CHuman::kDegToRad;
    receiver->heading = angle;
    if (receiver->RoleWord() == 1) {
        FielderFacingSet(receiver, angle);
    }
}

// Compares the address of this body's skeleton with the ball's holder, so it stays 0 for a
// teammate or an opponent with the same slot number.
int CFielder::HolderBool() const { return ballManager && ballManager->holder == &body->skeleton ? 1 : 0; }

void CFielder::Update(float) {
    if (!active) {
        return;
    }
    // Leaving takes three stages over several frames: exitRequested is raised, ExitCheck waits for
    // an action he can leave and starts the walk, and leaving then hands each frame to
    // DugoutWatch. Testing leaving first keeps a walk under way from being started again.
    if (leaving) {
        DugoutWatch();
        return;
    }
    if (exitRequested) {
        ExitCheck();
        return;
    }
    if (scorer->halfInningEnded) {
        exitRequested = 1;
        return;
    }
    // The ball keeps moving, so the chase point is renewed each frame. The chase ends as soon as a
    // fielder of his team holds the ball, whether or not it is he.
    if (computerControlled && chasing) {
        if (team->holderSlot != -1) {
            chasing = 0;
        } else {
            chasePoint = ballManager->BallPosition();
            MoveToPoint(&chasePoint, 0);
        }
    }
    const int code = SlotStateGet();
    // TagReceive sets 407 and IdleStep sets 415. While either stands, the rest of the frame is
    // skipped, so control, lastPosition and the tag release countdown all wait.
    if (code == 407 || code == 415) {
        return;
    }
    if (position == 1 && team->fielding) {
        HomeCollision();
    }
    if (computerControlled && scorer->JudgingBool() && team->holderSlot != position && Body_ArrivedBool(body)) {
        const Vec3 now = PosGet();
        const float moved = VecDistSq(&now, &lastPosition);
        // Catches a fielder who has arrived and all but stopped. The squared distance moved is
        // divided by the frame time: at 1/60 second the limit of 2 means a squared move under
        // 0.033, about 0.18 units. The test on the frame time comes first to avoid dividing by
        // zero.
        if (Game_FrameTime > 0.0f && moved / Game_FrameTime < 2.0f) {
            body->fielderTask.action.BallHeadingGet(body, &lastPosition);
            Body_StallClear(body);
            fielderFlag = 1;
            return;
        }
    }
    // Worked out afresh each frame: the auto fielding setting overrides everything, otherwise the
    // fielder's own value in controlledCopy returns. A change made to computerControlled elsewhere
    // lasts no longer than this line, and the tests above it still see the previous value.
    computerControlled = GetGameSetting(LowMem_Settings(), kSettingAutoFielding) != 0 ? 1 : controlledCopy;
    frameStep = g_playBall.frameTimeStep;
    // The catch planner may pick dives and leaps for a fielder the computer moves; one the
    // side's controller steers dives and leaps on his buttons instead. Both together.
    body->fielderTask.plannerDiveRows = body->fielderTask.plannerHighRows = controlled ? 0 : 1;
    // A fielder marked as wide of his spot is sent back once no move is under way. A move already
    // running drops the mark, and a pending one (moveState 3) is left to start first.
    if (atSpotWide) {
        if (body->fielderTask.moveWord) {
            atSpotWide = 0;
        } else if (moveState != 3) {
            SpotReturn();
        }
    }
    switch (moveState) {
        case 1: IdleStep(); break;
        case 2: DugoutWatch(); break;
        // A pending move returns from Update here, so neither the computer nor the pad can act
        // before it has begun.
        case 3: PendingMoveUpdate(); return;
        case 4: PendingBaseMoveUpdate(); break;
        case 114: HoldingStep(); break;
        case 115: AfterThrowStep(); break;
        default: break;
    }
    if (team->fielding) {
        if (computerControlled) {
            ComputerStep();
        } else {
            ControllerStep();
        }
    }
    // Recorded after the control steps, so the stall test above and TagRangeBool compare against
    // the position from an earlier pass.
    lastPosition = PosGet();
    SpeedBurstUpdate();
    // Finishes the delayed release that TagTargetRelease starts: the link to the runner holds
    // until the time runs out, then body and tagTarget are cleared together.
    if (tagReleaseTimer > 0.0f) {
        tagReleaseTimer -= Game_FrameTime;
        if (tagReleaseTimer <= 0.0f) {
            tagReleaseTimer = 0.0f;
            Body_TagUnlink(body);
            tagTarget = -1;
        }
    }
    // Stances are taken just from slot state 0, with no throw or hold in progress. A request made
    // earlier stays set and is met on the first frame that gets past this test.
    if (SlotStateGet() != 0 || moveState == 114 || moveState == 115) {
        return;
    }
    ReadyStanceStep();
    if (standRequestA != 0.0f) {
        StanceA();
    } else if (standRequestB != 0.0f) {
        StanceB();
    }
}

void CFielder::ReadyStanceStep() {
    if (position < 2 || position > 8) {
        return;
    }
    const CBPlayer& p = team->slots[0];
    if (p.role == ROLE_PITCHER && p.pitcher.stateCode == 501) {
        // readyTaken makes the stance happen once for each stretch the pitcher spends in state
        // 501, and it is armed again when he leaves that state. IdleStep also stands still while
        // it is set.
        if (!readyTaken) {
            readyTaken = 1;
            if (position == 2) {
                FirstBaseStance();
            } else {
                StanceB();
            }
        }
    } else {
        readyTaken = 0;
    }
}

// Serves both the walk off (leaving) and moveState 2. He is hidden on arrival just when the half
// inning or game has ended; otherwise arriving simply makes him idle again.
void CFielder::DugoutWatch() {
    const int ending = scorer->gameOver || scorer->halfInningEnded;
    if (MoveFreeBool() || Body_ArrivedBool(body)) {
        leaving = 0;
        moveState = 1;
        if (ending) {
            slot->FielderClearHide();
        }
        return;
    }
    // At the end of a half inning he is hidden from 10 feet out and need not reach the exact
    // point. leaving stays set here, so later frames come back until he arrives.
    if (ending && GroundDist(PosGet(), dugoutPoint) < 10.0f) {
        moveState = 1;
        slot->FielderClearHide();
    }
}

void CFielder::HomeCollision() {
    const int action = body->fielderTask.action.actionNumber;
    // dropArmed limits the roll to one for each run of action 25. Without it the 20 percent chance
    // would be rolled again on each frame and a drop would become almost certain.
    if (action == 25 && team->holderSlot == 1 && !dropArmed) {
        dropArmed = 1;
        // Path index 7 is asked for first and 6 is the fallback. With no runner at either, no drop
        // is rolled at all.
        CHuman* r = opponent->RunnerOnPathGet(7);
        if (!r) {
            r = opponent->RunnerOnPathGet(6);
        }
        if (!r) {
            dropRunner = -1;
        } else if (Rand01() * 100.0f < 20.0f) {
            dropPending = 1;
            // The ball comes loose between about 0.37 and 1.4 seconds later. The event is posted
            // now, ahead of the release itself.
            dropTimer = 0.36666667f + Rand01() * 1.0333333f;
            const int32_t none[9] = {};
            EventMan::Post(EVENT_BALL_LOOSE, &none, 0);
        } else {
            dropRunner = r->slot ? r->slot->index : r->position;
        }
    }
    if (!dropArmed) {
        return;
    }
    // When action 25 ends, all three flags are cleared, which cancels a drop still waiting and
    // arms the roll for the next collision.
    if (body->fielderTask.action.actionNumber != 25) {
        dropArmed = dropPending = loosePending = 0;
    }
    if (dropPending) {
        dropTimer -= Game_FrameTime;
        if (dropTimer <= 0.0f) {
            const Vec3 ball = ballManager->BallPosition();
            // Puts the ball 2 to 4 units off on either side, never at his feet: a random 0.75
            // gives 3 and stays, while 0.25 gives 1, which is not above 2 and becomes -3. The z
            // offset is drawn the same way.
            float dx = 4.0f * Rand01();
            if (dx <= 2.0f) {
                dx -= 4.0f;
            }
            float dz = 4.0f * Rand01();
            if (dz <= 2.0f) {
                dz -= 4.0f;
            }
            const Vec3 ground{ball.x + dx, 0.0f, ball.z + dz};
            ballManager->FielderRelease(ball, ground, nullptr, 10.0f, 1.0f);
            // The same timer now measures the two seconds before the loose ball may be chased.
            // loosePending tells this use from the wait before the drop.
            dropTimer = 2.0f;
            loosePending = 1;
            dropPending = 0;
        }
    } else if (loosePending) {
        dropTimer -= Game_FrameTime;
        if (dropTimer <= 0.0f) {
            loosePending = 0;
            scorer->firstTouch = -1;
            scorer->ThrowPlayMark();
            if (computerControlled) {
                chasing = 1;
                chasePoint = ballManager->BallPosition();
                MoveToPoint(&chasePoint, 0);
            }
        }
    }
}

void CFielder::IdleStep() {
    if (!team->fielding || readyTaken) {
        return;
    }
    const int action = body->fielderTask.action.actionNumber;
    if (position == 2 && team->holderSlot == 0) {
        const int pitcherAction = team->slots[0].body->pitcherTask.action.state;
        // Sends position 2 into state 404, the state Throw gives a receiver, while slot 0 holds
        // the ball. He must be idle and within 1 foot of first base, with an opponent on path 1 to
        // 2 and none on 3 to 4.
        if ((pitcherAction == 8 || pitcherAction == 9) && action != 8 && !opponent->BasePathBool(3, 4) &&
            opponent->BasePathBool(1, 2) && SlotStateGet() == 0 && action == 5 &&
            GroundDist(PosGet(), BaseTarget(1)) <= 1.0f) {
            SlotStateSet(404);
        }
    }
    if (scorer->throwPlay || SlotStateGet() != 0 || action != 5) {
        return;
    }
    if (team->holderSlot == position) {
        const int b = team->BaseNearGet(position);
        // The path index follows from the base as 2 * b - 1: 1 for first, 3 for second, 5 for
        // third. State 415 then makes Update return early from the next frame on.
        if (b != -1 && TagRangeBool(b) && opponent->BasePathBool(2 * b - 1, 0)) {
            SlotStateSet(415);
        }
    }
}

void CFielder::HoldingStep() {
    const Kinematics* h = ballManager->holder;
    // With no holder at all he goes idle (1). If someone else has the ball he gets 0, which has no
    // step in Update. The side is compared as well as the slot because both teams number their
    // slots alike.
    if (!h) {
        moveState = 1;
    } else if (h->slot != position || h->team != team->side) {
        moveState = 0;
    }
}

void CFielder::AfterThrowStep() {
    // Action 3 moves him on to the holding step. Until then the throwing state 401 is set again
    // each frame, unless the third out has ended the need for it.
    if (body->fielderTask.action.actionNumber == 3) {
        moveState = 114;
    } else if (scorer->outs == 3) {
        moveState = 1;
    } else {
        SlotStateSet(401);
    }
}

void CFielder::ComputerStep() {
    if (g_playBall.freeze) {
        return;
    }
    if (HolderBool()) {
        Decide(0);
    }
}

// ---- the controller ---------------------------------------------------------------------

void CFielder::ControllerStep() {
    const PadRecord* record = Pad::Record(controller);
    if (!record) {
        return;
    }
    const PadRecord& pad = *record;
    if (scorer->AwardBool()) {
        // During an award, a fresh press of cross sends back the runners on paths 0 to 6 who are
        // not held and whose bodies are idle. The pad does nothing else until the award is over.
        if (!scorer->walkInProgress && opponent->CpuFieldingBool() && (pad.pressed & kBitCross)) {
            for (int s = opponent->LineupFirstGet(1); s <= opponent->LineupLastGet(1); ++s) {
                CBPlayer& b = opponent->slots[s];
                if (b.role == ROLE_RUNNER && b.runner.basePathIndex >= 0 && b.runner.basePathIndex <= 6 &&
                    !b.runner.holdFlag && CPlayerMotion::TaskIdle(b.body, 0)) {
                    RunnerSendBack(&b.runner);
                }
            }
        }
        return;
    }
    // The take-over is tried first because it can set controlled, letting the same frame's input
    // already move him.
    if (!ControllerTakeOver(pad) || !controlled) {
        return;
    }
    if (moveState == 114 || moveState == 115 || OffFieldBool()) {
        controlled = 0;
        return;
    }
    // While the timer runs, buttons and stick are not read for steering or throws. The frame on
    // which it runs out is spent starting the pad action, and control is lost at once if someone
    // else takes the ball.
    if (padActionTimer != 0.0f) {
        padActionTimer -= frameStep;
        if (padActionTimer <= 0.0f) {
            padActionTimer = 0.0f;
            // The pad takes the fielder's legs only when the person steers: with the stick at
            // rest he runs the coach's chase on by himself rather than stopping where he is.
            if (PadSteersBool(pad)) {
                Body_PadActionStart(body, pad.buttons, pad.leftAngle, pad.leftMagnitude);
            }
            return;
        }
        if (ballManager->holder && !HolderBool()) {
            controlled = 0;
            return;
        }
    } else {
        if (pad.pressed & kBitR2) {
            SpeedBurst(4, 0.0f, 0.0f);
        }
        if (pad.buttons & kBitL2) {
            const int b = PadBaseGet(pad.buttons, 0);
            // With L2 held the last base named is remembered: L2 alone gives 0, adding circle
            // gives 1, and letting go of circle keeps 1. Releasing L2 returns it to -1.
            // ControllerThrow reads 0 as leaving the choice to Decide.
            padBase = b != 0 ? b : (padBase < 0 ? 0 : padBase);
        } else {
            padBase = -1;
        }
        if (!ControllerSteer(pad)) {
            return;
        }
        if (ballManager->holder) {
            if (!HolderBool()) {
                controlled = 0;
                return;
            }
            scorer->FirstTouch(position);
            if (position == 0 && scorer->NoForceNoRunnerBool()) {
                return;
            }
            if (scorer->GameOverBool() || scorer->gameOver || scorer->outs == 3 || scorer->ballDead ||
                !scorer->JudgingBool()) {
                controlled = 0;
                return;
            }
            if (ControllerThrow(pad)) {
                controlled = 0;
            }
        } else {
            if (pad.buttons & kBitSquare) {
                team->coach.ReassignRequest();
            }
            // The coach may have picked another fielder, perhaps through the request just above,
            // so the pad lets go of this one.
            if (team->coach.primary != position) {
                controlled = 0;
                return;
            }
            // Once a catch has begun, triangle and cross must not replace its state with 411 or
            // 403.
            if (!Body_CatchingBool(body)) {
                if (pad.pressed & kBitTriangle) {
                    SlotStateSet(411);
                }
                if (pad.pressed & kBitCross) {
                    SlotStateSet(403);
                }
            }
        }
    }
    if (MoveFreeBool()) {
        padActionTimer = 0.0f;
    }
}

int CFielder::PadSteersBool(const PadRecord& pad) const {
    return pad.leftMagnitude > stickThreshold || (pad.buttons & kBitsDirection) ? 1 : 0;
}

// 1 when the batted ball lies on the ground, still or all but still, and nobody holds it.
int CFielder::BallLyingBool() {
    if (ballManager->holder || !(ballManager->flags & STATE_IN_HIT) || !scorer->BallDownBool()) return 0;
    const Vec3 at = ballManager->BallPosition();
    if (at.y > 1.0f) return 0;
    Vec3 v;
    ballManager->PathVelocityGet(&v);
    // The limit is on squared speed, so 4 means slower than 2 units a second. The height test
    // before it keeps a fly at the top of its path from counting as lying still.
    return v.x * v.x + v.y * v.y + v.z * v.z < 4.0f ? 1 : 0;
}

int CFielder::SteeredBool() const { return controlled && body && body->fielderTask.action.actionNumber == 21 ? 1 : 0; }

// Hands the fielder to the controller when a person may take him; 0 when the frame's
// control ends here (Square asked the coach for another fielder).
int CFielder::ControllerTakeOver(const PadRecord& pad) {
    if (controlled || moveState == 114 || moveState == 115 || OffFieldBool()) {
        return 1;
    }
    if (ballManager->holder) {
        // Position 0 is handed over under stricter terms than the others: the ball must be live,
        // the play undecided, and the scorer must not report that there is neither force nor
        // runner.
        if (HolderBool() && (position != 0 || (!scorer->NoForceNoRunnerBool() && !scorer->ballDead &&
                                                !scorer->playDecided))) {
            controlled = 1;
        }
        return 1;
    }
    if (padActionTimer == 0.0f && team->coach.primary == position && !scorer->FirstTouchBool()) {
        if (pad.buttons & kBitSquare) {
            team->coach.ReassignRequest();
            return 0;
        }
        if (PadSteersBool(pad)) {
            controlled = 1;
        }
    }
    return 1;
}

// How far the stick is pushed, 0 to 1, for the fielder's run. The pad squares each stick
// axis, so a full push toward a corner reads a magnitude of 0.71 where a straight one reads
// 1: the fielder a person sends diagonally at full push would jog at half his speed (the run
// blends from the jog at 0.75). The sum of the squared axes is the squared push in any
// direction. A digital pad's magnitude eases in over four frames from its direction buttons
// and stands as it is.
float CFielder::StickPushGet(const PadRecord& pad) {
    if (pad.kind == kPadKindDigital) return pad.leftMagnitude;
    // At a full corner push the squared axes are 0.5 and 0.5: the sum is 1.0 where the magnitude
    // is about 0.71. The cap at 1 and the larger of the two keep the result in range and no lower
    // than the magnitude.
    const float push = std::fabs(pad.leftX) + std::fabs(pad.leftY);
    return std::fmax(pad.leftMagnitude, std::fmin(1.0f, push));
}

// Runs the controlled fielder by the stick; 0 when the frame's control ends here (control
// handed back on an assigned catch).
int CFielder::ControllerSteer(const PadRecord& pad) {
    const uint16_t held = pad.buttons;
    const float angle = pad.leftAngle;
    const float deflection = StickPushGet(pad);
    const Vec3 me = PosGet();
    int steered = 0;
    if (!scorer->FirstTouchBool()) {
        if (BallLyingBool()) {
            // A ball lying still on the ground: the glove takes it only from in front, a few
            // feet ahead, so a person steering straight at it from close by circles it, and one
            // who lets go beside it stands there. Near it the computer picks it up for him, as
            // it takes over near a fly's catch point.
            const Vec3 ball = ballManager->BallPosition();
            if (VecDistSqXZ(&me, &ball) <= catchReleaseRadiusSq) {
                controlled = 0;
                MoveToPoint(&ball, 0);
                return 0;
            }
        } else if (team->coach.kind[position] == 4) {
            const Vec3 meet = team->coach.point[position];
            const float dsq = VecDistSqXZ(&me, &meet);
            // Near the catch point with the stick at rest, the computer finishes the catch. The
            // other outfielders (slots 6 to 8) are slowed so that they do not run in on him.
            // Pushing the stick keeps control with the person.
            if (dsq <= catchReleaseRadiusSq && deflection < stickThreshold && !scorer->BallDownBool() &&
                !(ballManager->flags & STATE_HOME_RUN)) {
                controlled = 0;
                MoveToPoint(&team->coach.point[position], 0);
                for (int o = 6; o <= 8; ++o) {
                    if (o != position) {
                        team->slots[o].HumanGet()->SlowMoveSet();
                    }
                }
                return 0;
            }
            // Between 1 and about 14 units from the meeting point the pad run is given that point
            // as well as the stick. Outside that band he follows the stick alone.
            if (dsq > 1.0f && dsq < 200.0f) {
                Body_PadSteer(body, held, &meet, angle, deflection);
                steered = 1;
            }
        }
    } else if (position < 6 && team->holderSlot == position) {
        const int nearest = Field::NearestBase(&me);
        const Vec3 target = BaseTarget(nearest);
        const float holderSq = VecDistSq(&me, &target);
        // An infielder with the ball is guided to the nearest base from 2 to 10 units away.
        // Farther out, the closest runner within 10 units is the target instead.
        if (holderSq < 100.0f && holderSq > 4.0f) {
            Body_PadSteer(body, held, &target, angle, deflection);
            steered = 1;
            const float holderDist = MathSqrt(holderSq);
            for (int s = team->LineupFirstGet(0); s <= team->LineupLastGet(0); ++s) {
                CBPlayer& b = team->slots[s];
                // The role word is checked before his fielder task is read, because a body in
                // another role does not use that task.
                if (s == position || !b.body || b.body->RoleWord() != 1) {
                    continue;
                }
                CHuman* h = b.HumanGet();
                const Vec3 his = BodyPos(b.body);
                const Vec3& steer = b.body->fielderTask.action.steeringTarget;
                // With the holder 8 units from the base, a teammate running there from 6 units is
                // sent back (6 is over both 5 and 8 - 3), while one at 4.5 units keeps going and
                // may cover it.
                const float hisDist = GroundDist(his, target);
                // Sent back when he is not clearly nearer the base than the holder.
                const bool headingThere = h->moveState == 2 && VecDistSq(&steer, &target) < 16.0f && hisDist > 5.0f &&
                                          hisDist > holderDist - 3.0f;
                const bool standingThere = h->moveState != 2 && VecDistSq(&his, &target) < 16.0f;
                if (headingThere || standingThere) {
                    h->SpotReturn();
                }
            }
        } else if (holderSq >= 100.0f) {
            CBaserunner* r = opponent->ClosestRunnerGet(&me);
            if (r) {
                const Vec3 rp = r->PosGet();
                if (VecDistSq(&me, &rp) < 100.0f) {
                    Body_PadSteer(body, held, &rp, angle, deflection);
                    steered = 1;
                }
            }
        }
    }
    if (!steered) {
        Body_PadDirectionUpdate(body, held, angle, deflection);
    }
    return 1;
}

// Throws to the base the buttons name; 1 when a throw went out.
int CFielder::ControllerThrow(const PadRecord& pad) {
    int base = 0;
    if (padBase == 0) {
        Decide(1);
        // Decide reports nothing itself, so a throw is recognised by the 115 that Throw and
        // ThrowToFirst leave in moveState.
        return moveState == 115 ? 1 : 0;
    }
    if (padBase == -1) {
        // During a catch just a fresh press counts. Afterwards a held button is enough, so a base
        // button kept down through the catch sends the throw as soon as it ends.
        base = PadBaseGet(Body_CatchingBool(body) ? pad.pressed : pad.buttons, 1);
    } else {
        base = padBase;
    }
    if (base >= 1 && base <= 4) {
        return Throw(team->ClosestCoverGet(base), base);
    }
    if (base != 5 || position == 0) {
        return 0;
    }
    if (position >= 6) {
        const int relay = team->coach.RelayManGet();
        // Slots 0 and 1 are not used as relay men here; for those, or a negative answer, the throw
        // goes to whoever is closest to second.
        if (relay < 2) {
            return Throw(team->ClosestGet(2), 2);
        }
        return Throw(relay, 5);
    }
    if (position == 3 || position == 5) {
        // 8 - position pairs 3 with 5 and 5 with 3. The partner gets the ball at second if he is
        // nearer to it; otherwise the throw goes to slot 0.
        const int other = 8 - position;
        const Vec3 second = BaseTarget(2);
        if (GroundDist(BodyPos(team->slots[other].body), second) < GroundDist(PosGet(), second)) {
            return Throw(other, 2);
        }
    }
    return Throw(0, 5);
}

// ---- throws -----------------------------------------------------------------------------

float CFielder::ThrowTimeGet(float distance) const {
    float s = throwSpeed * kFpsToMph;
    ThrowSpeedScaleFixed(&s, distance);
    return distance / (s * kMphToFps) + 0.2f;
}

// 1 when the throw goes at the easy speeds: an infielder while the scorer sees no force
// to hurry for, or nobody of the batting side on the base paths.
int CFielder::UnhurriedThrowBool() {
    return (position < 6 && scorer->NoForceSafeBool()) || !opponent->BasePathBool(0, 6);
}

// The speed (mph) of a hurried throw over d feet.
float CFielder::HurriedThrowSpeed(float d) const {
    float speed = throwSpeed * kFpsToMph;
    // His own arm counts just for an infielder throwing 90 feet or more; shorter throws and those
    // from the outfield start from a flat 75. The distance scaling is applied in both cases.
    if (d < 90.0f || position >= 6) {
        speed = 75.0f;
    }
    ThrowSpeedScale(&speed, d);
    return speed;
}

// The thrower's task words for a throw to the receiving body: kind and speed; the first
// baseman's soft toss plays the toss form; a throw to first that is to retire the
// batter-runner is made at him (his task linked for it), any other throw is not. The
// receiver watches the ball come.
void CFielder::ThrowWordsSet(CPlayerMotion* receiverBody, int kind, float speed, int atBatterRunner) {
    CTaskFielder& task = body->fielderTask;
    task.throwKind = kind;
    task.throwSpeed = speed;
    task.throwStyle = kind == 2 ? 2 : 0;
    // Cleared first, so the throw is marked as aimed at the runner just when one is found on path
    // 0 with a runner's body to link to.
    task.throwAtRunner = 0;
    if (atBatterRunner) {
        CHuman* runner = opponent->BasePathHumanGet(0, 0);
        if (runner && runner->body && runner->body->role == BODY_RUNNER) {
            Body_TagLink(body, runner->body);
            task.throwAtRunner = 1;
        }
    }
    receiverBody->fielderTask.lookAtBall = 1;
}

int CFielder::Throw(int receiver, int base) {
    // A throw to first with a runner on path 0 has its own form, with the receiver stretching 40
    // times in 100. Cases where it does not apply fall through to the general throw.
    if (position < 6 && receiver == 2 && base == 1 && opponent->BasePathHumanGet(0, 0)) {
        return ThrowToFirst(plat::Rand() % 100 < 40 ? 1 : 0);
    }
    MY_ASSERT(receiver >= 0);
    if (receiver == position) {
        return 0;
    }
    // Position 1 may not throw while BusyBool holds. Both refusals come before the slot state
    // changes, so a refused throw leaves him as he was.
    if (position == 1 && BusyBool()) {
        return 0;
    }
    SlotStateSet(401);
    if (receiver >= CTeam::kSlots) {
        plat::Halt("Bad Target Player for Throw");
    }
    CBPlayer* r = team->BPlayerPtrGet(receiver);
    if (!r) {
        plat::Halt("Bad Target Player for Throw");
    }
    CPlayerMotion* rb = r->body;
    if (!rb) {
        plat::Halt("Bad Throw Target Motion");
    }
    const Vec3 me = PosGet();
    // A receiver still in the pitcher's role has to become a fielder before he can take the ball,
    // and he is turned toward the thrower.
    if (r->role == ROLE_PITCHER) {
        r->RoleChange(ROLE_FIELDER);
        rb->heading = HeadingTo(BodyPos(rb), me);
    } else if (receiver == 0 && base == 1) {
        const Vec3 first = BaseTarget(1);
        // For a throw of more than 30 feet, slot 0 is put on first base at once so that he is
        // there to receive it. On a shorter one he is left where he stands.
        if (MathSqrt(VecDistSq(&me, &first)) > 30.0f) {
            PlaceBody(rb, first, HeadingTo(first, me));
            r->BodyIdle();
        }
        r->stateCode = 404;
    } else {
        CPitcher* p = team->PitcherGet();
        // After a pitch that got away, the receiver is placed straight on his base. The flag is
        // cleared as it is used, so later throws in the play find their receivers where they
        // really are.
        if (p && p->pitch.pitchAway && base >= 1 && base <= 3) {
            p->pitch.pitchAway = 0;
            if (base == 2) {
                g_playBall.CoverSideSet(receiver);
            }
            r->BodyIdle();
            PlaceBody(rb, BaseTarget(base), g_playBall.BaseAngleGet(base) * kDegToRad);
        } else {
            r->stateCode = 404;
        }
    }
    Body_ThrowReceiverSet(body, rb);
    // Measured after the branches above, since they may have moved the receiver; an earlier
    // distance would give the wrong kind and speed.
    const float d = GroundDist(BodyPos(rb), me);
    int kind = 0;
    float speed = 0.0f;
    if (UnhurriedThrowBool()) {
        // Without hurry, position 2 tosses softly under 70 feet: 50 feet gives kind 2 at 64 mph,
        // 80 feet gives kind 1 at 70. A hurried throw keeps kind 0.
        kind = d < 70.0f && position == 2 ? 2 : 1;
        speed = kind == 2 ? 64.0f : 70.0f;
    } else {
        speed = HurriedThrowSpeed(d);
    }
    ThrowWordsSet(rb, kind, speed, 0);
    const Vec3 catchPoint = Body_ThrowTargetGet(rb);
    ballManager->ThrowSetup(me, catchPoint, &rb->skeleton, 1, speed, 1.0f);
    moveState = 115;
    team->throwerSlot = position;
    team->ThrowTargetSet(receiver, base, 0);
    const FielderThrowEvent e{.thrower = position, .receiver = receiver, .base = base,
                              .ball = &ballManager->lastPosition, .rundownActive = rundownActive};
    EventMan::Post(EVENT_FIELDER_THROW, &e, 0);
    return 1;
}

int CFielder::ThrowToFirst(int stretch) {
    // Position 2 is himself the receiver of this throw, so he cannot make it; 0 tells the caller
    // that nothing went out.
    if (position == 2) {
        return 0;
    }
    SlotStateSet(401);
    CBPlayer* r = team->BPlayerPtrGet(2);
    CPlayerMotion* rb = r->body;
    if (!rb) {
        plat::Halt("Bad Throw Target Motion");
    }
    r->stateCode = stretch ? 405 : 406;
    Body_ThrowReceiverSet(body, rb);
    const Vec3 me = PosGet();
    const float d = GroundDist(BodyPos(rb), me);
    int kind = 1;
    float speed = 74.0f;
    if (!UnhurriedThrowBool()) {
        kind = 0;
        speed = HurriedThrowSpeed(d);
    }
    // The final 1 links the thrower to the runner on path 0, which Throw does not ask for.
    ThrowWordsSet(rb, kind, speed, 1);
    ballManager->ThrowSetup(me, Body_ThrowTargetGet(rb), &rb->skeleton, 0, speed, 1.0f);
    moveState = 115;
    team->throwerSlot = position;
    team->ThrowTargetSet(2, 1, 2);
    // The first baseman's two receive words announce the throw.
    rb->fielderTask.firstBaseReceive = 0;
    rb->fielderTask.receive = 1;
    const FielderThrowEvent e{.thrower = position, .receiver = 2, .base = 1,
                              .ball = &ballManager->lastPosition, .rundownActive = rundownActive};
    EventMan::Post(EVENT_FIELDER_THROW, &e, 0);
    return 1;
}

int CFielder::BusyBool() const {
    const int a = body ? body->fielderTask.action.actionNumber : 0;
    if (a == 22 || a == 23 || a == 25 || a == 26) {
        return 1;
    }
    // A watched lead runner counts as busy even when the fielder's own body and slot are free.
    // Throw consults this for position 1.
    return (slot && slot->stateCode == 408) || scorer->watchedLeadRunner != -1 ? 1 : 0;
}

// ---- tag links --------------------------------------------------------------------------

void CFielder::TagTargetSet(int runnerSlot) {
    // An index outside the slots gives a null body, so -1 can be passed in without reading past
    // the array.
    CPlayerMotion* rb = runnerSlot >= 0 && runnerSlot < CTeam::kSlots ? opponent->slots[runnerSlot].body : nullptr;
    Body_TagLink(body, rb);
    // The holder who goes after a runner reaches out to the side; a fielder who is still to
    // take the ball tags him from the catch.
    body->fielderTask.tagVariant = rb && HolderBool() ? 1 : 0;
    tagTarget = runnerSlot;
}

void CFielder::TagReceive(int runnerSlot, int atHome) {
    TagTargetSet(runnerSlot);
    Body_TagReceiveExpect(body);
    // 412 is kept for position 1 at home; the others get 407, which suspends most of Update while
    // they wait for the ball.
    SlotStateSet(atHome && position == 1 ? 412 : 407);
    if (position == 2 && scorer->throwPlay && (team->holderSlot == 0 || team->throwerSlot == 0)) {
        body->fielderTask.firstBaseReceive = 1;
    }
}

void CFielder::TagTargetClear(int runnerSlot) {
    CPlayerMotion* rb = runnerSlot >= 0 && runnerSlot < CTeam::kSlots ? opponent->slots[runnerSlot].body : nullptr;
    Body_TagLink(body, rb);
    tagTarget = -1;
}

void CFielder::TagTargetRelease() {
    // While a force is on with fewer than three outs, the link is kept one more second and Update
    // undoes it. In other cases it is cut at once.
    if (scorer->outs < 3 && scorer->ForceBool()) {
        tagReleaseTimer = 1.0f;
        return;
    }
    Body_TagUnlink(body);
    tagTarget = -1;
}

void CFielder::RunnerDone(int runnerSlot) {
    if (runnerSlot == tagTarget) {
        TagTargetRelease();
    }
    if (scorer->outs == 3) {
        controlled = 0;
        const int a = body->fielderTask.action.actionNumber;
        // On the third out he leaves at once if his action is one that ExitCheck accepts.
        // Otherwise the request stays set and Update tries again each frame until the action has
        // finished.
        if (a == 5 || a == 14 || a == 15 || a == 19 || a == 20 || a == 21) {
            ExitCheck();
        } else {
            exitRequested = 1;
        }
    }
}

void CFielder::TagTargetDrop(int runnerSlot) {
    if (runnerSlot == tagTarget) {
        TagTargetRelease();
    }
}

// ---- other operations -------------------------------------------------------------------

void CFielder::PlayEnd() {
    controlled = 0;
    padActionTimer = 0.0f;
    exitRequested = 0;
    fielderFlag = 0;
    if (team) {
        // throwerSlot belongs to the whole team, so ending the play for one fielder clears it for
        // all of them.
        team->throwerSlot = -1;
    }
}

int CFielder::TagRangeBool(int base) {
    const Vec3 b = BaseTarget(base);
    // A cheap test before the reach check: the limit is squared, so 15 means about 3.9 units. It
    // uses lastPosition, the place recorded by Update, and not where he is at this moment.
    if (VecDistSq(&lastPosition, &b) > 15.0f) {
        return 0;
    }
    return Body_TagReachBool(body, base);
}

void CFielder::WalkOffStart() {
    walkOffCount += 1;
    // Staggers the walk so that the fielders do not set off together: position 8 waits 0.1 seconds
    // and position 0 waits 0.9.
    SpotReturnHiddenAfter(static_cast<float>(9 - position) * 0.1f);
}

void CFielder::ExitCheck() {
    const int a = body->fielderTask.action.actionNumber;
    if (a == 5 || a == 14 || a == 15 || a == 19 || a == 20 || a == 21) {
        DugoutReturn();
        exitRequested = 0;
        leaving = 1;
    }
}

// The requests are floats used as flags, where nonzero means waiting. Update tests A before B, and
// taking either stance clears both, so a B asked for together with A is dropped.
void CFielder::StanceRequestA() { standRequestA = 1.0f; }
void CFielder::StanceRequestB() { standRequestB = 1.0f; }

void CFielder::StanceA() {
    standRequestA = standRequestB = 0.0f;
    SlotStateSet(414);
}

void CFielder::StanceB() {
    standRequestA = standRequestB = 0.0f;
    SlotStateSet(413);
}

void CFielder::FirstBaseStance() {
    // He goes to the hold point just with an opponent on path 1 to 2 and none on 3 to 4. Otherwise
    // the ordinary stance is requested, and Update can meet it later in the same frame because it
    // runs ReadyStanceStep first.
    if (opponent->BasePathBool(3, 4) || !opponent->BasePathBool(1, 2)) {
        StanceRequestB();
        return;
    }
    // The heading is minus an eighth of a turn, -45 degrees in radians. The body is placed before
    // the ready motion starts, so the motion begins from the hold point.
    PlaceBody(body, holdPoint, -0.7854f);
    Body_ReadyStart(body);
    SlotStateSet(413);
    standRequestB = 0.0f;
}
