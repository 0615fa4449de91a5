// The match-wide loader's model steps: the two clubs' uniforms, the base-facials head with
// its vertex pool, and the facial animations.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/debug_menu.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "models/dmorph_object.h"
#include "models/player_manager.h"
#include "models/zor_team.h"
#include "scene/vec3_sort.h"

namespace {

ZorTeam* s_teams[2] = {nullptr, nullptr};

struct Scope {
  explicit Scope(const char* label) { MemUsage::Push(label); }
  ~Scope() { MemUsage::Pop(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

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
    RpDMorphAnimation* a = RpDMorphAnimationLoad(path);
    if (!a) {
      DebugPrintf("%s", f.missing);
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

// Builds the player's models and puts him in the draw order (once).
void Register(ZorPlayer* p, DrawCallback* draw, bool* registered) {
  *draw = DrawCallback{p, ZorPlayer::RenderDelegate};
  if (!*registered) PlayerManager::DrawOrder()->Add(p->RootPosition(), draw);
  *registered = true;
}

void LoadLineup(int t) {
  TeamRecord* r = LowMem_GameTeam(t);
  if (!r) return;
  std::printf("starting lineup...\n");
  const int count = std::min(r->roster.Count(0), 10);
  for (int j = 0; j < count; ++j) {
    const int id = r->roster.PlayerInGroup(0, j);
    PlayerRecord* record = LowMem_Player(id);
    ZorPlayer* p = PlayerManager::GetPlayer(t, j);
    p->info->firstTeam = t == 0;
    // The profile is the player's whether or not his models could be built.
    const bool built = p->Build();
    {
      Scope s("GameSwapPlayer");
      p->Init(record ? record->b + 4 : nullptr, PlayerManager::GetTeam(t), id >= 840, j);
    }
    p->info->firstTeam = t == 0;
    if (id == 652) p->info->SetShortName("Ramiro");
    if (id == 655) p->info->fieldingHelmet = 1;
    if (built) Register(p, &s_draws[t][j], &s_registered[t][j]);
  }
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
    for (int t = 0; t < 2; ++t) LoadLineup(t);
  }
  LoadCoaches();
}

void PlayerManager::Unload() {
  ReleaseModels();
  ZorPlayer::SharedRelease();
  for (ZorTeam*& t : s_teams) {
    delete t;
    t = nullptr;
  }
  JerseyTargetRelease();
  HeadStaticsReset();
}
