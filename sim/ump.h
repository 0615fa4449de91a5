// The umpire crew and the base coaches. Least form until the crew is built: Init and the
// per-frame step only count.
#pragma once

#include "sim/human.h"

class CUmp : public CHuman {
public:
    void Init();
    void Update(float dt);

    int initCount = 0;
    int updateCount = 0;
    int updateStamp = 0;
};
