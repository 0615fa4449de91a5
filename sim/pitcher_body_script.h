// Test-only: the pitcher's delivery as the match rules' tests script it on the pitcher
// task's words, where a test shows a rule best without animation. From the set (action 8)
// code 501 starts the wind-up (action 10, 0.3 s), then the delivery (action 11, 0.8 s),
// which lets the ball go 0.3 s in.
#pragma once

#include "sim/ball_manager.h"
#include "motion/pitcher_task.h"

namespace pitcher_script {

// The pitcher rests on the mound: no action yet, or the rest cycle his task starts with.
inline bool Resting(const CTaskPitcher& task) {
    const int s = task.action.state;
    return s == 0 || (s >= pitcher_state::kStance && s <= pitcher_state::kFidget);
}

// One frame of the delivery. Returns true in the frame the ball leaves the hand.
inline bool DeliveryStep(CTaskPitcher& task, int pitcherCode, bool& released, float dt) {
    CActionPitcher& pt = task.action;
    if (pitcherCode == 501 && pt.state == 8) {
        pt.state = 10;
        pt.elapsed = 0.0f;
        released = false;
    }
    if (pt.state != 10 && pt.state != 11) return false;
    pt.elapsed += dt;
    if (pt.state == 10 && pt.elapsed >= 0.3f) {
        pt.state = 11;
        pt.elapsed = 0.0f;
        pt.releaseTime = 0.8f;
    } else if (pt.state == 11 && !released && pt.elapsed >= 0.3f) {
        g_ballManager.PitchRelease();  // the delivery timeline lets the ball go
        released = true;
        return true;
    } else if (pt.state == 11 && pt.elapsed >= pt.releaseTime) {
        pt.state = 0;
    }
    return false;
}

}  // namespace pitcher_script
