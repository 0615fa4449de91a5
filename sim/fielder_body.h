// What the fielder role asks of a body's fielder task and skeleton. The receiver link, the
// throw target, the tag link and its result, the ready start and the pad steering reach
// the body's fielder task when the body's character is animated; the words the task does
// not carry (throw kind and speed, the receive and hold words, the skeleton's arrival word,
// the catch word, the pad counters) live in a table beside the bodies, one record per team
// and line-up slot, found through the body's skeleton. A plain skeleton (the rules tested
// without the engine) keeps only the table.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CPlayerMotion;

// The fielder task's words that the fielder role reads and writes.
struct FielderTaskWords {
    // Throw words of the thrower: kind 0 hard, 1 easy, 2 the first baseman's soft toss;
    // speed in miles per hour.
    int throwKind;
    float throwSpeed;
    CPlayerMotion* throwReceiver;  // the body that is to take the throw
    // The two receive words (0 and 1 when a throw to first is announced).
    int receiveWords[2];
    int firstBaseReceive;          // the first baseman takes a throw from the pitcher
    // Tag link to a runner's body and the pending receive from that runner's play.
    CPlayerMotion* tagRunner;
    int pendingReceive[2];
    Vec3 steeringPoint;            // the task's own steering point for a tag
    Vec3 defaultPoint;             // where that point goes back to when nothing is pending
    int holdWord;                  // non-zero: the throw to the pitcher waits
    float speedWord;               // compared with 0.1
    int catchWord;                 // set while action 1 is an actual catch
    int tagReach;                  // the task's tag-reach test
    int arrived;                   // the skeleton's arrival word
    // Pad operations handed to the task: steering toward a point, free direction, and the
    // delayed pad action.
    int padSteerCount;
    Vec3 padSteerPoint;
    int padDirectionCount;
    int padActionCount;
    uint16_t padHeld;
    float padStickAngle;
    float padStickDeflection;
};

// The record of a body (null body: a programming error, halts).
FielderTaskWords& FielderWords(CPlayerMotion* body);
// Clears every record (the bodies are built again).
void FielderWordsReset();

// Links the thrower's fielder task with the task of the body that is to receive the throw.
void Body_ThrowReceiverSet(CPlayerMotion* thrower, CPlayerMotion* receiver);
// The point at which the receiving body takes a throw from the ball's current position.
Vec3 Body_ThrowTargetGet(CPlayerMotion* receiver);
// Links the fielder task with a runner's task; null drops the link, and with no receive
// pending the steering target goes back to the task's default point.
void Body_TagLink(CPlayerMotion* body, CPlayerMotion* runner);
void Body_TagUnlink(CPlayerMotion* body);
// The task is told to expect the ball from that runner's play.
void Body_TagReceiveExpect(CPlayerMotion* body);
int Body_TagReachBool(CPlayerMotion* body, int base);
// The stalled fielder stops: tag link dropped, pending receive and hold cleared.
void Body_StallClear(CPlayerMotion* body);
// Restarts the fielder action in its ready action, no callback.
void Body_ReadyStart(CPlayerMotion* body);
int Body_ArrivedBool(CPlayerMotion* body);
// Catching: action 1 with the catch word set, or action 28.
int Body_CatchingBool(CPlayerMotion* body);
// Pad operations of the fielder task.
void Body_PadSteer(CPlayerMotion* body, uint16_t held, const Vec3* point, float angle, float deflection);
void Body_PadDirectionUpdate(CPlayerMotion* body, uint16_t held, float angle, float deflection);
void Body_PadActionStart(CPlayerMotion* body, uint16_t held, float angle, float deflection);
