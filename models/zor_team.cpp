#include "models/zor_team.h"

#include "models/zor_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/asset_loading.h"
#include "core/debug_menu.h"
#include "models/zor_player_info.h"
#include "scene/scoreboard.h"
#include "scene/texture_camera.h"
#include "scene/world.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "platform/debug_log.h"

const char* const ZorTeam::kSlotNames[kSlotCount] = {
    "cap",        "helmet",     "jersey",  "letters",       "numbers",     "pants",     "pantshi",
    "sleeves",    "BatGlove",   "WrstBndBat", "WrstBndFld", "extra00",     "ChestProStrap", "catcherEqpt",
    "teamname0",  "teamname1",  "teamname2", "UmpMask",     "cmask2",      "strap",     "cage"};

namespace {

constexpr int kTargetWidth = 256, kTargetHeight = 128;
constexpr int32_t kStateRaster = 1, kStateState5 = 5, kStateDepthTest = 6, kStateState7 = 7, kStateDepthWrite = 8,
                  kStateFilter = 9, kStateVertexAlpha = 12;

// Where the small number sits, by club and uniform: four placement codes a club (home,
// away, home alternate, away alternate, from bit 0). Codes: 1 no small number, 2 low on the
// left sleeve side, 4 high on the chest, 8 and 16 low near the seam (16: created clubs).
struct PlacementRow {
  char code[3];
  uint16_t word;
};
constexpr PlacementRow kPlacement[32] = {
    {{'l', 'a', 'n'}, 0x2222}, {{'h', 'e', 'r'}, 0x4242}, {{'f', 'o', 'x'}, 0x1111}, {{'c', 'o', 'm'}, 0x8282},
    {{'s', 't', 'a'}, 0x2424}, {{'m', 'i', 'l'}, 0x4444}, {{'q', 'u', 'a'}, 0x8888}, {{'s', 'p', 'a'}, 0x2121},
    {{'k', 'e', 's'}, 0x4141}, {{'l', 'a', 'm'}, 0x2828}, {{'h', 'a', 'r'}, 0x1212}, {{'r', 'o', 'p'}, 0x4848},
    {{'t', 'h', 'u'}, 0x2222}, {{'o', 't', 't'}, 0x8484}, {{'a', 'n', 'c'}, 0x2442}, {{'f', 'u', 'r'}, 0x4224},
    {{'g', 'a', 'l'}, 0x1818}, {{'b', 'e', 'l'}, 0x8181}, {{'t', 'i', 'n'}, 0x2222}, {{'c', 'a', 'n'}, 0x4444},
    {{'m', 'o', 'o'}, 0x2882}, {{'f', 'e', 'r'}, 0x8228}, {{'s', 'e', 'n'}, 0x1414}, {{'t', 'i', 'd'}, 0x4141},
    {{'w', 'r', 'a'}, 0x2424}, {{'g', 'l', 'a'}, 0x8888}, {{'o', 's', 'p'}, 0x2121}, {{'c', 'o', 'o'}, 0x4242},
    {{'b', 'e', 'a'}, 0x8484}, {{'h', 'i', 'g'}, 0x1212}, {{'a', 'l', '\0'}, 0x2222}, {{'n', 'l', '\0'}, 0x4444},
};

// The small number's centre for a placement code; false for code 1 (no small number).
bool SmallCentre(int code, float* x, float* y) {
  switch (code) {
    case 1: return false;
    case 2: *x = 34, *y = 90; return true;
    case 4: *x = 68, *y = 36; return true;
    case 8: *x = 28, *y = 89; return true;
    case 16: *x = 20, *y = 89; return true;
    default: *x = 40, *y = 92; return true;
  }
}

TextureCamera* g_target = nullptr;
int g_passes = 0;
// The club whose jersey picture the target holds.
const ZorTeam* g_painted = nullptr;

void Put(int32_t state, intptr_t value) { RwDrawStatePut(state, reinterpret_cast<void*>(value)); }
intptr_t Fetch(int32_t state) {
  intptr_t v = 0;
  RwDrawStateFetch(state, &v);
  return v;
}

void StripMake(QuadList* list, Texture* texture, int cells, float glyph) {
  QuadList::Init(list, texture, cells);
  QuadList::StripSet(list, glyph);
}

}  // namespace

ZorTeam::ZorTeam()
    : textures{}, dictionary(nullptr), path(nullptr), code{}, isHome(1), home(0), alternate(0), smallNumber(1),
      smallCentre{40, 92}, dirtTexture(nullptr), grassTexture(nullptr), stainQuad{}, stainQuadBuilt(0) {}

ZorTeam::~ZorTeam() {
  if (g_painted == this) g_painted = nullptr;
  QuadList::Free(&jerseyQuad);
  QuadList::Free(&jerseyPatches);
  for (QuadList& s : strips) QuadList::Free(&s);
  if (dirtTexture) RwTextureRelease(dirtTexture);
  if (grassTexture) RwTextureRelease(grassTexture);
  if (dictionary) RwTextureDictionaryFree(dictionary);
  delete[] path;
}

int ZorTeam::PlacementFor(const char* club, int homeFlag, int alternateFlag) {
  for (const PlacementRow& row : kPlacement) {
    if (std::strncmp(row.code, club, 3) == 0 || (row.code[2] == '\0' && std::strcmp(row.code, club) == 0)) {
      int shift = (homeFlag ? 0 : 4) + (alternateFlag ? 8 : 0);
      return (row.word >> shift) & 0xF;
    }
  }
  return 0;
}

void ZorTeam::GameInit(const char* folder, const char* club, int isHomeArg, int alternateArg) {
  alternate = alternateArg ? 1 : 0;
  const char* side = isHomeArg == 1 ? "home" : "away";
  char p[256];
  if (alternate) {
    std::snprintf(p, sizeof p, "%s/%s/alternate/%s/TexDict.tex", folder, club, side);
  } else {
    std::snprintf(p, sizeof p, "%s/%s/%s/TexDict.tex", folder, club, side);
  }
  if (dictionary) RwTextureDictionaryFree(dictionary);
  dictionary = TexDictionaryLoad(p);
  isHome = isHomeArg;
  delete[] path;
  path = new char[std::strlen(p) + 1];
  std::strcpy(path, p);
  std::snprintf(code, sizeof code, "%.7s", club);
  for (int i = 0; i < kSlotCount; ++i) textures[i] = nullptr;
  if (dictionary) {
    for (int i = 0; i < kSlotCount; ++i) textures[i] = RwTextureDictionaryLookup(dictionary, kSlotNames[i]);
  } else {
    AssetRefused("ZorTeam::GameInit", p, TexDictionaryRefusal(p), "the club's players go without their uniform's pictures");
  }
  home = isHome == 1;
  SetupJersey();
}

void ZorTeam::SetupJersey() {
  smallNumber = 1;
  int placement = 0;
  if (std::strncmp(code, "cus", 3) == 0) {
    plat::DebugPrint("___________________________Custom team texture!\n");
    placement = 16;
  } else {
    placement = PlacementFor(code, home, alternate);
    if (!placement) DebugPrintf("ZorTeam %s, could not get number location!", code);
  }
  if (placement) smallNumber = SmallCentre(placement, &smallCentre[0], &smallCentre[1]) ? 1 : 0;

  if (textures[kJersey]) {
    QuadList::Init(&jerseyQuad, textures[kJersey], 1);
    QuadList::RectSet(&jerseyQuad, 0, 0, 0, kTargetWidth, kTargetHeight);
  }
  if (Texture* numbers = textures[kNumbers]) {
    const float large[3] = {200, 64, 0}, small[3] = {smallCentre[0], smallCentre[1], 0};
    for (int cells = 1; cells <= 2; ++cells) {
      QuadList* l = &strips[cells == 1 ? kLarge1 : kLarge2];
      StripMake(l, numbers, cells, 50);
      QuadList::LayoutRow(l, large, 40, 51.2f, -8, -90);
      QuadList* s = &strips[cells == 1 ? kSmall1 : kSmall2];
      StripMake(s, numbers, cells, 50);
      QuadList::LayoutRow(s, small, 20, 25, -5, 90);
    }
  }
  if (Texture* letters = textures[kLetters]) {
    const float centre[3] = {248, 64, 0};
    for (int cells : {10, 13}) {
      QuadList* l = &strips[cells == 10 ? kName10 : kName13];
      StripMake(l, letters, cells, 19);
      QuadList::LayoutArc(l, centre, 12, 20, -2, -90, 84);
    }
  }
  if (!g_target) {
    g_target = new TextureCamera;
    if (!g_target->Create(kTargetWidth, kTargetHeight, 24, "CAMERATEXTURE", 0x20002)) {
      delete g_target;
      g_target = nullptr;
    } else {
      g_target->SetFilterMode(2);
    }
  }
  // The scoreboard's name plates of this side (empty plates without a dictionary).
  if (Scoreboard* board = World::GetScoreboard()) board->SetTeamTextures(home, &textures[kTeamName0]);
  // The stains come with the club's dictionary, else from the uniforms folder.
  RwImageSearchPathSet("data/uniforms/");
  auto stain = [&](const char* name) {
    Texture* t = dictionary ? RwTextureDictionaryLookup(dictionary, name) : nullptr;
    t = t ? RwTextureAddRef(t) : ModelTextureFind(name, nullptr);
    if (t) t->filterAddressing = (t->filterAddressing & ~0xFFFFu) | 0x1102;  // bilinear, wrapped
    return t;
  };
  if (dirtTexture) RwTextureRelease(dirtTexture);
  if (grassTexture) RwTextureRelease(grassTexture);
  dirtTexture = stain("UniDirt");
  grassTexture = stain("UniGrass");
  const float xs[4] = {0, 0, 79, 79}, ys[4] = {21, 114, 21, 114}, us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
  for (int k = 0; k < 4; ++k) Im2DVertexSet(&stainQuad[k], xs[k], ys[k], 1, 1, RwRGBA{255, 255, 255, 255}, us[k], vs[k]);
  stainQuadBuilt = 1;
  // The patches: room for every quad a paint can draw on (two digits of each number, the
  // longer name, the stains), filled as a paint draws them.
  if (g_painted == this) g_painted = nullptr;
  QuadList::Free(&jerseyPatches);
  if (!textures[kJersey]) return;
  QuadList::Init(&jerseyPatches, textures[kJersey], kPatchCapacity);
  jerseyPatches.count = 0;
}

// Keeps a quad the paint is drawing for the next paint of this club to restore: the same
// corners, pushed two texels further out on each side for the filtered edges, showing the
// jersey picture at the place it covers.
void ZorTeam::KeepPatch(const Im2DVertex* quad) {
  if (!jerseyPatches.quads || jerseyPatches.count >= kPatchCapacity) return;
  float cx = 0, cy = 0;
  for (int k = 0; k < 4; ++k) cx += quad[k].x * 0.25f, cy += quad[k].y * 0.25f;
  Im2DVertex* p = &jerseyPatches.quads[4 * jerseyPatches.count++];
  for (int k = 0; k < 4; ++k) {
    const float dx = quad[k].x - cx, dy = quad[k].y - cy, d = std::sqrt(dx * dx + dy * dy);
    const float grow = d > 0.0f ? (d + 3.0f) / d : 1.0f;
    // Not clamped to the target: a turned quad cut at a corner would leave texels out.
    p[k].x = cx + dx * grow;
    p[k].y = cy + dy * grow;
    p[k].z = 0.0f;
    p[k].recipZ = 1.0f;
    p[k].u = p[k].x / float(kTargetWidth);
    p[k].v = p[k].y / float(kTargetHeight);
  }
}

void ZorTeam::PaintJersey(const ZorPlayerInfo* info) {
  if (!g_target || !info) return;
  EngineCamera* camera = g_target->GetEngineCamera();
  if (!RwCameraDrawBegin(camera)) return;
  g_target->ApplyFog();
  Put(kStateFilter, 2);
  Put(kStateState5, 0);
  intptr_t depthTest = Fetch(kStateDepthTest), depthWrite = Fetch(kStateDepthWrite);
  Put(kStateDepthTest, 0);
  Put(kStateDepthWrite, 0);
  Put(kStateState7, 1);
  Put(kStateVertexAlpha, 0);
  // The club's jersey picture: all of it, or after a paint for this club only under the
  // quads that paint drew (the picture elsewhere is still in the target).
  if (g_painted == this && jerseyPatches.quads) {
    QuadList::Draw(&jerseyPatches);
  } else if (jerseyQuad.quads) {
    QuadList::Draw(&jerseyQuad);
  }
  g_painted = jerseyQuad.quads ? this : nullptr;
  jerseyPatches.count = 0;
  const auto keepAll = [this](const QuadList& l, int first, int n) {
    for (int q = first; q < first + n && q < l.count; ++q) KeepPatch(&l.quads[4 * q]);
  };
  if (textures[kNumbers] && info->showNumber) {
    bool one = info->number < 10;
    QuadList* large = &strips[one ? kLarge1 : kLarge2];
    QuadList::DrawNumber(large, info->number);
    keepAll(*large, 0, large->count);
    if (smallNumber) {
      QuadList* small = &strips[one ? kSmall1 : kSmall2];
      QuadList::DrawNumber(small, info->number);
      keepAll(*small, 0, small->count);
    }
  }
  if (textures[kLetters] && info->showName) {
    QuadList* name = &strips[info->shortNameOdd ? kName13 : kName10];
    QuadList::DrawText(name, info->shortName);
    const int letters = std::min(int(std::strlen(info->shortName)), name->count);
    keepAll(*name, (name->count - letters) / 2, letters);
  }
  const struct {
    int amount;
    Texture* texture;
  } stains[2] = {{info->grass, grassTexture}, {info->dirt, dirtTexture}};
  bool stained = false;
  for (const auto& s : stains) {
    if (s.amount <= 0 || !stainQuadBuilt) continue;
    if (!stained) {
      // The stain quad's corners in the order of a strip's quads.
      const Im2DVertex corners[4] = {stainQuad[0], stainQuad[2], stainQuad[1], stainQuad[3]};
      KeepPatch(corners);
      stained = true;
    }
    for (Im2DVertex& v : stainQuad) v.r = v.g = v.b = 255, v.a = float(s.amount);
    RwDrawStatePut(kStateRaster, s.texture ? s.texture->raster : nullptr);
    RwIm2DPrimDraw(RwPrimTypeTriStrip, stainQuad, 4);
  }
  Put(kStateDepthTest, depthTest);
  Put(kStateDepthWrite, depthWrite);
  RwCameraDrawEnd(camera);
}

TextureCamera* JerseyTarget() { return g_target; }
void ZorTeam::ApplyToPlayer(ZorPlayer* player) {
  if (!player) return;
  static constexpr Slot kByName[] = {kCap, kHelmet, kBatGlove, kChestProStrap, kCatcherEquipment, kWristBandField,
                                     kExtra00, kSleeves};
  const uint8_t* data = player->info ? player->info->playerData : nullptr;
  const Slot trousers = data && data[PlayerDataBytes::kLongPants] == 1 ? kPantsHigh : kPants;
  for (int l = 0; l < ZorPlayer::kLevels; ++l) {
    AttachedModel* m = player->GetModel(l);
    if (!m) continue;
    for (Slot s : kByName) m->SetTextureByName(kSlotNames[s], textures[s]);
    m->SetTextureByName("pants", textures[trousers]);
    // The jersey target, repainted for each player just before he is drawn; without a
    // target (it could not be made) the club's jersey picture.
    m->SetTextureByName("jersey", JerseyTexture() ? JerseyTexture() : textures[kJersey]);
  }
}

Texture* JerseyTexture() { return g_target ? g_target->GetTexture() : nullptr; }

// Between passes the target is not pinned and the cache may give its memory to other
// textures: a pass starts from no picture.
void JerseyPassBegin() {
  if (g_passes++ == 0 && g_target) g_target->Pin(), g_painted = nullptr;
}

void JerseyPassEnd() {
  if (g_passes <= 0) return;
  if (--g_passes == 0 && g_target) g_target->Unpin(), g_painted = nullptr;
}

int JerseyPassDepth() { return g_passes; }

void JerseyTexFlush(const Raster* drawing) {
  Kv2TexCacheState* c = RwKv2TexCacheStateGet();
  if (!c->entries) return;
  RwKv2TexCacheUnpinAllBut(g_passes > 0 && g_target ? g_target->frameBuffer : nullptr, drawing);
}

void JerseyTargetRelease() {
  delete g_target;
  g_target = nullptr;
  g_painted = nullptr;
  g_passes = 0;
}
