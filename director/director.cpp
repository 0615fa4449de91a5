#include "director/director.h"

CDirector g_director;

void CDirector::Init() { state = 0; }

void CDirector::SetState(int stateArg, float time) {
  state = stateArg;
  stateTimeLeft = time;
  stateLength = time;
}

void CDirector::PreUpdate(float) {}

void CDirector::Update(float dt) {
  stateTimeLeft -= dt;
  if (stateTimeLeft < 0.0f) stateTimeLeft = 0.0f;
}

void CDirector::MarkersRender(void*) {}
void CDirector::UpdateIntroMovie() {}
