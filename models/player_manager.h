// The match-wide loader of player, umpire and coach models as start-up and the frame
// loop use it. Least form: no models are loaded; it keeps the active flags and the
// player animation step.
#pragma once

#include "models/zor_player_info.h"

class Camera;
class Kinematics;
class MainCamera;
class ShadowCamera;
class Vec3Sort;
class ZorUmpire;
struct PlayerRecord;

// What the player motion reads of a player's model until models are loaded: the
// character's animation state (set by the body that owns it), the shown flag and the
// player's info.
struct ZorPlayer {
  Kinematics* kin;
  int active;
  ZorPlayerInfo* info;
  int alpha;
  int equipmentRole;
  void SetAlpha(int a) { alpha = a; }
  void SetEquipment(int role, int force) { (void)force, equipmentRole = role; }
};

class ZorTeam;

class PlayerManager {
 public:
  static void Start();
  // The match-wide loader, after the animation databases: the least form's flags, the two
  // clubs' uniforms (scope "Team textures"), the base-facials head and its vertex pool
  // ("Base Facials") and the facial animations. Players, umpires and coaches get no
  // models yet.
  static void Load();
  // Frees what Load made (the engine is going down).
  static void Unload();
  static ZorTeam* GetTeam(int team);  // null before Load and outside 0-1
  // Setting 39: 0 nobody, 1 team 1, 2 team 0, anything else both wear the alternate uniform.
  static int AlternateFor(int setting, int team);
  // "data/uniforms/american/" for league values below 14 and 30, else ".../national/".
  static const char* UniformFolder(int league);
  static void AddTuning();
  static void LodChanged(void* user);  // the "Player LOD " tuning item's callback
  static void Update(float dt);
  // Draws the registered drawables (the batting interface today) along the draw-order
  // list, farthest from the camera first while "Sorted Draw" is on, else in registration
  // order.
  static void Render(MainCamera* camera);
  // The draw-order list drawables register in.
  static Vec3Sort* DrawOrder();
  static int sortedDraw;  // "Sorted Draw", default on
  // The shadow pass: every shown character's shadow, the camera's drawing suspended around it.
  static void RenderShadows(MainCamera* camera, ShadowCamera* shadow, void* engineWorld);
  static int drawShadows;  // "Draw Shadows", default on
  static void SetPlayerActive(int team, int slot, int flag);
  static int PlayerActive(int team, int slot);
  static void EquipBattingTeam(int team, int batterSlot);
  static void EquipFieldingTeam(int team);

  // The slot's player (never null for team 0-1, slot 0-9; null outside).
  static ZorPlayer* GetPlayer(int team, int slot);
  // The player whose info holds that roster player, or null.
  static ZorPlayer* FindByRosterId(int rosterId);
  // The umpire's model (0-3; null outside). Its character is made on the first call
  // (umpires and coaches register after the players, so that the players keep the
  // replay's character numbers 0-19); null while the engine cannot build figures.
  static ZorUmpire* GetUmpire(int umpire);
  static Kinematics* GetUmpireKinematics(int umpire);
  // The base coaches' models (0-1), each with its character once CoachModel made it.
  static ZorPlayer* coachModels[2];
  static ZorPlayer* CoachModel(int coach);
  // The alpha (0-255) of a player's models (kept until models are drawn).
  static void SetPlayerAlpha(int team, int slot, int alpha);

  static float animStep;   // the player animation step of this frame (0.016 before the first)
  static int shadowSide;   // 1 when the batting team's side number is 0
  static int lod;          // "Player LOD "
};
