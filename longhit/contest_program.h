// LONGHIT's own steps in the shared start-up and frame: the play manager started on the
// program's match in place of the match's game flow, and the contest's frame.
#pragma once

// Sets the program word and the shared start-up's and frame's contest steps.
void ContestProgram_Install();
// The play manager over the program's match, the contest started.
void ContestProgram_Init();
// One frame's play: the play manager, the bodies, the physics worlds, the players, the bats
// and the ball, the contest's distance; at the end of the contest, the way out.
void ContestProgram_Frame(float dt);
// The overlay's screen over the play: 0 when none holds it.
int ContestProgram_OverlayScreenGet();
// 1 while the pause menu or a pulled controller's notice holds the contest.
int ContestProgram_PausedBool();
