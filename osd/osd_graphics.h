// The on-screen display as the match's start-up and frame loop use it. Least form: the
// overlay is not built yet; it keeps its words and draws nothing.
#pragma once

class OSDGraphics {
 public:
  static void Enter();
  static void Update(int directorState, float dt);
  static void Render();
  static void ScreenFlagsClear();

  static int pauseWord;       // 1 while the pause menu or a full screen pauses the game
  static int fullScreenWord;  // 1 between events 74 and 76
  static unsigned char screenFlags[16];
};

// Advances the loading picture (fraction 0..1).
void LoadProgressSet(float fraction);
