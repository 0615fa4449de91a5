// The match-wide loader's model steps: the two clubs' uniforms, the base-facials head with
// its vertex pool, and the facial animations.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/player_record.h"
#include "core/program.h"
#include "core/team_record.h"
#include "models/dmorph_object.h"
#include "models/player_manager.h"
#include "models/zor_team.h"
#include "models/zor_umpire.h"
#include "scene/particles.h"
#include "scene/vec3_sort.h"
#include "platform/debug_log.h"

namespace {

ZorTeam* s_teams[2] = {nullptr, nullptr};

using Scope = MemUsageScope;

// The facial animations and the table places they take. The second long idle is read
// only when the first is missing.
struct Facial {
  const char* file;
  int index;
  const char* missing;
};
constexpr Facial kFacials[] = {
    {"Blink.dma", 0, "Couldnot find blink.dma"},
    {"Chew.dma", 1, "Couldnot find Chew.dma"},
    {"ChewOpen.dma", 2, "Couldnot find ChewOpen.dma"},
    {"idlelong_1.dma", 3, "Couldnot find idlelong_1.dma"},
    {"idlelong_2.dma", 4, "Couldnot find idlelong_2.dma"},
    {"idleshort_1.dma", 5, "Couldnot find idleshort_1.dma"},
    {"idleshort_2.dma", 6, "Couldnot find idleshort_2.dma"},
    {"long_1.dma", 5, "Couldnot find long_1.dma"},
    {"long_2.dma", 6, "Couldnot find long_2.dma"},
    {"short_1.dma", 7, "Couldnot find short_1.dma"},
    {"short_2.dma", 8, "Couldnot find short_2.dma"},
};

void LoadFacials() {
  bool idleLongFound = false;
  for (const Facial& f : kFacials) {
    if (f.index == 4 && idleLongFound) continue;
    char path[96];
    std::snprintf(path, sizeof path, "data/heads/_Basefacials/%s", f.file);
    DMorphAnimation* a = RpDMorphAnimationLoad(path);
    if (!a) {
      DebugPrintf("%s", f.missing);
      // The faces go on without it; the player is told which file it was, once a start.
      std::printf("LoadFacials() - %s cannot be read (missing or damaged): the faces go without it\n", path);
      continue;
    }
    if (f.index == 3) idleLongFound = true;
    HeadFacialRegister(a, f.index);
  }
}

bool s_registered[2][10];
bool s_coachRegistered[2];
DrawCallback s_draws[2][10];
DrawCallback s_coachDraws[2];
bool s_umpireRegistered[4];
DrawCallback s_umpireDraws[4];

// Builds the player's models and puts him in the draw order (once).
void Register(ZorPlayer* p, DrawCallback* draw, bool* registered) {
  *draw = DrawCallback{p, ZorPlayer::RenderDelegate};
  if (!*registered) PlayerManager::AddRenderDelegate(p->RootPosition(), draw);
  *registered = true;
}

void LoadLineup(int t) {
  TeamRecord* r = LowMem_GameTeam(t);
  if (!r) return;
  plat::DebugPrint("starting lineup...\n");
  // The contest's teams may list fewer than ten players (the contest team only its
  // entrants): every place still gets a model, player 1's beyond the roster.
  const int listed = std::min(r->roster.Count(0), 10);
  const int count = g_program == kProgramContest ? 10 : listed;
  for (int j = 0; j < count; ++j) {
    const int id = j < listed ? r->roster.PlayerInGroup(0, j) : 1;
    ZorPlayer* p = PlayerManager::GetPlayer(t, j);
    p->info->firstTeam = t == 0;
    // The profile is the player's whether or not his models could be built.
    const bool built = p->Build();
    PlayerManager::PlayerInit(t, j, id);
    // The contest's pitcher and catcher wear fixed numbers. They go on the models only: the
    // league's player records are parked back for the front end as they came.
    if (g_program == kProgramContest && t == 1) p->info->number = j == 0 ? 55 : 88;
    if (built) Register(p, &s_draws[t][j], &s_registered[t][j]);
  }
}

// Four gum chewers of the team, never the catcher or slot 9: each pick takes an index below
// the last of the candidates left (so the last of them never chews), the rest move on in
// order.
void ChooseGumChewers(int t) {
  int lists[2][8] = {{0, 2, 3, 4, 5, 6, 8, 7}, {}};
  int n = 8, from = 0;
  plat::DebugPrint("Gum Chewers:\n");
  for (int pick = 0; pick < 4; ++pick, --n, from ^= 1) {
    const int at = int(ZorRandom() * float(n - 1));
    const int slot = lists[from][at];
    for (int i = 0, k = 0; i < n; ++i)
      if (i != at) lists[from ^ 1][k++] = lists[from][i];
    plat::DebugPrint("  %d\n", slot);
    PlayerManager::GetPlayer(t, slot)->info->gumChewer = 1;
  }
}

// ---- the events the players' looks follow (payloads read as 32-bit words) ----

const int32_t* Words(const void* payload) { return static_cast<const int32_t*>(payload); }
int FieldingTeam() { return PlayerManager::shadowSide ? 1 : 0; }

// A runner's slide (event 40, sixth word 1) dirties the batting team's player of the slot;
// a strikeout (event 28) reaches the same handler and changes nothing.
int SlideDirt(int event, const void* payload, uint64_t) {
  const int32_t* w = Words(payload);
  if (event == EVENT_RUNNER_SLIDE && w[5] == 1 && w[0] >= 0 && w[0] <= 9)
    PlayerManager::GetPlayer(1 - FieldingTeam(), w[0])->info->AddDirt(0.2f);
  return 0;
}

// A fielder's dive (event 62, fifth word 5) stains the fielding team's player of the slot
// (fourth word) at his next ground contact.
int DiveStain(int, const void* payload, uint64_t) {
  const int32_t* w = Words(payload);
  if (w[4] == 5 && w[3] >= 0 && w[3] <= 9) PlayerManager::GetPlayer(FieldingTeam(), w[3])->info->slideStainPending = 1;
  return 0;
}

// An animation tag (event 85: slot, team, tag): a throw's release (15) and follow-through
// (16) puff dust from the throwing hand's wrist; tags 20-23 play facial animations 5-8.
int AnimTag(int, const void* payload, uint64_t) {
  const int32_t* w = Words(payload);
  ZorPlayer* p = PlayerManager::GetPlayer(w[1] == 1 ? 1 : 0, w[0]);
  if (!p || !p->Built()) return 0;
  const int tag = w[2];
  if ((tag == 15 || tag == 16) && p->track.root) {
    const int wrist = p->info->throwsLeft ? kLWrst : kRWrst;
    const Vec3 from = p->track.previous[wrist], to = *p->track.point[wrist];
    PTXPuff::Instance()->Emit(from, Vec3{to.x - from.x, to.y - from.y, to.z - from.z}, tag == 15 ? 1 : 0,
                              tag == 15 ? 0.5f : 0.7f, tag == 15 ? 700.0f : 1000.0f);
  } else if (tag >= 20 && tag <= 23 && p->head) {
    p->head->PlayFacial(tag - 15, 1);
  }
  return 0;
}

void Listen(int event, EventHandler handler) {
  // Once: a second load takes the first subscription out.
  while (EventMan::Unsubscribe(event, handler, -1)) {
  }
  EventMan::Subscribe(event, handler, 0, 2);
}

void LoadCoaches() {
  for (int c = 0; c < 2; ++c) {
    ZorPlayer* p = PlayerManager::Coach(c);
    if (!p->Build()) continue;
    ZorPlayerInfo coach;
    coach.SetName(c == 0 ? "Base Coach1" : "Base Coach2");
    coach.SetHeadFolder(c == 0 ? "data/heads/coach1_base" : "data/heads/coach2_base");
    coach.number = int16_t(c == 0 ? 77 : 81);
    coach.showName = 0;
    coach.showNumber = 1;
    p->ApplyInfo(coach, PlayerManager::GetTeam(0));
    p->SetEquipment(5, 0);
    Register(p, &s_coachDraws[c], &s_coachRegistered[c]);
  }
  PlayerManager::ApplyCoachScale(0);
  PlayerManager::ApplyCoachScale(1);
}

}  // namespace

int PlayerManager::AlternateFor(int setting, int team) {
  switch (setting) {
    case 0: return 0;
    case 1: return team == 1;
    case 2: return team == 0;
    default: return 1;
  }
}

const char* PlayerManager::UniformFolder(int league) {
  return league < 14 || league == 30 ? "data/uniforms/american/" : "data/uniforms/national/";
}

ZorTeam* PlayerManager::GetTeam(int team) { return team >= 0 && team < 2 ? s_teams[team] : nullptr; }

void PlayerManager::PlayerInit(int team, int slot, int id) {
  ZorPlayer* p = GetPlayer(team, slot);
  if (p == nullptr || p->info == nullptr) return;
  PlayerRecord* record = LowMem_Player(id);
  {
    Scope s("GameSwapPlayer");
    p->Init(record ? record->b + 4 : nullptr, GetTeam(team), id >= 840, slot);
  }
  p->info->firstTeam = team == 0;
  if (id == 652) p->info->SetShortName("Ramiro");
  if (id == 655) p->info->fieldingHelmet = 1;
}

void PlayerManager::Load() {
  Start();
  {
    Scope s("Team textures");
    int setting = GetGameSetting(LowMem_Settings(), 39);
    for (int t = 0; t < 2; ++t) {
      TeamRecord* r = LowMem_GameTeam(t);
      if (!r) continue;
      char city[17], name[17], code[5];
      std::snprintf(city, sizeof city, "%.16s", reinterpret_cast<const char*>(r->header + TeamRecord::kCity));
      std::snprintf(name, sizeof name, "%.16s", reinterpret_cast<const char*>(r->header + TeamRecord::kNickname));
      std::snprintf(code, sizeof code, "%.4s", reinterpret_cast<const char*>(r->header + TeamRecord::kShortCode));
      std::printf("%s team:  the %s %s\n", t == 0 ? "Away" : "Home", city, name);
      int league = r->header[TeamRecord::kClubCode] | r->header[TeamRecord::kClubCode + 1] << 8;
      delete s_teams[t];
      s_teams[t] = new ZorTeam;
      // The folder ends in '/': the team's path is "<folder>/<code>/..." with no doubled separator.
      char folder[32];
      std::snprintf(folder, sizeof folder, "%s", UniformFolder(league));
      folder[std::strlen(folder) - 1] = '\0';
      s_teams[t]->GameInit(folder, code, t == 1, AlternateFor(setting, t));
    }
  }
  {
    Scope s("Global Player Textures");
    ZorPlayer::GameLoadPlayerTextures();
  }
  {
    Scope s("Global Player Clumps");
    ZorPlayer::LoadModels();
  }
  {
    Scope s("Base Facials");
    HeadVertexPoolBuild("data/heads/_basefacials/basefacials.dff");
  }
  LoadFacials();
  {
    Scope s("Players");
    for (int t = 0; t < 2; ++t) {
      LoadLineup(t);
      ChooseGumChewers(t);
    }
  }
  {
    Scope s("Umpires");
    ZorUmpire::GameLoadUmpireTextures();
    ZorUmpire::LoadModels();
    for (int u = 0; u < 4; ++u) {
      // The model only: the umpire's character is made when the crew first asks for it, after
      // the players' (they keep the first character numbers).
      ZorUmpire* umpire = PlayerManager::Umpire(u);
      if (!umpire->Build()) continue;
      s_umpireDraws[u] = DrawCallback{umpire, ZorUmpire::RenderDelegate};
      if (!s_umpireRegistered[u]) AddRenderDelegate(umpire->RootPosition(), &s_umpireDraws[u]);
      s_umpireRegistered[u] = true;
    }
  }
  LoadCoaches();
  Listen(EVENT_RUNNER_SLIDE, SlideDirt);
  Listen(EVENT_STRIKEOUT, SlideDirt);
  Listen(EVENT_ANIM_TAG, AnimTag);
  Listen(EVENT_FIELD_START, DiveStain);
}

void PlayerManager::Unload() {
  ReleaseModels();
  ReleaseSupportCast();
  ZorPlayer::SharedRelease();
  ZorUmpire::SharedRelease();
  for (ZorTeam*& t : s_teams) {
    delete t;
    t = nullptr;
  }
  JerseyTargetRelease();
  HeadStaticsReset();
}
