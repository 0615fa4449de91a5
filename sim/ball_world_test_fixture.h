// The common start of the ball physics tests: a physics world with one match ball and no
// stadium.
#pragma once

#include <gtest/gtest.h>

#include "sim/ball_cs.h"
#include "sim/physics_world.h"
#include "sim/stadium_collision.h"

namespace ball_test {

struct BallWorldTest : ::testing::Test {
    void SetUp() override {
        StadiumCollisionWorldSet(nullptr);
        world.Init();
        ball = world.AddBall();
        ASSERT_NE(ball, nullptr);
        ball->SetBall(kBallRadius, kBallMass);
        ball->MatchSettingsApply();
    }
    PhysicsWorld world;
    BallCS* ball = nullptr;
};

}  // namespace ball_test
