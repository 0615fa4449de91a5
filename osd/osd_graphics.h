// The match overlay as the start-up, the frame loop and the director use it. Its camera,
// start-up (loading picture and ring, widget managers) and drawing pass are built; its
// screens and panels are not drawn yet: the overlay keeps its screen id, its paused, cut-away and
// end-of-game-menu words and the shown/hidden state of every in-play panel the director
// switches, steps the full-screen fade and runs the screens that a computer-only game
// passes through (the pre-game line-up closes by itself; the post-game report takes Cross,
// the button that confirms its Quit, from either controller and leaves as Quit does, and
// leaves by itself when no controller is plugged in or no button can come any more).
#pragma once

#include "core/vector_math.h"

struct EngineCamera;
struct Frame;
struct Raster;
struct RpWorldObj;

// The overlay screen ids: the screen that owns the controllers.
enum OsdScreen : int {
  OSD_SCREEN_IN_PLAY = 0,
  OSD_SCREEN_CONTROLS_HELP = 1,
  OSD_SCREEN_CONTROLLER_SETUP = 2,
  OSD_SCREEN_BATTING_VIEW = 3,
  OSD_SCREEN_BOX_SCORE = 4,
  OSD_SCREEN_BULLPEN = 5,
  OSD_SCREEN_FIELDING_VIEW = 6,
  OSD_SCREEN_TIPS = 7,
  OSD_SCREEN_LINE_SCORE = 8,
  OSD_SCREEN_OPTIONS = 9,
  OSD_SCREEN_PAUSE_MENU = 10,
  OSD_SCREEN_PLAYER_OF_THE_GAME = 11,
  OSD_SCREEN_POST_GAME_REPORT = 12,
  OSD_SCREEN_PRE_GAME_LINEUP = 13,
  OSD_SCREEN_STAT_CARDS = 14,
  OSD_SCREEN_STATISTICS = 19,
  OSD_SCREEN_LINEUP = 20,
  OSD_SCREEN_REPLAY_VIEWER = 21,
  OSD_SCREEN_CONTROLLER_REMOVED = 22,
  OSD_SCREEN_SUBSTITUTION_NOTICE = 23,
  OSD_SCREEN_SUBSTITUTION_WAIT = 24,
  OSD_SCREEN_LEAVING = 25,
};

// The in-play panels the director shows and hides (shown flags and what they show).
struct OsdPanels {
  int count;            // count panel
  int countSide;
  int countPitchLine;   // the pitch line of the count panel
  int playerStatus;     // player-status panel
  int playerStatusId;
  int batterIntro;      // batter-introduction panel
  int lineScore;        // line-score panel
  int diamondMode;      // inning-and-runners diamond: 0 hidden, else its mode
  int guessPitch;       // Guess Pitch legend
  int pitchout;         // Pitchout legend
  int titleCard;        // opening title card
  int pip;              // picture-in-picture windows open
  int defenceCards;
  int playerOfTheGame;
};

class OSDGraphics {
 public:
  // Start-up: the overlay's own camera and world, the stadium's loading picture and the
  // loading ring, then the widget managers in their fixed order, the ring growing after each.
  static void Enter();
  static void Update(int directorState, float dt);
  // After the 3D scene: the widget managers in their drawing order, the full-screen fade last.
  static void Render();
  // The overlay's camera (640 x 448, view window 0.5 by 0.35, near 1, far 1024) at the
  // origin of a world of its own, with the 2D toolkit opened on it; 0 when it cannot be made.
  static int CameraInit();
  static int CameraCreate();
  static int WorldCreate();
  static int WorldMake();
  static void CameraPlace();
  // Frees the camera, its world and the widget managers (tests and restarts of the engine).
  static void Shutdown();
  static void ScreenFlagsClear();
  static void Reset();  // the state of a fresh start (tests)

  // 1 takes the in-play panels off the screen, 0 brings them back.
  static void AllHide(int hide);

  // Panels.
  static void CountPanelShow(int side);
  static void CountPanelHide();
  static void CountPitchLineShow(int side, int lastPitch, int speed);
  // Tick 0 redraws the count panel from the scorer, tick 1 steps its timed notice. Least
  // form: nothing is drawn; the redraws are counted and the first call says so.
  static void CountShow(int tick);
  static void PlayerStatusShow(int side, int playerId, int mode);
  static void PlayerStatusHide();
  static void BatterIntroShow(int team);
  static void BatterIntroHide();
  static void LineScoreShow(int a, int b, int c);
  static void LineScoreHide();
  static void DiamondShow(int mode);
  static void DiamondHide();
  static void GuessPitchShow(int batterId, int side);
  static void GuessPitchHide();
  static void PitchoutLegendShow();
  static void TitleCardShow();
  static void TitleCardHide();
  static void PipOpen(int first, int third, int wide);
  static void PipClose();
  static void DefenceCardsClose();
  // Passes a controller's new buttons to the defence cards; 1 while a card shows.
  static int DefenceCardsControl(int pressed, int team, int permit);
  static int PlayerOfTheGameShow();  // the player id it shows
  static void PlayerOfTheGameHide();
  static void BullpenWarmupEnd(int playerId, int n);
  static void SubstitutionNotice(int team, int slot, int newId, int oldId, int mode);

  // Screens the director opens.
  static void PreGameLineupOpen();
  static void PostGameReportOpen();
  // 1 while the post-game report waits for a controller's choice that can still come.
  static int PostGameReportWaitsBool();

  // The controlled-player marker and the player indicators.
  static void PlayerMarkerInit();
  static void PlayerMarkerModeSet(int mode);
  static void PlayerMarkerUpdate(const Vec3& position, float dt);
  static void PlayerMarkerRender(void* camera);
  static void PlayerIndicatorStep();
  // The instant replay's banner. Least form: nothing is shown; 40 overlay updates after
  // it is asked for, it writes the done value through the done pointer.
  static void ReplayBannerShow(int* done, int doneValue);
  static int* replayBannerDone;
  static int replayBannerValue;
  static int replayBannerFrames;

  static int available;       // 1 when the overlay's camera and world were made
  static EngineCamera* camera;
  static Frame* cameraFrame;
  static Raster* cameraRaster;
  static Raster* cameraDepth;
  static RpWorldObj* world;
  static float viewHalfWidth;

  static int pauseWord;       // 1 while the pause menu or a full screen pauses the game
  static int fullScreenWord;  // 1 between events 74 and 76 (the cut-away)
  static unsigned char screenFlags[16];
  static int screen;          // OsdScreen
  static int endOfGameMenu;   // raised by the post-game report, cleared by the director
  static int allHidden;
  static int menuController;
  static OsdPanels panels;
  static int playerMarkerActive;
  static int playerMarkerMode;
  static int dueUp[3];        // "Due Up" player ids last filled by the line-score panel
  static int substitutions;   // substitution notices shown
  static int countRedraws;    // count-panel redraws asked for (tick 0)
};

#include "osd/fe_system.h"  // LoadProgressSet and the fade
