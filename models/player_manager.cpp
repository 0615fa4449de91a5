/*
 * Keeps the match's players, base coaches and umpires in static storage and drives them through
 * each frame. Update steps the skeletons, poses the models from them, then spreads players who
 * stand too close; Render and RenderShadows afterwards draw what Update left behind. Umpire and
 * coach skeletons are made lazily in a small side table that GetUmpire and CoachModel fill and
 * ReleaseSupportCast empties. Drawing follows a shared draw-order list that holds players and
 * other drawables alike, so the passes pick out players by their draw function. Much of the
 * behaviour hangs on static switches that AddTuning puts on a debug page.
 */
#include "models/player_manager.h"

#include <cmath>
#include <cstdio>

#include "core/button_sequence.h"
#include "core/debug_menu.h"
#include "core/diamond.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/random_person_name.h"
#include "models/kinematics.h"
#include "models/replay.h"
#include "models/zor_team.h"
#include "models/zor_umpire.h"
#include "scene/camera.h"
#include "scene/shadow_camera.h"
#include "scene/vec3_sort.h"
#include "sim/char_collision.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimmedi.h"

namespace {
// A second copy of each player's active flag. PlayerActive answers from this table while Update
// and Render read the flag on the player himself, so Start and SetPlayerActive write both; writing
// just one would make them disagree.
int s_active[2][10];
ZorPlayer s_players[2][10];
}  // namespace

// Callers such as the catcher and alpha setters test for null, while BaseViewPlayers checks the
// team first and then uses the result directly.
ZorPlayer* PlayerManager::GetPlayer(int team, int slot) {
  if (team < 0 || team >= 2 || slot < 0 || slot >= 10) return nullptr;
  return &s_players[team][slot];
}

ZorPlayer* PlayerManager::FindPlayerByDataId(int dataId) {
  for (auto& team : s_players)
    for (ZorPlayer& p : team) {
      // The id is stored low byte first: bytes 0x34, 0x12 give 0x1234. The argument is cut to 16
      // bits before comparing, so a wider or sign-extended value such as 0x51234 still matches
      // that player. Players without data are skipped.
      const uint8_t* d = p.info->playerData;
      if (d && (d[0] | d[1] << 8) == (dataId & 0xFFFF)) return &p;
    }
  return nullptr;
}

namespace {

// The umpires' and coaches' characters, made on first use from the level-0 umpire body
// and the level-0 player body.
struct SupportCast {
  Kinematics kin;
  // Set once a body was there to build from, whether or not the build then succeeded; kin's magic
  // tells the two outcomes apart.
  bool tried = false;
};
SupportCast s_cast[6];  // umpires 0-3, coaches 4-5
ZorUmpire s_umpires[4];
ZorPlayer s_coaches[2];

// Returns the character for a cast index, building it on the first call that finds its body
// loaded. The result points into s_cast, so it stays the same from call to call until
// ReleaseSupportCast resets it.
Kinematics* Animate(int index) {
  SupportCast& c = s_cast[index];
  if (!c.tried) {
    // Before the bodies are loaded nothing is made and a later call tries again.
    RpClumpObj* body = index < 4 ? ZorUmpire::BodyClump(0) : ZorPlayer::BodyClump(0);
    if (!body) return nullptr;
    // Marked before Init, so that a failed build is not repeated on each later call; from then on
    // the function returns null until ReleaseSupportCast clears the mark.
    c.tried = true;
    if (!Kinematics::Init(&c.kin, body, -1, -1, 1.0f)) return nullptr;
  }
  return c.kin.magic == Kinematics::kMagic ? &c.kin : nullptr;
}

}  // namespace

ZorPlayer* PlayerManager::coachModels[2] = {&s_coaches[0], &s_coaches[1]};

void PlayerManager::ReleaseSupportCast() {
  for (SupportCast& c : s_cast) {
    // An entry never tried holds nothing to reset. One that was tried but failed lacks the magic
    // value, so it just has its mark cleared.
    if (!c.tried) continue;
    if (c.kin.magic == Kinematics::kMagic) Kinematics::Reset(&c.kin);
    c.tried = false;
  }
  // The models' kin pointers lead into s_cast, whose characters have just been reset, so they are
  // dropped too. For a coach the null also makes CoachModel see a new character next time and
  // scale it again.
  for (ZorUmpire& u : s_umpires) u.kin = nullptr;
  for (ZorPlayer& c : s_coaches) c.kin = nullptr;
}

ZorUmpire* PlayerManager::GetUmpire(int umpire) {
  if (umpire < 0 || umpire >= 4) return nullptr;
  // Fetched again on each call, so an umpire asked for before his body was loaded picks up his
  // character later. Until then the model comes back with a null kin, which GetUmpireKinematics
  // passes on.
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
  Kinematics* made = Animate(4 + coach);
  // Scaling runs just when the character is new to this model, not on each call. The pointer is
  // stored first because ApplyCoachScale reads it from the model to size the skeleton.
  if (made && made != p.kin) {
    p.kin = made;
    ApplyCoachScale(coach);
  }
  // Also covers the case where nothing could be made: kin then becomes null, and the model is
  // still returned.
  p.kin = made;
  return &p;
}

void PlayerManager::SetPlayerAlpha(int team, int slot, int alpha) {
  if (!alphaRequests) return;
  // Clamped to the 0-255 range: -5 becomes 0 and 300 becomes 255.
  if (ZorPlayer* p = GetPlayer(team, slot)) p->SetAlpha(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

void PlayerManager::SetUmpireActive(int umpire, int flag) {
  if (ZorUmpire* u = Umpire(umpire)) u->active = flag;
}

// Unlike SetUmpireAlpha, this ignores the alphaRequests switch and touches model 0 alone. The
// clamp comes before the narrowing to a byte, where 256 would otherwise wrap round to 0.
void PlayerManager::SetUmpireMainAlpha(int umpire, int alpha) {
  ZorUmpire* u = Umpire(umpire);
  if (u && u->models[0]) u->models[0]->alpha = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

void PlayerManager::SetUmpireAlpha(int umpire, int alpha) {
  if (!alphaRequests) return;
  if (ZorUmpire* u = Umpire(umpire)) u->SetAlpha(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

// The fielding team is team 1 while the batting-side flag is 1.
void PlayerManager::SetCatcherAlpha(int alpha) { SetPlayerAlpha(shadowSide ? 1 : 0, 1, alpha); }

// Finds the catcher as SetCatcherAlpha does: shadowSide 1 means team 1 is fielding, 0 means team
// 0. A missing model reads as fully opaque.
int PlayerManager::GetCatcherAlpha() {
  ZorPlayer* p = GetPlayer(shadowSide ? 1 : 0, 1);
  return p && p->GetModel(0) ? p->GetModel(0)->alpha : 255;
}

void PlayerManager::SetHeadSpecular(float coefficient) {
  for (auto& team : s_players)
    for (ZorPlayer& p : team) p.SetHeadSpecular(coefficient);
}

// The array must have room for 11: one fielder from the other team plus at most the ten players of
// this team. A team outside 0-1 writes nothing and gives 0.
int PlayerManager::BaseViewPlayers(int team, int firstBase, ZorPlayer* out[11]) {
  if (team < 0 || team > 1) return 0;
  int n = 0;
  out[n++] = GetPlayer(1 - team, firstBase ? 2 : 4);
  const Vec4* base = Field::BasePoint(firstBase ? 1 : 3);
  for (int slot = 0; slot < 10; ++slot) {
    ZorPlayer* p = GetPlayer(team, slot);
    if (p->frameFlags == 0) continue;
    // Squared distances are compared, which spares a square root: 400 is 20 x 20. A player offset
    // by 12 and 16 on two axes gives 144 + 256 = 400 and is left out, since the test is strict.
    const float dx = p->rootPosition[0] - base->x, dy = p->rootPosition[1] - base->y, dz = p->rootPosition[2] - base->z;
    if (dx * dx + dy * dy + dz * dz < 400.0f) out[n++] = p;
  }
  return n;
}

void PlayerManager::RenderBaseView(Camera* camera, int team, int firstBase) {
  ZorPlayer* players[11];
  const int n = BaseViewPlayers(team, firstBase, players);
  for (int i = 0; i < n; ++i) players[i]->RenderAtLOD(camera, 2);
}

void PlayerManager::BatterChew(int recordIndex, int battingTeam) {
  PlayerRecord* record = LowMem_Player(recordIndex);
  if (!record || battingTeam < 0 || battingTeam > 1) return;
  // Built low byte first, like the id at the start of the player data it is compared with below.
  const int id = record->b[4] | record->b[5] << 8;  // the player data's id
  for (ZorPlayer& p : s_players[battingTeam]) {
    const uint8_t* data = p.info ? p.info->playerData : nullptr;
    // The cheap conditions come before the id comparison, and data is tested first because the id
    // is read through it. The loop does not stop at a match, so a player with the same id in two
    // slots would chew in both.
    if (!data || !p.head || !p.info->chewsWhileBatting || (data[0] | data[1] << 8) != id) continue;
    p.head->PlayFacial(ZorRandom() > 0.5f ? 2 : 1, 0);
  }
}

float PlayerManager::coachHeight[2] = {72.0f, 71.0f};
float PlayerManager::coachHead[2] = {0.89f, 0.93f};
float PlayerManager::coachBody[2] = {0.92f, 1.0f};

// A coach has no player data: his tuning values size his models and his skeleton (the
// skeleton once his character exists; CoachModel applies them when it makes it).
void PlayerManager::ApplyCoachScale(int coach) {
  // The value labelled Head goes into bodyScale and the one labelled Body into heightScale; the
  // skeleton call below takes the same two plus the height. Change the pairing in both places or
  // models and skeleton will differ in size.
  if (coach < 0 || coach > 1) return;
  ZorPlayer& c = s_coaches[coach];
  c.bodyScale = coachHead[coach];
  c.SetBodyScale(c.bodyScale);
  c.heightScale = coachBody[coach];
  // The height is cut to a whole number, so a tuned 72.6 sizes the skeleton as 72.
  ZorPlayer::SkeletonScaleSet(c.kin, coachBody[coach], std::trunc(coachHeight[coach]), coachHead[coach], c.headHeight);
}

float& PlayerManager::animStep = AnimTimeStep;
int PlayerManager::shadowSide = 0;
int PlayerManager::lod = -1;

// Makes all twenty players active in both copies of the flag. Coaches and umpires are left as they
// are.
void PlayerManager::Start() {
  for (int t = 0; t < 2; ++t)
    for (int slot = 0; slot < 10; ++slot) s_active[t][slot] = s_players[t][slot].active = 1;
}
namespace {
// Takes a plain function pointer, so the lambdas passed to it from the menu actions cannot capture
// anything.
void EachPlayer(void (*fn)(ZorPlayerInfo* info)) {
  for (auto& team : s_players)
    for (ZorPlayer& p : team) fn(p.info);
}
}  // namespace

void PlayerManager::AddTuning() {
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Player Manager");
  if (!page) return;
  DebugMenu_AddAction(page, "IncDirt .35", [](void*) { EachPlayer([](ZorPlayerInfo* i) { i->AddDirt(0.35f); }); }, nullptr);
  DebugMenu_AddAction(page, "IncGrass .35", [](void*) { EachPlayer([](ZorPlayerInfo* i) { i->AddGrass(0.35f); }); },
                      nullptr);
  DebugMenu_AddAction(page, "ResetBoth ", [](void*) { EachPlayer([](ZorPlayerInfo* i) { i->dirt = i->grass = 0; }); },
                      nullptr);
  DebugMenu_AddToggle(page, "RenderAttachSep", &ModelLayer_RenderAttachSep);
  DebugMenu_AddToggle(page, "Sort Players", &sortedDraw);
  DebugMenu_AddToggle(page, "Alpha requests", &alphaRequests);
  DebugMenu_AddToggle(page, "UpdateDMorph", &updateDMorph);
  DebugMenu_AddToggle(page, "player vis test", &ZorPlayer::visTest);
  DebugMenu_AddToggle(page, "player texFlush", &ZorPlayer::texFlush);
  DebugMenu_AddToggle(page, "player PTX system", &ptxSystem);
  DebugMenu_AddToggle(page, "Draw All Players", &drawAll);
  DebugMenu_AddToggle(page, "Draw Coaches", &drawCoaches);
  DebugMenu_AddToggle(page, "Draw Umpires", &ZorUmpire::drawUmpires);
  DebugMenu_AddToggle(page, "Render Jerseys", &renderJerseys);
  DebugMenu_AddToggle(page, "Render Attachments", &ModelLayer_RenderAttachments);
  // The shadow filters by level of detail, kept within 0-3 passes.
  static const char* const kBlur[3] = {"ShadowBlur LOD 0", "ShadowBlur LOD 1", "ShadowBlur LOD 2"};
  static const char* const kAa[3] = {"ShadowAA LOD 0", "ShadowAA LOD 1", "ShadowAA LOD 2"};
  // The menu hands the callback the address of the same value it edits, so one function serves all
  // six items: a 4 is written back as 3 and a -1 as 0.
  auto keep = [](void* value) {
    int* v = static_cast<int*>(value);
    *v = *v < 0 ? 0 : *v > 3 ? 3 : *v;
  };
  for (int l = 0; l < 3; ++l)
    DebugMenu_AddIntStep(page, kBlur[l], &g_shadowSettings.blurPasses[l], 1, keep, &g_shadowSettings.blurPasses[l]);
  for (int l = 0; l < 3; ++l)
    DebugMenu_AddIntStep(page, kAa[l], &g_shadowSettings.downsample[l], 1, keep, &g_shadowSettings.downsample[l]);
  DebugMenu_AddFloat(page, "ShadowStrength", &g_shadowSettings.strength, nullptr, nullptr, 0.01f);
  DebugMenu_AddAction(page, "Day Shadows", [](void*) { ShadowSettingsDay(); }, nullptr);
  DebugMenu_AddAction(page, "Night Shadows", [](void*) { ShadowSettingsNight(); }, nullptr);
  // Static because the menu items keep these addresses as callback arguments after this function
  // has returned; coachChanged reads the coach's number through them.
  static int coaches[2] = {0, 1};
  auto coachChanged = [](void* coach) { ApplyCoachScale(*static_cast<int*>(coach)); };
  static const char* const kCoach[2][3] = {{"BaseCoach0 Height", "BaseCoach0 Head", "BaseCoach0 Body"},
                                           {"BaseCoach1 Height", "BaseCoach1 Head", "BaseCoach1 Body"}};
  for (int c = 0; c < 2; ++c) DebugMenu_AddFloat(page, kCoach[c][0], &coachHeight[c], coachChanged, &coaches[c], 1.0f);
  for (int c = 0; c < 2; ++c) DebugMenu_AddFloat(page, kCoach[c][1], &coachHead[c], coachChanged, &coaches[c], 0.01f);
  for (int c = 0; c < 2; ++c) DebugMenu_AddFloat(page, kCoach[c][2], &coachBody[c], coachChanged, &coaches[c], 0.01f);
  ZorPlayer::AddTuning();
}

void PlayerManager::PlayerLODClamp(void*) { lod = lod < -1 ? -1 : lod > 2 ? 2 : lod; }
int PlayerManager::alphaRequests = 1;
int PlayerManager::drawCoaches = 1;
int PlayerManager::renderJerseys = 1;
// -1 equals neither value Render can compute, so the first Render with both coaches built and the
// team loaded dresses them.
int PlayerManager::coachUniform = -1;
// The hidden name mode: every player on the field takes a built-in name, on his model (name
// and short name) and in his league record (the request is cleared there).
void PlayerManager::RefreshNames() {
  int ids[20];
  char full[20][kRandomNameFullSize], last[20][kRandomNameLastSize];
  for (int t = 0; t < 2; ++t)
    for (int slot = 0; slot < 10; ++slot) {
      // The distance from record 0 is the player's index in the league table, so the record 23
      // places on gives 23; -1 stands for a player without a record. The arrays are indexed by
      // team x 10 + slot, so team 1 slot 3 is entry 13.
      const PlayerRecord* record = s_players[t][slot].info->Record();
      ids[t * 10 + slot] = record ? int(record - LowMem_Player(0)) : -1;
    }
  // Runs between the two loops because it needs all twenty indices and fills all the names that
  // the second loop copies to the models.
  RandomPersonName_RefreshPlayers(ids, full, last);
  for (int t = 0; t < 2; ++t)
    for (int slot = 0; slot < 10; ++slot) {
      ZorPlayerInfo* info = s_players[t][slot].info;
      info->SetName(full[t * 10 + slot]);
      info->SetShortName(last[t * 10 + slot]);
    }
}

// The order matters: the skeletons move first, the replay closes the frame, and the models are
// posed from the result. Separation comes last, so its pushes are not in the poses just taken.
void PlayerManager::Update(float dt) {
  // animStep is a reference, so this also sets AnimTimeStep, which must hold the new step before
  // the skeletons are updated.
  animStep = dt;
  ZorPlayer* people[22];
  int n = 0;
  for (auto& team : s_players)
    for (ZorPlayer& p : team) people[n++] = &p;
  for (ZorPlayer& c : s_coaches) people[n++] = &c;
  // Cleared before anything steps, so that the flags set further down belong to this frame.
  for (ZorPlayer* p : people) p->frameFlags = 0;
  // Every animated character steps once (players, umpires and coaches), then the replay
  // closes the frame and the models take their poses.
  for (int i = 0; i < Kinematics::count; ++i) {
    // The table can hold empty entries and characters that were never built or were reset, which
    // the null and magic tests skip; inactive ones keep their last state.
    Kinematics* k = Kinematics::table[i];
    if (k && k->magic == Kinematics::kMagic && !k->inactive) Kinematics::Update(k);
  }
  for (ZorPlayer* p : people) p->frameFlags |= ZorPlayer::kStepped;
  for (ZorUmpire& u : s_umpires) u.frameFlags |= ZorUmpire::kStepped;
  Kinematics::EndFrame();
  for (ZorPlayer* p : people)
    if (p->Built()) p->UpdatePose(1, dt);
  for (ZorUmpire& u : s_umpires)
    if (u.Built()) u.UpdatePose();
  // The hidden modes' requests, each served once.
  if (ButtonSequences_ScaleRefresh) {
    std::printf("\nRefreshing player scales\n\n");
    for (auto& team : s_players)
      for (ZorPlayer& p : team) p.RefreshScale();
    // Cleared here, after the last player, so the next frame does not rescale them again.
    ButtonSequences_ScaleRefresh = 0;
  }
  if (ButtonSequences_NameRefresh) RefreshNames();
  // Players closer than 2 feet are pushed apart once every skeleton has moved. Collision
  // records go by character number, and the players are characters 0-19 (team x 10 + slot).
  for (CollisionRecord& r : CollideMan::records) r.active = 0;
  // All records were just switched off, so characters other than active players, umpires and
  // coaches included, are left inactive for the separation. The flag read is the one on the
  // player, not s_active.
  for (int t = 0; t < 2; ++t)
    for (int slot = 0; slot < 10; ++slot)
      if (s_players[t][slot].active) CollideMan::records[t * 10 + slot].active = 1;
  // The neighbour lists must be rebuilt from the new active flags and positions before PushApart
  // works from them.
  CollideMan::NeighboursBuild();
  CollideMan::PushApart();
}
int PlayerManager::sortedDraw = 1;
int PlayerManager::drawAll = 1;
int PlayerManager::updateDMorph = 1;
int PlayerManager::ptxSystem = 1;

Vec3Sort* PlayerManager::DrawOrder() {
  // Built on the first call, so code that registers drawables early gets a constructed list
  // whatever the order of static initialisation.
  static Vec3Sort order;
  return &order;
}

void PlayerManager::AddRenderDelegate(const float* position, DrawCallback* delegate) {
  DrawOrder()->Add(position, delegate);
}

void PlayerManager::Render(MainCamera* camera) {
  Vec3Sort* order = DrawOrder();
  Frame* eye = camera ? camera->GetFrame() : nullptr;
  // Leaves before any draw state is changed, so there is nothing to put back on this path.
  if (!eye || !drawAll) return;
  // Characters are drawn with both faces of their triangles, fogged like the stadium, depth
  // tested and written; the cull mode the stadium uses comes back at the end.
  int32_t cullMode = 0;
  // Of the states set below, just this one is saved and restored here; states 5, 6, 7 and 8 are
  // not put back by this function.
  RwDrawStateFetch(20, &cullMode);
  const auto put = [](int32_t state, intptr_t value) { RwDrawStatePut(state, reinterpret_cast<void*>(value)); };
  put(20, 1);
  camera->ApplyFog();
  put(7, 2);
  put(5, 1);
  put(6, 1);
  put(8, 1);
  // The base coaches wear the batting team's uniform (the fielding team is team 1 while
  // the batting-side flag is 1).
  if (drawCoaches && s_coaches[0].Built() && s_coaches[1].Built()) {
    const int batting = shadowSide ? 0 : 1;
    const int value = batting == 0 ? 1 : 0;
    // With shadowSide 1 batting is 0 and value is 1; with 0 they are 1 and 0. The uniform is
    // applied when the value changes, not each frame. While the team is not loaded, coachUniform
    // keeps its old value, so the next frame tries again.
    if (coachUniform != value && GetTeam(batting)) {
      for (ZorPlayer& c : s_coaches) {
        c.team = GetTeam(batting);
        c.team->ApplyToPlayer(&c);
      }
      coachUniform = value;
    }
  }
  static float source[3];
  source[0] = eye->modelling.pos.x, source[1] = eye->modelling.pos.y, source[2] = eye->modelling.pos.z;
  // The eye position has to be in place before the two calls that follow, and they must finish
  // before the loops below walk sortedHead.
  order->SetSourcePosition(source);
  order->UpdatePreOrder();
  order->TraversePostOrder();
  if (updateDMorph) {
    for (Vec3SortNode* n = order->sortedHead; n; n = n->sortedNext) {
      auto* record = static_cast<const DrawCallback*>(n->payload);
      // Payloads may belong to drawables that are not players. Comparing the draw function is what
      // makes the cast to ZorPlayer valid, so a new kind of drawable needs its own function.
      if (!record || record->draw != ZorPlayer::RenderDelegate) continue;
      auto* p = static_cast<ZorPlayer*>(record->object);
      if (p->active && p->head) p->head->UpdateMorph();
    }
  }
  // One jersey pass around the whole player pass keeps the jersey target pinned.
  JerseyPassBegin();
  // The head and the link must come from the same chain: sortedHead goes with sortedNext,
  // registered with next. The morph, attachment and ground-effect loops use the sorted chain
  // whatever this switch says.
  Vec3SortNode* first = sortedDraw ? order->sortedHead : order->registered;
  for (Vec3SortNode* n = first; n; n = sortedDraw ? n->sortedNext : n->next) {
    auto* record = static_cast<const DrawCallback*>(n->payload);
    if (record && record->object && record->draw) record->draw(record->object, camera);
  }
  JerseyPassEnd();
  // Attachments drawn after all bodies.
  if (ModelLayer_RenderAttachSep) {
    for (Vec3SortNode* n = order->sortedHead; n; n = n->sortedNext) {
      auto* record = static_cast<const DrawCallback*>(n->payload);
      if (record && record->draw == ZorPlayer::RenderDelegate) static_cast<ZorPlayer*>(record->object)->RenderAttachments(camera);
    }
  }
  // The ground effects of the players drawn, in the same order ("Enable Ptx" of the players'
  // own page switches them off inside).
  // While a replay drives the poses the effects go at the replay's step, not the frame's.
  if (ptxSystem) {
    const float step = Kinematics::updatesSuspended ? ReplayControl::step : animStep;
    for (Vec3SortNode* n = order->sortedHead; n; n = n->sortedNext) {
      auto* record = static_cast<const DrawCallback*>(n->payload);
      if (record && record->draw == ZorPlayer::RenderDelegate) static_cast<ZorPlayer*>(record->object)->UpdateGroundEffects(step);
    }
  }
  put(20, cullMode);
}
int PlayerManager::drawShadows = 1;

// Every shown character casts its own shadow model: the players, the umpires, the coaches.
void PlayerManager::RenderShadows(MainCamera* camera, ShadowCamera* shadow, void* engineWorld) {
  EngineCamera* main = camera ? camera->GetEngineCamera() : nullptr;
  if (!drawShadows || !main) return;
  int32_t saved[3] = {0, 0, 0};
  // The states put back at the end. States 6 and 8 are also set here without being kept; Render
  // sets both itself before it draws.
  const int32_t kept[3] = {5, 7, 12};
  for (int i = 0; i < 3; ++i) RwDrawStateFetch(kept[i], &saved[i]);
  const int32_t put[5][2] = {{12, 0}, {7, 2}, {5, 1}, {6, 1}, {8, 0}};
  for (const auto& p : put) RwDrawStatePut(p[0], reinterpret_cast<void*>(intptr_t(p[1])));
  // Counts the open suspensions of the main camera's drawing: 0 going into the draw end, 1 once it
  // has ended. The caller must have begun drawing on this camera already.
  ZorPlayer::shadowSuspensions = 0;
  RwCameraDrawEnd(main);
  ZorPlayer::shadowSuspensions = 1;
  for (auto& team : s_players)
    for (ZorPlayer& p : team) p.RenderShadow(camera, shadow, engineWorld);
  for (ZorUmpire& u : s_umpires) u.RenderShadow(camera, shadow, engineWorld);
  for (ZorPlayer& c : s_coaches) c.RenderShadow(camera, shadow, engineWorld);
  // Drawing resumes only when this pass's own suspension was the last one; a count left at 2 by
  // the shadow code would drop to 1 and keep the camera ended.
  if (--ZorPlayer::shadowSuspensions == 0) RwCameraDrawBegin(main);
  for (int i = 0; i < 3; ++i) RwDrawStatePut(kept[i], reinterpret_cast<void*>(intptr_t(saved[i])));
  // Comes after the last shadow, once nothing in this pass needs its textures held in the cache
  // any more.
  RwKv2TexCacheUnpinAll();
}

void PlayerManager::SetPlayerActive(int team, int slot, int flag) {
  if (team >= 0 && team < 2 && slot >= 0 && slot < 10) {
    s_active[team][slot] = flag;
    s_players[team][slot].active = flag;
  }
}

int PlayerManager::PlayerActive(int team, int slot) {
  // Out-of-range teams and slots read as inactive, matching SetPlayerActive, which ignores them.
  return team >= 0 && team < 2 && slot >= 0 && slot < 10 ? s_active[team][slot] : 0;
}

void PlayerManager::EquipBattingTeam(int team, int batterSlot) {
  if (team < 0 || team > 1) return;
  // A batterSlot outside 0-9, such as -1, matches no slot and equips the whole team as runners.
  for (int slot = 0; slot < 10; ++slot) s_players[team][slot].SetEquipment(slot == batterSlot ? kRoleBatter : kRoleRunner, 0);
}

void PlayerManager::EquipFieldingTeam(int team) {
  if (team < 0 || team > 1) return;
  for (int slot = 0; slot < 10; ++slot)
    s_players[team][slot].SetEquipment(slot == 0 ? kRolePitcher : slot == 1 ? kRoleCatcher : kRoleFielder, 0);
}

// Frees the models alone; the umpires' and coaches' characters in s_cast are left to
// ReleaseSupportCast.
void PlayerManager::ReleaseModels() {
  for (auto& team : s_players)
    for (ZorPlayer& p : team) p.Release();
  for (ZorPlayer& c : s_coaches) c.Release();
  for (ZorUmpire& u : s_umpires) u.Release();
}

ZorPlayer* PlayerManager::Coach(int coach) { return coach >= 0 && coach < 2 ? &s_coaches[coach] : nullptr; }
ZorUmpire* PlayerManager::Umpire(int umpire) { return umpire >= 0 && umpire < 4 ? &s_umpires[umpire] : nullptr; }
