// The computer's choice for the fielder who holds the ball is an operation of CFielder
// (CFielder::Decide, fielder_ai.cpp): it compares, base by base, when each runner reaches
// a base with when the ball can get there, keeps the best candidates in evaluation records
// (retouch, force, double play, rundown) and picks one with fixed margins.
//
// decisionCode: 1-4 get the ball to that base (a throw to its cover, or the holder runs
// there himself), 100-108 throw to line-up index code - 100, 300 keep the ball.
#pragma once

#include "sim/fielder.h"

// The computer-decision class of the fielder; the choice itself lives in CFielder.
class CFielderAI : public CHumanAI {
public:
    ~CFielderAI() override {}
};
