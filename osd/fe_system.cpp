#include "osd/fe_system.h"

#include "core/event_man.h"
#include "core/game_events.h"

int FeSystem::fadeActive = 0;
float FeSystem::fadeElapsed = 0.0f;
float FeSystem::fadeDuration = 0.0f;
int FeSystem::fadeStart = 0;
int FeSystem::fadeTarget = 0;
int FeSystem::fadeCurrent = 0;
int FeSystem::fadeKind = 0;
int FeSystem::fadeColour = 0;
int* FeSystem::fadeDonePtr = nullptr;
int FeSystem::fadeDoneValue = 0;

namespace {

struct FadeStartedEvent {
  int milliseconds;
  float start;
  float target;
  int kindWord;
};
struct FadeLevelEvent {
  float level;
  int two;
};

}  // namespace

void FeSystem::FadeStart(int kind, int* donePtr, int doneValue, int colour, float seconds) {
  const int target = kind == 0 ? 0 : 255;
  if (target == fadeTarget) return;
  fadeStart = fadeCurrent;
  fadeTarget = target;
  fadeDonePtr = donePtr;
  fadeDoneValue = doneValue;
  fadeKind = kind;
  fadeColour = colour;
  fadeElapsed = 0.0f;
  fadeDuration = seconds;
  fadeActive = 1;
  FadeStartedEvent e{static_cast<int>(seconds * 1000.0f), fadeStart / 255.0f, fadeTarget / 255.0f, kind == 2 ? 0 : 2};
  EventMan::Post(EVENT_FADE_STARTED, &e, 0);
}

void FeSystem::FadeUpdate(float dt) {
  if (!fadeActive) return;
  fadeElapsed += dt;
  if (fadeDuration <= fadeElapsed) {
    fadeCurrent = fadeTarget;
    fadeActive = 0;
    if (fadeDonePtr != nullptr) *fadeDonePtr = fadeDoneValue;
    FadeLevelEvent e{fadeTarget / 255.0f, 2};
    EventMan::Post(EVENT_FADE_ENDED, &e, 0);
    return;
  }
  const float f = fadeElapsed / fadeDuration;
  fadeCurrent = static_cast<int>(fadeStart + (fadeTarget - fadeStart) * f);
  FadeLevelEvent e{fadeCurrent / 255.0f, 2};
  EventMan::Post(EVENT_FADE_STEP, &e, 0);
}

void FeSystem::CoverSet(int level) {
  fadeActive = 0;
  fadeCurrent = fadeTarget = level;
}

void FeSystem::Reset() {
  CoverSet(0);
  fadeDonePtr = nullptr;
  fadeElapsed = fadeDuration = 0.0f;
}
