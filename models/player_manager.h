// The match-wide loader of player, umpire and coach models as start-up and the frame
// loop use it. Least form: no models are loaded; it keeps the active flags and the
// player animation step.
#pragma once

class Camera;
class MainCamera;
class ShadowCamera;

class PlayerManager {
 public:
  static void Start();
  static void AddTuning();
  static void LodChanged(void* user);  // the "Player LOD " tuning item's callback
  static void Update(float dt);
  static void Render(MainCamera* camera);
  static void RenderShadows(MainCamera* camera, ShadowCamera* shadow, void* engineWorld);
  static void SetPlayerActive(int team, int slot, int flag);
  static int PlayerActive(int team, int slot);
  static void EquipBattingTeam(int team, int batterSlot);
  static void EquipFieldingTeam(int team);

  static float animStep;   // the player animation step of this frame (0.016 before the first)
  static int shadowSide;   // 1 when the batting team's side number is 0
  static int lod;          // "Player LOD "
};
