#include "models/player_manager.h"

#include <cstdio>

#include "core/player_record.h"
#include "models/kinematics.h"
#include "models/shadow_casters.h"
#include "models/skeleton_figure.h"
#include "models/zor_umpire.h"
#include "scene/camera.h"
#include "scene/vec3_sort.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimmedi.h"

namespace {
int s_active[2][10];
ZorPlayerInfo s_info[2][10];
ZorPlayer s_players[2][10];
}  // namespace

ZorPlayer* PlayerManager::GetPlayer(int team, int slot) {
  if (team < 0 || team >= 2 || slot < 0 || slot >= 10) return nullptr;
  ZorPlayer& p = s_players[team][slot];
  if (!p.info) {
    p.info = &s_info[team][slot];
    p.active = s_active[team][slot];
    p.alpha = 255;
  }
  return &p;
}

ZorPlayer* PlayerManager::FindByRosterId(int rosterId) {
  (void)rosterId;
  return nullptr;  // no roster player is bound to a model yet
}

namespace {

// The umpires' and coaches' characters on figures of their own, made on first use.
struct SupportCast {
  SkeletonFigure figure;
  Kinematics kin;
  bool tried = false;
};
SupportCast s_cast[6];  // umpires 0-3, coaches 4-5
ZorUmpire s_umpires[4];
ZorPlayer s_coaches[2];
ZorPlayerInfo s_coachInfo[2];

Kinematics* Animate(int index) {
  SupportCast& c = s_cast[index];
  if (!c.tried) {
    // Without a running engine nothing is built and a later call tries again.
    if (!SkeletonFigure::Build(&c.figure)) return nullptr;
    c.tried = true;
    if (!Kinematics::Init(&c.kin, &c.figure, -1, -1, 1.0f)) {
      SkeletonFigure::Destroy(&c.figure);
      return nullptr;
    }
  }
  return c.kin.magic == Kinematics::kMagic ? &c.kin : nullptr;
}

}  // namespace

ZorPlayer* PlayerManager::coachModels[2] = {&s_coaches[0], &s_coaches[1]};

ZorUmpire* PlayerManager::GetUmpire(int umpire) {
  if (umpire < 0 || umpire >= 4) return nullptr;
  s_umpires[umpire].kin = Animate(umpire);
  return &s_umpires[umpire];
}

Kinematics* PlayerManager::GetUmpireKinematics(int umpire) {
  ZorUmpire* u = GetUmpire(umpire);
  return u ? u->kin : nullptr;
}

ZorPlayer* PlayerManager::CoachModel(int coach) {
  if (coach < 0 || coach >= 2) return nullptr;
  ZorPlayer& p = s_coaches[coach];
  p.info = &s_coachInfo[coach];
  p.kin = Animate(4 + coach);
  return &p;
}

void PlayerManager::SetPlayerAlpha(int team, int slot, int alpha) {
  if (ZorPlayer* p = GetPlayer(team, slot)) p->SetAlpha(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

float PlayerManager::animStep = 0.016f;
int PlayerManager::shadowSide = 0;
int PlayerManager::lod = -1;

void PlayerManager::Start() {
  for (auto& team : s_active)
    for (int& a : team) a = 1;
}
void PlayerManager::AddTuning() {}
void PlayerManager::LodChanged(void*) {}
void PlayerManager::Update(float dt) {
  animStep = dt;
  AnimTimeStep = dt;
  // Every animated character steps once, then the replay closes the frame.
  for (int i = 0; i < Kinematics::count; ++i) {
    Kinematics* k = Kinematics::table[i];
    if (k && k->magic == Kinematics::kMagic && !k->inactive) Kinematics::Update(k);
  }
  Kinematics::EndFrame();
}
int PlayerManager::sortedDraw = 1;

Vec3Sort* PlayerManager::DrawOrder() {
  static Vec3Sort order;
  return &order;
}

void PlayerManager::Render(MainCamera* camera) {
  Vec3Sort* order = DrawOrder();
  Frame* eye = camera ? camera->GetFrame() : nullptr;
  if (!eye) return;
  static float source[3];
  source[0] = eye->modelling.pos.x, source[1] = eye->modelling.pos.y, source[2] = eye->modelling.pos.z;
  order->SetSourcePosition(source);
  order->UpdatePreOrder();
  order->TraversePostOrder();
  Vec3SortNode* first = sortedDraw ? order->sortedHead : order->registered;
  for (Vec3SortNode* n = first; n; n = sortedDraw ? n->sortedNext : n->next) {
    auto* record = static_cast<const DrawCallback*>(n->payload);
    if (record && record->draw) record->draw(record->object, camera);
  }
}
int PlayerManager::drawShadows = 1;

// Until the character models cast their own shadows, each shown character casts our
// jointed figure's (models/shadow_casters.h).
void PlayerManager::RenderShadows(MainCamera* camera, ShadowCamera* shadow, void* engineWorld) {
  EngineCamera* main = camera ? camera->GetEngineCamera() : nullptr;
  if (!drawShadows || !main) return;
  int32_t saved[3] = {0, 0, 0};
  const int32_t kept[3] = {5, 7, 12};
  for (int i = 0; i < 3; ++i) RwDrawStateFetch(kept[i], &saved[i]);
  const int32_t put[5][2] = {{12, 0}, {7, 2}, {5, 1}, {6, 1}, {8, 0}};
  for (const auto& p : put) RwDrawStatePut(p[0], reinterpret_cast<void*>(intptr_t(p[1])));
  RwCameraDrawEnd(main);
  ShadowCasters::Render(camera, shadow, engineWorld);
  RwCameraDrawBegin(main);
  for (int i = 0; i < 3; ++i) RwDrawStatePut(kept[i], reinterpret_cast<void*>(intptr_t(saved[i])));
  RwKv2TexCacheUnpinAll();
}

void PlayerManager::SetPlayerActive(int team, int slot, int flag) {
  if (team >= 0 && team < 2 && slot >= 0 && slot < 10) {
    s_active[team][slot] = flag;
    s_players[team][slot].active = flag;
  }
}

int PlayerManager::PlayerActive(int team, int slot) {
  return team >= 0 && team < 2 && slot >= 0 && slot < 10 ? s_active[team][slot] : 0;
}

void PlayerManager::EquipBattingTeam(int, int) {}
void PlayerManager::EquipFieldingTeam(int) {}
