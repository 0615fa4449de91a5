// The director as start-up and the frame loop use it. Least form: it keeps its state
// and the game-flow slot; the broadcast itself is not built yet.
#pragma once

class GameFlowMan;

class CDirector {
 public:
  void Init();
  void SetState(int stateArg, float time);
  void PreUpdate(float dt);
  void Update(float dt);
  void MarkersRender(void* engineCamera);
  void UpdateIntroMovie();

  int state = 0;
  float stateTimeLeft = 0.0f;
  float stateLength = 0.0f;
  GameFlowMan* gameFlow = nullptr;
};

extern CDirector g_director;
