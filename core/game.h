// The spine of MAINPLAY: the ordered start-up, the frame loop with its time-step and
// pause rules, the render step, and the "Game" tuning page with its callbacks.
#pragma once
#include <cstdint>

class Light;
class MainCamera;
class ShadowCamera;
class BatObject;

// ---- program-wide values --------------------------------------------------------------
extern float Game_FrameTime;  // the time step of the current frame, seconds
extern int Game_InitDone;     // 0 during start-up, 1 after it

constexpr float kGameMaxStep = 1.0f / 15.0f;  // a long frame never steps more than this

// Tuning values of the page "Game" (their labels in the comments).
extern uint8_t Game_SlowMotion;      // "SlowMotion "
extern float Game_SlowMotionSpeed;   // "SlowmotionSpeed"
extern int Game_BatColor;            // "Bat Color"
extern float Game_BatCoef[4];        // "Bat Coef 0" .. "Bat Coef 3"
extern int Game_PlayerLighting;      // "PlayerLighting"
extern int Game_TimingBars;          // "Timing Bars"
extern float Game_FlyCamViewDist;    // "FlyCam viewDist"
extern int Game_AmbientRgb[3];        // "Ambient Red/Green/Blue"
extern int Game_DirectRgb[3];         // "Direct ..."
extern int Game_PlayerAmbientRgb[3];  // "Player Ambient ..."
extern int Game_PlayerDirectRgb[3];   // "Player Direct ..."
extern int Game_Pl0Rgb[3];            // "PL0 ..."
extern int Game_Pl1Rgb[3];            // "PL1 ..."
extern float Game_LightRot[3];        // "Light Rot X/Y/Z"
extern float Game_PlayerLight0Rot[3];  // "Player Light 0 Rot X/Y/Z"
extern float Game_PlayerLight1Rot[3];  // "Player Light 1 Rot X/Y/Z"

// Paths set at start-up (fixed texts; options are copied in bounded).
constexpr int kGameDbPathSize = 128;
constexpr int kGameFrontEndPathSize = 80;
extern char Game_AnimDbPath[kGameDbPathSize];
extern char Game_StanceDbPath[kGameDbPathSize];
extern char Game_PitchDbPath[kGameDbPathSize];
extern char Game_FrontEndPath[kGameFrontEndPathSize];
extern int Game_DayFlag;
extern int Game_StadiumIndex;

// The long-lived scene objects.
extern Light g_ambientLight, g_directLight, g_playerLight0, g_playerLight1;
extern MainCamera g_mainCamera;
extern ShadowCamera g_shadowCamera;
extern BatObject g_bats[2];

// The home-run contest's own steps (core/program.h g_program == kProgramContest): its play
// manager's start in place of the match's game flow and ball game, and the play steps of
// its frame in place of the match's. Set by its program before start-up.
extern void (*Game_ContestInit)();
extern void (*Game_ContestFrame)(float dt);

// ---- start-up ----------------------------------------------------------------------------
void Game_Init(int argc, char** argv);
void Game_ReadOptions(int argc, char** argv);
void InitSystem();
void InitWorld(int stadium, int night);
void InitCameras();
void InitLights();
void InitTeams(int awayClub, int homeClub);
void InitEquipment();
void Game_PlaceBody(int slot, int active, int team, const float position[3], float heading);
// Clears the word the game flow keeps on each of a team's ten bodies (their react flag).
void Game_TeamPlayersFlagClear(class GameFlowBase* flow, int team);
// The batting stance (0-25) a line-up slot's player loads and the delivery number of a
// team's slot-0 player, from their player records in the league data block.
int Game_SlotStance(int team, int slot);
int Game_SlotDelivery(int team);
void GameObjects_Construct(int construct, int check);

// Polls of the audio load before start-up goes on without sound.
constexpr int kGameAudioLoadPolls = 1800;
// Polls the audio load (one vertical blank apart); after kGameAudioLoadPolls it prints
// a message and the game goes on without sound.
void Game_WaitForAudioLoad();
int Game_AudioSilent();
// Whether the home-run contest's batting-practice net was loaded (its model and its body).
int Game_PracticeNetBool();

// ---- the frame ---------------------------------------------------------------------------
// The measured step after the slow-motion, fixed-step and cap rules.
float Game_StepFromMeasured(float measured);
// One frame of the loop.
void Game_Frame();
// The frame loop. On the host it returns once KORVO_FRAMES frames have run.
void Game_MainLoop();
void Game_RenderFrame();
// The render step's first drawing: with player lighting on, the player lights' frames take
// the matrices the rotation callback made.
void Game_PlayerLightFramesApply();
void Game_PreFrameHook(float dt);
void Game_PostRenderHook(void* engineCamera);
uint32_t Game_FramesRun();
// The descriptor of the league data block that start-up restored (the way out parks it).
struct LowMemBlockDesc;
LowMemBlockDesc* Game_LowMemDesc();

// ---- tuning callbacks -------------------------------------------------------------------
void Game_LightRotationsApply(void* user);
void Game_AmbientLightApply(void* user);
void Game_DirectLightsApply(void* user);
void Game_PlayerLightingChanged(void* user);
void Game_BatColorChanged(void* user);
void Game_SlowMotionSpeedChanged(void* user);
void Game_SetBatColor(int colour);
