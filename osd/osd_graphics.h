// The match overlay as the start-up, the frame loop and the director use it: its camera and
// world, the widget managers made at start-up (the stadium's loading picture and ring while
// they load), the drawing pass, the screen machine that decides which screen owns the
// controllers, and the in-play and game-end panels (count panel, runners diamond, batter
// introduction, line score, post-game report), the list screens behind the pause menu and
// the match-up header. It reads the match through OverlayWorld.
// With no controller that can answer (none plugged in, or a pad script that has ended) the
// post-game report leaves as Quit does.
#pragma once

#include <cstdint>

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
  int playerStatus;     // player-status panel
  int batterIntro;      // batter-introduction panel: set and cleared with it, for whoever asks whether it is up (the panel itself goes by its own shown flag)
  int lineScore;        // line-score panel
  int pitchout;         // Pitchout legend
  int pip;              // picture-in-picture windows open
  int playerOfTheGame;
};

class CPlayerMarker;

class OSDGraphics {
 public:
  // Start-up: the overlay's own camera and world, the stadium's loading picture and the
  // loading ring, then the widget managers in their fixed order, the ring growing after each.
  static void Enter();
  static void Update(int directorState, float dt);
  // After the 3D scene: the widget managers in their drawing order, the full-screen fade last.
  static void Render();
  // The draw states the overlay's frame starts with: depth tested and written, so that a
  // nearer widget (the question box at depth 18-20) stays over a farther one drawn after it
  // (the menu's boxes at 30); untextured, filtered, with vertex alpha.
  static void WidgetStatesLoad();
  // The overlay's camera (640 x 448, view window 0.5 by 0.35, near 1, far 1024) at the
  // origin of a world of its own, with the 2D toolkit opened on it; 0 when it cannot be made.
  static int CameraInit();
  // Registers the overlay's tuning pages (once, at start-up).
  static void DebugMenusInit();
  static int CameraCreate();
  static int WorldCreate();
  static int WorldMake();
  static void CameraPlace();
  // Frees the camera, its world and the widget managers (tests and restarts of the engine).
  static void Shutdown();
  static void ScreenFlagsClear();
  static void Reset();  // the state of a fresh start (tests)

  // Puts the button bar up with the dark strip behind its words, and takes both down.
  static void ButtonBarUp();
  static void ButtonBarDown();
  // 1 takes the in-play panels off the screen, 0 brings them back.
  static void AllHide(int hide);
  // Copies the game-team records saved at start-up back and asks the director to restart.
  static void GameTeamsRestore();
  static void Restart(int fromPauseMenu);

  // Panels.
  // The count panel: side 0 left, 1 right, 2 keep; strike flag and value: a pitch speed
  // (> 0), -1 the OUT call, -2 the FOUL call, 0 none.
  static void CountPanelShow(int side, int strike = 0, int value = 0);
  static void CountPanelHide();
  static void CountPanelFade(int out, int freeWhenDone, int side);
  static void CountPitchLineShow(int side, int lastPitch, int speed);
  // Tick 0 rewrites the club lines and the count from the scorer, tick 1 counts the call
  // text's time down.
  static void CountShow(int tick);
  // The club lines with their runs and the count string, on the panel as it stands.
  static void CountPanelRefresh(int runsAway, int runsHome, int balls, int strikes, int outs);
  static void CountTextFormat(char* out, int balls, int strikes, int outs);
  static int FoulTextHandler(int event, const void* payload, uint64_t user);
  static int OutTextHandler(int event, const void* payload, uint64_t user);
  // The pitcher's player-status panel (side 0 left, 1 right, 2 keep); hidden in Pitcher Cam
  // when the computer plays both clubs.
  static void PlayerStatusShow(int side, int pitcher, int pitchoutAllowed);
  static void PlayerStatusFade(int out, int freeWhenDone, int side);
  static void PlayerStatusHide();
  static int PlayerStatusHiddenBool();
  static void PlayerStatusHideSet(int hidden);
  static int PlayerStatusShownBool();
  static void BatterIntroShow(int club);
  static void BatterIntroFade(int out, int freeWhenDone);
  static void BatterIntroHide();
  // The line score: due-up mode (a), footer with the pitchers of record (c).
  static void LineScoreShow(int a, int b, int c);
  static int LineScoreUpdate();
  static void LineScoreClose();
  static void LineScoreHide();
  static void InningPendingHandlerApply(int inning, int top);
  static int InningPendingHandler(int event, const void* payload, uint64_t user);
  static int InningCurrentHandler(int event, const void* payload, uint64_t user);
  static void InningOrdinalFormat(char* out, int inning);
  static void RunnerDiamondShow(int side);
  static void RunnerDiamondUpdate();
  // Feet on the field to overlay pixels on the diamond: set once at start-up.
  static void DiamondScaleInit();
  static void RunnerDiamondFade(int out, int freeWhenDone, int side);
  static void RunnerDiamondHide();
  static void DiamondShow(int side);
  static void DiamondHide();
  static void HeaderShow(int y);
  static void HeaderHide();
  static void HeaderTitleShow(const char* text);
  static void HeaderTitleHide();
  static int CutAwayHandler(int event, const void* payload, uint64_t user);
  // The batter's Guess Pitch legend; its POWER text follows event 100.
  static int GuessPitchShow(int batter, int side);
  static void GuessPitchFade(int out, int freeWhenDone, int side);
  static void GuessPitchHide();
  static int PowerEventHandler(int event, const void* payload, uint64_t user);
  static void PitchoutLegendShow();
  // The match-up header of the opening: both clubs' logos and the stadium's name.
  static void MatchupHeaderShow();
  static void MatchupHeaderFade(int out, int freeWhenDone);
  static void MatchupHeaderHide();
  // The picture-in-picture windows: first base, third base, laid out for Pitcher Cam
  // (layout 1) along the top, else along the bottom.
  static void PipOpen(int first, int third, int layout);
  static void PipClose();
  static int PipRender(EngineCamera* camera);  // a null camera only steps the windows
  static void PipWindowRender(EngineCamera* camera, Raster* raster, int alpha, float x, float y);
  static void PipHideSet(int hidden, int layout);
  // The defence cards (0 OUTFIELD on R1, 1 INFIELD on R2) with the fielding controller's
  // new buttons, the fielding side and the panel side; 1 while a card takes the d-pad. A
  // card closes and applies the alignment on its button again or after 90 idle frames;
  // the hide closes open cards without applying.
  static int DefenceCardsControl(int pressed, int side, int panelSide);
  static void DefenceCardsHide();
  static void DefenceCardOpen(int card, int kind, int side, int panelSide);
  static void DefenceCardClose(int card);
  static void DefenceCardTextFormat(int card, int row, char* out);
  static void DefenceCardTextSet(int card);
  static void DefenceCardRowToggle(int card);
  static void DefenceCardValueStep(int card, int step);
  static void DefenceAlignmentApply(int side);
  static int DefenceCardOpenBool(int card);
  static int DefenceCardIdleBool(int card);
  static int DefenceCardBusyBool(int card);
  // The Player Of The Game panel: shows the box score's choice and returns him; its update
  // (screen 11) returns 1 once Triangle has closed it.
  static int PlayerOfGameShow();
  static int PlayerOfGameUpdate();
  static void PlayerOfGameHide();
  // Ends the player's warm-up in both sides' tables; with keepStamina 0 his stamina
  // follows the level he had reached.
  static void BullpenWarmupEnd(int playerId, int keepStamina);
  // The SUBSTITUTION notice (kind 0 a player's change, 1 the computer's, 2 an ejection):
  // holds the game (screen 23) until its time is up and the disc is free, has the director
  // put the substitute on the field, then (screen 24) waits for the bodies' swap (event
  // 113) and goes back to the screen it found.
  static void SubstitutionNoticeShow(int position, int newPlayer, int oldPlayer, int kind);
  static void SubstitutionNoticeUpdate();
  static void SubstitutionNoticeClose();
  static int PlayerSwapHandler(int event, const void* payload, uint64_t user);

  // The pause menu: opened by Start in play with the controller that pressed it; its
  // update takes that controller's new buttons and returns its state (3 closed).
  static void PauseMenuOpen(int controller);
  static int PauseMenuUpdate(int pressed);
  static void PauseMenuInput(int pressed);
  static void PauseMenuClose();
  static void PauseMenuHighlight(int now, int old);
  static int PauseMenuSelectionGet();
  static void PauseMenuChoiceApply();
  // Opens the menu a closed screen returns to: the pause menu, or the post-game report
  // once the game has ended when the screen is one the report opens (fromReport).
  static void MenuReturn(int fromReport);

  // The instant-replay viewer (pause item 3, and the post-game highlight with `highlight`
  // set): a fade to black, the viewer play-back with its control panel, a fade back.
  static void ReplayMenuOpen(int highlight);
  static int ReplayMenuUpdate(int controller);  // 1 once the viewer has finished
  static void ReplayMenuClose();
  static void ReplayMenuInput(int controller);
  static void ReplayHighlightWatch();
  static void ReplayPanelShow();
  static void ReplayPanelHide();
  static void ReplayPanelHideOn();
  static void ReplayPanelHideOff();
  static void ReplayPanelHiddenSet(int hidden);

  // The in-game options (pause item 7): 19 settings in a scrolling list, changed with
  // Left and Right at once; 1 from the update once the screen has closed.
  static void OptionsOpen(int controller);
  static int OptionsUpdate();
  static void OptionsInput();
  static void OptionsClose();
  static void OptionToggle(int direction);
  static void OptionValueFormat(int row, char* out);
  static void OptionSlidersStep(int mode);

  // The list screens the pause menu opens, each with the controller that chose it (-1:
  // either); their updates return 1 in the frame the screen has closed.
  static void ControlsEnter(int controller);
  static int ControlsUpdate();
  static void BattingViewEnter(int controller);
  static int BattingViewUpdate();
  static void FieldingViewEnter(int controller);
  static int FieldingViewUpdate();
  static void TipsEnter(int controller);
  static int TipsUpdate();
  static void BoxScoreEnter(int controller);
  static int BoxScoreUpdate();
  // The box score's rows, highlights, pitchers of record and player of the game from the
  // game's books (OsdBoxScoreGet).
  static void BoxScoreBuild();
  static void BoxScoreHighlightsAdd(const int* players, int count, int side, int category, int batting);

  // Screens the director opens.
  // The pre-game line-up (screen 13): the batting club's order read out by the commentary,
  // one lit row at a time; the update returns 1 once it has closed.
  static void PreGameLineupOpen();
  static void PreGameLineupBuild();
  static int PreGameLineupUpdate();
  static void PreGameLineupRowSet(int index, int current);
  static void PreGameLineupHighlight();
  static void PreGameLineupClose();
  static void PostGameReportOpen();
  static void PostGameReportBuild();
  static void PostGameReportHighlight(int now, int old);
  // One frame of the menu with the buttons newly pressed on either controller; 1 once an
  // item was chosen (PostGameReportChoiceGet).
  static int PostGameReportUpdate(int pressed);
  static void PostGameReportClose();
  static int PostGameReportChoiceGet();
  static void PostGameChoiceApply();
  // 1 while the end-of-game menu (the post-game report or a page it opened: line score,
  // box score, statistics, replays, player of the game) is up.
  static int EndOfGameMenuOpenBool();
  // 1 while the end-of-game menu, on any of its pages, waits for a controller's choice that
  // can still come: however long a person reads a page, that is no stall.
  static int PostGameReportWaitsBool();

  // The bullpen (screen 5): the warm-up table of both sides, built at start-up and stepped
  // by every pitch (49) and out (102); the screen's update returns 1 when it has closed
  // (2 when it closed to make a double switch). The controller set-up (screen 2): its
  // update returns 1 when it has closed.
  static void BullpenReset();
  static int BullpenWarmupTick(int event, const void* payload, uint64_t user);
  static void BullpenStaminaSet(int playerId, int level);
  static int PitcherChangeAllowed(int playerId);
  static void BullpenEnter(int controller);
  static int BullpenUpdate();
  static void BullpenRowsBuild();
  static void BullpenDetailsShow();
  static void BullpenSpotShow(int spot);
  static void BullpenSpotsHighlight();
  static int PitchingChange();  // 1 done; else a refusal message is open or he was not found
  static void BullpenClose();
  static void ControllerSetupEnter(int controller);
  static int ControllerSetupUpdate();
  static void ControllerSetupCursorShow();
  static void ControllerSetupClose();

  // The line-up screen (screen 20): substitutions (mode 0, pause item 1) and the double
  // switch after a pitching change (mode 2, from the bullpen); the update returns 1 once
  // the screen has closed.
  static void LineupScreenEnter(int controller, int mode);
  static int LineupScreenUpdate();
  static void LineupRowFormat(int row, char* out, int selected, int bench);
  static void LineupCardShow(int card);
  static void LineupCardFree(int card);
  static void LineupFocusSet(int focus);
  static void LineupScreenClose();

  // The statistics screen (screen 19, pause item 5): the update returns 1 once closed.
  static void StatScreenEnter(int controller);
  static int StatScreenUpdate();
  static void StatScreenReset();
  static void StatScreenTeamBuild();
  static void StatScreenPlayersCollect(int side);
  static void StatScreenTotalsFormat(char* out);
  static void StatScreenRefresh(int categories);  // 1 after a category change, 0 a team change
  static void StatScreenInput();
  static void StatScreenClose();
  // The match-up stat cards (screen 14): opened in play with the fielding side's
  // controller; the update returns 1 once they have closed. The pitch counts they show
  // follow every pitch (49) and every caught pitch's call (52).
  static void StatCardsOpen(int controller, int fielding, int battingPosition);
  static int StatCardsUpdate();
  static void StatCardsClose();
  static int PitchCountHandler(int event, const void* payload, uint64_t user);

  // The controlled-player marker and the player indicators.
  // The director's marker: Init sets it up and adds its edge arrow (hidden); Render draws
  // it and, when it lies out of view, turns the arrow towards it at the screen's edge.
  static void PlayerMarkerInit(CPlayerMarker* marker);
  static void PlayerMarkerModeSet(int mode);
  static void PlayerMarkerUpdate(const Vec3& position, float dt);
  static void PlayerMarkerRender(void* camera);
  static void PlayerMarkerArrowPlace(float angle);
  // 1 while the marker is on (a mode other than 0): the steered fielder's aid.
  static int PlayerMarkerOnBool();
  static CPlayerMarker* playerMarker;
  static void PlayerIndicatorStep();
  // The instant replay's banner: a ball along one of four curves, growing; the end of its
  // growth writes the done value through the done pointer (without the 3D objects, 40
  // overlay updates after it was asked for).
  static void ReplayBannerShow(int* done, int doneValue);
  static int* replayBannerDone;
  static int replayBannerValue;
  static int replayBannerFrames;
  static uint32_t overlayTicks;  // overlay updates since start-up

  // Event 25 (the batter in the box): an introduction of somebody else goes.
  static int BatterIntroHandler(int event, const void* payload, uint64_t user);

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
  static int lineScoreWasUp;  // the pause menu was opened over the line score
  static OsdPanels panels;
  static int playerMarkerMode;
  static int dueUp[3];        // "Due Up" player ids last filled by the line-score panel
  static int substitutions;   // substitution notices shown
  static int countRedraws;    // count-panel redraws asked for (tick 0)
  static int demoText;        // the attract game's "Demo Mode", shown and hidden in turn
  static float demoBlinkTimer;
  static int demoHidden;
  static int buttonStrip;  // the box behind the button bar's words, -1 while the bar is down
};

#include "osd/fe_system.h"  // LoadProgressSet and the fade
