// The match-wide owner of the character models: the two clubs' uniforms, the twenty
// line-up players and the two base coaches (drawn, skinned bodies) and the umpires; it
// steps and poses them every frame and draws them in one sorted pass.
#pragma once

#include "models/zor_player.h"

class Camera;
class Kinematics;
class MainCamera;
class ShadowCamera;
class Vec3Sort;
struct DrawCallback;
class ZorUmpire;
struct PlayerRecord;

class ZorTeam;

class PlayerManager {
 public:
  static void Start();
  // The match-wide loader, after the animation databases: the two clubs' uniforms (scope
  // "Team textures"), the shared player models ("Global Player Textures", "Global Player
  // Clumps"), the base-facials head and its vertex pool ("Base Facials"), the facial
  // animations, the line-up players ("Players") and the two base coaches, each registered
  // in the draw order.
  static void Load();
  // Frees what Load made (the engine is going down).
  static void Unload();
  static void ReleaseModels();
  // The umpires' and coaches' characters, made on first use, go with the bodies they were
  // made from (the engine is going down); the next use makes them again.
  static void ReleaseSupportCast();
  // The coach's and the umpire's model records without making their characters (0-1 and
  // 0-3; null outside).
  static ZorPlayer* Coach(int coach);
  static ZorUmpire* Umpire(int umpire);
  static ZorTeam* GetTeam(int team);  // null before Load and outside 0-1
  // Setting 39: 0 nobody, 1 team 1, 2 team 0, anything else both wear the alternate uniform.
  static int AlternateFor(int setting, int team);
  // "data/uniforms/american/" for league values below 14 and 30, else ".../national/".
  static const char* UniformFolder(int league);
  // The tuning page "Player Manager".
  static void AddTuning();
  static void PlayerLODClamp(void* user);  // the "Player LOD " tuning item's callback: -1 to 2
  // Steps and poses every character, serves the hidden modes' scale and name refresh
  // requests, then pushes apart the active players closer than 2 feet.
  static void Update(float dt);
  // The name-refresh request: built-in names for the 20 players (models and records).
  static void RefreshNames();
  // Draws the registered drawables (players, coaches, the batting interface) along the
  // draw-order list, farthest from the camera first while "Sort Players" is on, else in
  // registration order; the heads near enough morph first.
  static void Render(MainCamera* camera);
  // The draw-order list drawables register in.
  static Vec3Sort* DrawOrder();
  // Registers a drawable that is no player (the batting interface) in the draw order: it
  // is drawn with the characters, at its place in the order from its position (read
  // anew every frame). The delegate must outlive the match.
  static void AddRenderDelegate(const float* position, DrawCallback* delegate);
  static int sortedDraw;  // "Sort Players", default on
  static int drawAll;     // "Draw All Players", default on
  static int alphaRequests;  // "Alpha requests", default on
  static int drawCoaches;    // "Draw Coaches", default on: the coaches wear the batting team's uniform
  static int coachUniform;   // which team the coaches wear: -1 not chosen, 1 team 0, 0 team 1
  static int updateDMorph;  // "UpdateDMorph", default on
  static int ptxSystem;     // "player PTX system", default on: the render pass runs the ground effects
  static int renderJerseys;  // "Render Jerseys", default on: each player's jersey is painted
  // The shadow pass: every shown character's shadow, the camera's drawing suspended around it.
  static void RenderShadows(MainCamera* camera, ShadowCamera* shadow, void* engineWorld);
  static int drawShadows;  // "Draw Shadows", default on
  static void SetPlayerActive(int team, int slot, int flag);
  static int PlayerActive(int team, int slot);
  static void EquipBattingTeam(int team, int batterSlot);
  static void EquipFieldingTeam(int team);

  // The slot's player (never null for team 0-1, slot 0-9; null outside).
  static ZorPlayer* GetPlayer(int team, int slot);
  // The slot's model becomes player `id`: his profile, head, face and scale (a created
  // player's computed) in the team's uniform. At load and for a substitute.
  static void PlayerInit(int team, int slot, int id);
  // The first player (team 0 slots 0-9, then team 1) whose player data starts with that
  // 16-bit id, or null.
  static ZorPlayer* FindPlayerByDataId(int dataId);
  // The umpire's model (0-3; null outside). Its character is made on the first call
  // (umpires and coaches register after the players, so that the players keep the
  // replay's character numbers 0-19); its character stays null until the umpire bodies are
  // loaded.
  static ZorUmpire* GetUmpire(int umpire);
  static Kinematics* GetUmpireKinematics(int umpire);
  // The base coaches' models (0-1), each with its character once CoachModel made it.
  static ZorPlayer* coachModels[2];
  static ZorPlayer* CoachModel(int coach);
  // The alpha (0-255) of a player's models.
  static void SetPlayerAlpha(int team, int slot, int alpha);
  // Shows (1) or hides (0) an umpire (0-3; others: nothing).
  static void SetUmpireActive(int umpire, int flag);
  // The alpha of an umpire's first model (0-3; others and unbuilt umpires: nothing).
  static void SetUmpireMainAlpha(int umpire, int alpha);
  // The alpha (0-255) of all of an umpire's models, when "Alpha requests" is on (0-3;
  // others: nothing).
  static void SetUmpireAlpha(int umpire, int alpha);
  // The fielding team's catcher (slot 1): his alpha set; his model 0's alpha (255 without one).
  static void SetCatcherAlpha(int alpha);
  static int GetCatcherAlpha();
  // The environment-map coefficient of atomics 1-3 of every player's morphing head.
  static void SetHeadSpecular(float coefficient);
  // A base view's players at the far level: the other team's fielder at first (slot 2) or
  // third (slot 4), then the players of `team` posed this frame within 20 feet of that base.
  static void RenderBaseView(Camera* camera, int team, int firstBase);
  // The players that view draws, in order (at most 11); their count.
  static int BaseViewPlayers(int team, int firstBase, ZorPlayer* out[11]);
  // The batting team's player of that record id, when he chews while batting, starts
  // chewing (a batter taking his turn). The batter names his own team: the draw's
  // batting-side flag is a frame behind at a change of sides.
  static void BatterChew(int recordIndex, int battingTeam);
  // A coach's tuning values on his models: body (head) scale "Head", height scale "Body".
  static void ApplyCoachScale(int coach);
  static float coachHeight[2], coachHead[2], coachBody[2];  // "BaseCoach0/1 Height, Head, Body"

  // The player animation step: the time step Update was last given (0.016 before the
  // first frame). It is the animation's own step (AnimTimeStep), the one every reader of
  // the frame's step for players takes: the animations, the game flow's timers, the
  // particles, the ball manager's path velocity, the batting cursor and the pitcher's aim.
  static float& animStep;
  static int shadowSide;   // 1 when the batting team's side number is 0
  static int lod;          // "Player LOD "
};
