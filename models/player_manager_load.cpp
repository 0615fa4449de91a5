// The match-wide loader's model steps: the two clubs' uniforms, the base-facials head with
// its vertex pool, and the facial animations.
#include <cstdio>
#include <cstring>

#include "core/debug_menu.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/team_record.h"
#include "models/dmorph_object.h"
#include "models/player_manager.h"
#include "models/shadow_casters.h"
#include "models/zor_team.h"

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
    Scope s("Base Facials");
    HeadVertexPoolBuild("data/heads/_basefacials/basefacials.dff");
  }
  LoadFacials();
  ShadowCasters::Load();
}

void PlayerManager::Unload() {
  for (ZorTeam*& t : s_teams) {
    delete t;
    t = nullptr;
  }
  JerseyTargetRelease();
  HeadStaticsReset();
}
