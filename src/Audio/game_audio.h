// The game audio object as start-up and the frame loop use it. Least form: no sound yet.
#pragma once

class GameAudio {
 public:
  static GameAudio* Instance();
  void Init(int flag);
  void Update(float dt);
  // Shuts the audio down before the program leaves.
  static void DeInit(GameAudio* audio);
};
