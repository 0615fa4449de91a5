// The player, coach and umpire bodies as start-up and the frame loop use them. Least
// form: no bodies yet.
#pragma once

class CBallManager;

void PlayerBodiesSetup(CBallManager* ballManager);
void PlayerBodiesReset(float dt);
