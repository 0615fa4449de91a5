// Tasks: the per-role state machines of a body. A task decides, frame by frame and from
// the match situation, which action of its role the body performs next, and chains the
// role's actions through their completion callbacks. A frame of every task is its
// decision step first, then its action's step with the same frame time.
#pragma once

class CTask {
public:
    virtual void Init() = 0;
    virtual void Update(float dt) = 0;

protected:
    CTask() = default;
    ~CTask() = default;  // tasks live in static bodies and are never destroyed
};
