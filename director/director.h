// The director: moves one ball game through its phases, from the pre-game intro to the
// moment the match program leaves. The game flow steps the play and keeps two small
// words, its play state and its game state; the director watches them and enters one of
// its own numbered states when a watched word matches, switching panels, the catcher's
// visibility, markers, fades and the replay, and posting events that the overlay, audio
// and cameras react to. It also books the game's statistics, makes the computer's
// substitutions, keeps the pitch history, and plays the stadium's intro movie and takes
// the program out at the end.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "director/camera_director.h"
#include "director/director_world.h"
#include "director/instant_replay.h"
#include "director/pitch_history.h"
#include "scene/markers.h"

class GameFlowMan;

// The director's states.
enum DirectorState : int {
  DIRECTOR_INTRO = 1,
  DIRECTOR_HALF_INNING_BREAK = 2,
  DIRECTOR_CHANGE_OF_SIDES = 3,
  DIRECTOR_HALF_INNING_START = 4,
  DIRECTOR_LINEUP = 5,
  DIRECTOR_BATTER_UP = 6,
  DIRECTOR_PITCHERS_TURN = 7,
  DIRECTOR_PITCH_SELECTION = 8,
  DIRECTOR_PITCH = 9,
  DIRECTOR_BALL_HIT = 10,
  DIRECTOR_PITCH_CAUGHT = 11,
  DIRECTOR_BALL_IN_PLAY = 12,
  DIRECTOR_PLAY_OVER = 13,
  DIRECTOR_AUTO_REPLAY = 14,
  DIRECTOR_LINE_SCORE = 15,
  DIRECTOR_GAME_OVER = 16,
  DIRECTOR_PITCHERS_OF_RECORD = 17,
  DIRECTOR_GAME_HIGHLIGHT = 18,
  DIRECTOR_END_OF_GAME_MENU = 19,
  DIRECTOR_LEAVE = 20,
};

class CDirector {
 public:
  static constexpr int kWatches = 19;
  static constexpr int kAttractGame = 6;
  // Game time without any change of the game's phase, score or ball after which a game is
  // taken to be stuck: the program then ends with a message and a failure status.
  static constexpr float kStallSeconds = 300.0f;
  // A game that moves but gets nowhere (no pitch that counts, no out, run, batter or
  // half-inning) for this long cannot go on either.
  static constexpr float kNoProgressSeconds = 900.0f;

  struct Watch {
    int32_t value;  // -1 unarmed
    int* word;      // the game flow's play state or game state; null unarmed
  };
  struct Substitution {
    int32_t team, slot, player;
  };
  // Where the program goes at the end: a console program path and its arguments.
  struct ExitRecord {
    const char* path;
    int argc;
    const char* const* argv;
  };

  // Statistic events 103-106 as the director books them (also used by the tests).
  static int OnBattingStat(int event, const void* payload, uint64_t user);
  static int OnPitchingStat(int event, const void* payload, uint64_t user);
  static int OnFieldingStat(int event, const void* payload, uint64_t user);
  static int OnFieldingPairStat(int event, const void* payload, uint64_t user);

  // ---- phase machine ----
  void Init();
  void SetState(int stateArg, float duration);
  void PreUpdate(float dt);  // the empty hook before the match step
  void Update(float dt);
  void TriggersInstall();
  void TriggersPoll();
  void QuitStart();
  void PanelsReset();
  void CatcherAlphaPick();
  void CatcherAlphaSet(int alpha);
  // The alpha the catcher takes between pitches: his full alpha, but the batting view's
  // while the camera shows the batting view, which stands low behind him and looks past
  // him (at least 1, so that he stays active). CatcherFollowCamera, every frame, keeps it
  // between pitches while the camera shows the batting view and gives the full alpha back
  // when the camera leaves it.
  int CatcherRestAlpha() const;
  void CatcherFollowCamera();
  void MarkersRender(void* engineCamera);
  // The controlled-player marker off and the ball's landing marker hidden.
  void MarkersOff();

  int OffenseCpuBool();  // true when a controller plays the batting side
  int DefenseCpuBool();  // true when a controller plays the fielding side
  int BatterIdGet();
  int PitcherIdGet();
  // The side of the screen the in-play panels take: 1 (right) with no batter or a batter
  // who bats from the other side, else 0.
  int PanelSide();
  int BatCursorBool();
  int LeagueGameBool();

  // ---- phase actions ----
  void Substitute(int team, int slot, int newPlayer, int oldPlayer, int mode);
  void SubstitutionApply();
  void ForcedPitchingChange();
  void PitchSituationCompute();
  void BattingInterfaceUpdate();
  void PitchHistoryShow();
  // The bat cursor from the batting-timing model; shown and turned as the phase gives them.
  void BatCursorShow(int shown, int turned);
  void PadRumble(int batting, int fielding);

  // ---- intro movie and the way out ----
  // The intro movie's path for a stadium and the night flag; false (and no path) for a
  // stadium without a movie.
  static bool IntroMoviePath(int stadium, int night, char* out, int size);
  void UpdateIntroMovie();
  ExitRecord ExitRecordGet() const;
  // Everything of the way out before the program change: statistics, fatigue, audio,
  // graphics, the parked league data block, the controllers.
  void ExitSteps();
  [[noreturn]] void ExitToFrontEnd();

  void WorldSet(DirectorWorld* worldArg) { world = worldArg; }
  DirectorWorld* WorldGet() const { return world; }

  // ---- fields ----
  int state = 0;
  int previousState = 0;
  float timeLeft = 0.0f;
  float duration = 0.0f;
  Watch watches[kWatches] = {};
  CameraDirector cameraDirector;
  InstantReplay instantReplay;
  BallMarker ballMarker;
  CPlayerMarker playerMarker;
  BattingInterface battingInterface;
  float pitchFlightTimer = 0.0f;
  int pitchTimerExpired = 0;
  PitchHistory pitchHistory;
  const void* currentBatter = nullptr;
  int defenceCardShown = 0;
  GameFlowMan* gameFlow = nullptr;
  int held = 0;
  int lineScoreShown = 0;
  int restart = 0;
  int pitcherWornOut = 0;
  Substitution pendingSubstitution = {-1, -1, -1};
  int32_t pitchSituation[7] = {};
  // Set when the half-inning break (the line score between halves) has ended; cleared on
  // every state change. The game flow's half-inning break waits for it.
  int halfInningBreakEnded = 0;
  int catcherAlpha = 255;  // the alpha last applied to the catcher
  int catcherCameraMode = -1;  // the camera mode CatcherFollowCamera saw last frame
  float stallTime = 0.0f;
  float progressTime = 0.0f;  // seconds since the scoreboard, batter or half-inning changed
  float gameTime = 0.0f;  // seconds of frame time since start-up
  int pitchesThrown = 0;  // pitches released since start-up
  int divesStarted = 0;   // fielders' dive catches started since start-up
  int leapsStarted = 0;   // fielders' leaping catches started since start-up

 private:
  void EntryActions();
  void StateStep(float dt);
  void BatterUpSteps();
  void PitchersTurnSteps();
  void DefenceCardCheck();
  void RevealFade();
  void CatcherRamp();
  void StallCheck(float dt);
  void PausedStallCheck(float dt);
  uint64_t StallSignature();
  DirectorWorld* world = DirectorWorld_Program();
  uint64_t stallSignature = 0;
  uint64_t progressSignature = 0;
};

// The two catcher alphas and the idle-reset flag that player motion reads.
extern float g_catcherFullAlpha;
extern float g_catcherViewAlpha;
extern int32_t DirectorIdleFlag;

extern CDirector g_director;

