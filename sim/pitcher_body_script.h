// Test-only: the pitcher body's delivery as the match tests script it, standing in for the
// pitcher task until the bodies exist. From the set (action 8) code 501 starts the wind-up
// (action 10, 0.3 s), then the delivery (action 11, 0.8 s), which lets the ball go 0.3 s in.
#pragma once

#include "sim/ball_manager.h"
#include "sim/battery_body.h"

namespace pitcher_script {

// One frame of the delivery. Returns true in the frame the ball leaves the hand.
inline bool DeliveryStep(BatteryBodyWords& pt, int pitcherCode, bool& released, float dt) {
    if (pitcherCode == 501 && pt.pitcherAction == 8) {
        pt.pitcherAction = 10;
        pt.deliveryTime = 0.0f;
        released = false;
    }
    if (pt.pitcherAction != 10 && pt.pitcherAction != 11) return false;
    pt.deliveryTime += dt;
    if (pt.pitcherAction == 10 && pt.deliveryTime >= 0.3f) {
        pt.pitcherAction = 11;
        pt.deliveryTime = 0.0f;
        pt.deliveryLength = 0.8f;
    } else if (pt.pitcherAction == 11 && !released && pt.deliveryTime >= 0.3f) {
        g_ballManager.PitchRelease();  // the delivery timeline lets the ball go
        released = true;
        return true;
    } else if (pt.pitcherAction == 11 && pt.deliveryTime >= pt.deliveryLength) {
        pt.pitcherAction = 0;
    }
    return false;
}

}  // namespace pitcher_script
