// The stadium's public-address announcer: introduces each batter, announces players sent
// in, fills quiet moments of the game with stadium announcements, and speaks in the
// seventh inning and at the game's end. A module over one speech project ("PA") on the
// crowd's announcer submix; the game audio starts, steps and stops it.
#pragma once
#include <cstdint>

#include "core/debug_menu.h"
#include "src/Audio/dizu_zor.h"
#include "src/Audio/speech_request.h"

namespace PA {

struct State {
  int32_t loaded = 0;
  int32_t subscribed = 0;
  int32_t inning = 1, topHalf = 1;
  int64_t idleDue = 0;  // milliseconds; 0 not scheduled
  int32_t suppressIdle = 0, cameraWindow = 0, pauseWindow = 0;
  DebugMenu* tuningPage = nullptr;  // "Audio PA Announcer", built on the first event 88
};
State& StateGet();
DIZU_Zor& Project();

void Init(int noLoad);
int Load();  // event 89: the project, then the handlers
void DeInit();
void Stop();
int IdleBool();
void Update();
void GameEndAnnounce();
void OnEvent(int event, const void* payload);
// The handlers: the game's first half-inning empties the queue and lets idle announcements
// come; a half-inning start sets the inning; the line score of the seventh's top calls the
// stretch; the game's result stops idle announcements; the pause menu and the idle camera
// open and close their windows; a batter up is introduced; a substitution is announced;
// the first sound-manager step builds the tuning page.
void RowFlush();
void InningSet(const void* payload);
void InningTrigger();
void IdleSuppress();
void WindowChange(int event);
void BatterIntroduce(const void* payload);
void PlayerAnnounce(const void* payload);
void TuningPageCreate();
// The tuning values' change: a negative idle time is stored as 0.
void IdleTuningChanged(void* user);

}  // namespace PA
