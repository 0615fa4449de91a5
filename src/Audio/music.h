// Music: walk-up music for each batter, music between half-innings, at the game's end and
// after home runs, and the front end's menu tracks. A module over one speech project
// ("MUSIC") whose control data choose the piece; each piece's channel picks one of four
// music submixes. The game audio starts, steps and stops it.
#pragma once
#include <cstdint>

#include "src/Audio/dizu_zor.h"
#include "src/Audio/speech_request.h"

class DIZU_Music : public DIZU_Zor {
 public:
  // Routes the fragment by its channel mask (1, 2, 4 or 8); any other mask stops the program.
  void GetPlayParams(const Fragment* fragment, int* volume, int* pan, int* extra, int* flags) override;
};

namespace Music {

struct State {
  int32_t loaded = 0;
  int32_t subscribed = 0;
  int32_t inning = 1, topHalf = 1;
  int32_t fading = 0, menuMusic = 0;
};
State& StateGet();
DIZU_Music& Project();

void Init();
int Load();  // event 89: the project, then the handlers
void DeInit();
int IdleBool();
int GameTypeGet();  // the music set
void Update();
void OnEvent(int event, const void* payload);
// The batter's class for his walk-up music by his batting average (a fraction).
int BattingClass(float average);

}  // namespace Music
