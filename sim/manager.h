// The team's manager, who sets the defence before each pitch (infield depth and the
// first baseman holding the runner), the two dugout points set at start-up, and the
// match's message slots, which carry no behaviour in this program.
#pragma once

#include "core/vector_math.h"

class CTeam;
class CScorer;

class CManager {
public:
    CManager() {}
    virtual ~CManager() {}

    void Init(int awayArg, CTeam* teamArg);
    // Per frame; both the home and the away branch are empty.
    void Update();
    // Meant for the fielding team's manager (its opposing team is asked for runners).
    void Alignment(int noReturn);
    void AlignAndReturn();

    int home = 0;
    int away = 0;
    CTeam* team = nullptr;
    CScorer* scorer = nullptr;
    CTeam* opposingTeam = nullptr;
    CTeam* teamAgain = nullptr;
};

class CDugout {
public:
    virtual ~CDugout() {}
    // Set by a static initialiser; nothing reads them (the dugouts in use come from the
    // stadium's position record).
    static Vec3 defaultPoints[2];
};

class CMessage {
public:
    virtual ~CMessage() {}
    void* ref = nullptr;
};

class CMessageManager {
public:
    CMessageManager() {}
    virtual ~CMessageManager() {}
    CMessage slots[3];
};
