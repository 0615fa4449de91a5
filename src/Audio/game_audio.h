// The match programs' audio object: starts and stops the audio side of a match, steps it
// once a frame, keeps the listener on the camera, and turns game events into sound
// effects placed on the field by three emitters, and fireworks (swapping the game-effects
// bank for the firework bank and back).
#pragma once
#include <cstdint>

#include "src/Audio/snd_emitter.h"

class GameAudio {
 public:
  static GameAudio* Instance();
  void Init(int flag);
  void Update(float dt);
  // Shuts the audio down before the program leaves.
  static void DeInit(GameAudio* audio);
  float ElapsedGet() const { return elapsed; }

  void FrontEndButtons(int code);
  void PlayerSounds(int event, const void* payload);
  void BatSounds(int event, const void* payload);
  void BallSounds(int event, const void* payload);
  void FireworksHandler(int type);
  void OnEvent(int event, const void* payload);
  // Event 88: the "Audio Game Stuff" page and the three emitter pages, once.
  void TuningPagesBuild();

  int state = 0;
  float deadline = 0.0f;
  int pendingState = 0;
  float pendingTime = 0.0f;
  SndEmitter bat, ball, player;
  uint8_t marks[26] = {};
  int lastCode = -1;
  int pitchType = 0;
  int32_t ballSound = -1;  // the driver writes the playing ball sound's handle here
  float elapsed = 0.0f;
  int32_t fireworks[10] = {};
  int nextFirework = 0;
  int lastBounceSound = -1;
  float lastBounceMag = 0.0f;
  float bounceQuietUntil = 0.0f;
  int effectsUsable = 1;
  int subscribed = 0;
  struct DebugMenu* tuningPage = nullptr;
  float now = 0.0f;  // program seconds as the audio sees them
};
