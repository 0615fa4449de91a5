// What the fielder role asks of a body's fielder task and skeleton. Every word the role and
// the task hand each other lives in the task (or, for the arrival word, in the skeleton):
// the role writes the throw words, the receive and tag links, the planner's permissions and
// the look-at requests there and reads the task's catch, speed and hold words. The calls
// below are the ones that do more than write a word: the receiver link, the throw target,
// the tag link and its result, the ready start and the pad steering. A plain skeleton (the
// rules tested without the engine) answers the throw target and the tag reach from where
// it stands.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CPlayerMotion;

// Links the thrower's fielder task with the task of the body that is to receive the throw.
void Body_ThrowReceiverSet(CPlayerMotion* thrower, CPlayerMotion* receiver);
// The point at which the receiving body takes a throw from the ball's current position.
Vec3 Body_ThrowTargetGet(CPlayerMotion* receiver);
// Links the fielder task with a runner's task (and has it face him); null drops the link
// and the look at him.
void Body_TagLink(CPlayerMotion* body, CPlayerMotion* runner);
void Body_TagUnlink(CPlayerMotion* body);
// The task is told to expect the ball from that runner's play.
void Body_TagReceiveExpect(CPlayerMotion* body);
int Body_TagReachBool(CPlayerMotion* body, int base);
// The stalled fielder stops: tag link dropped, pending receive and hold cleared.
void Body_StallClear(CPlayerMotion* body);
// Restarts the fielder action in its ready action, no callback.
void Body_ReadyStart(CPlayerMotion* body);
// The skeleton's locomotion has come to its end.
int Body_ArrivedBool(CPlayerMotion* body);
// Catching: action 1 with the catch word set, or action 28.
int Body_CatchingBool(CPlayerMotion* body);
// Pad operations of the fielder task.
void Body_PadSteer(CPlayerMotion* body, uint16_t held, const Vec3* point, float angle, float deflection);
void Body_PadDirectionUpdate(CPlayerMotion* body, uint16_t held, float angle, float deflection);
void Body_PadActionStart(CPlayerMotion* body, uint16_t held, float angle, float deflection);
