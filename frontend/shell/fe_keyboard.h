// The on-screen keyboard. Not built yet: it is made at start-up and draws nothing.
#pragma once

class FeKeyboard {
 public:
  FeKeyboard();
  void Draw() {}
};

extern FeKeyboard* g_feKeyboard;
