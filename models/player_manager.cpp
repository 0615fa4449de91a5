#include "models/player_manager.h"

namespace {
int s_active[2][10];
}  // namespace

float PlayerManager::animStep = 0.016f;
int PlayerManager::shadowSide = 0;
int PlayerManager::lod = -1;

void PlayerManager::Start() {
  for (auto& team : s_active)
    for (int& a : team) a = 1;
}
void PlayerManager::AddTuning() {}
void PlayerManager::LodChanged(void*) {}
void PlayerManager::Update(float dt) { animStep = dt; }
void PlayerManager::Render(MainCamera*) {}
void PlayerManager::RenderShadows(MainCamera*, ShadowCamera*, void*) {}

void PlayerManager::SetPlayerActive(int team, int slot, int flag) {
  if (team >= 0 && team < 2 && slot >= 0 && slot < 10) s_active[team][slot] = flag;
}

int PlayerManager::PlayerActive(int team, int slot) {
  return team >= 0 && team < 2 && slot >= 0 && slot < 10 ? s_active[team][slot] : 0;
}

void PlayerManager::EquipBattingTeam(int, int) {}
void PlayerManager::EquipFieldingTeam(int) {}
