#include "src/Audio/game_audio.h"

GameAudio* GameAudio::Instance() {
  static GameAudio audio;
  return &audio;
}

void GameAudio::Init(int) {}
void GameAudio::Update(float) {}
void GameAudio::DeInit(GameAudio*) {}
