/*
 * Holds the one loaded stadium as module state behind static World methods, and loads, draws and
 * tunes it. Load clears the earlier pointers and makes the texture dictionary current, then
 * InternalLoad reads the shell, layers, crowd, props and effects, and LoadFinish adds the live
 * crowd texture, surface map and small base camera. CameraSetup then records a mipmap K for each
 * texture, which SetMipKBias and RestoreMipK work from. Render draws the park in a fixed order,
 * passing by what it lacks. SetStadium and SetDayFlag have to come before Load, which picks
 * colours, lights and folders by them.
 */
#include "scene/world.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "core/asset_loading.h"
#include "core/debug_menu.h"
#include "core/engine_memory.h"
#include "core/event_man.h"
#include "core/file.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "models/anim_animation.h"
#include "models/anim_channel.h"
#include "models/player_manager.h"
#include "scene/big_screen.h"
#include "scene/camera.h"
#include "scene/crowd.h"
#include "scene/model_layer.h"
#include "scene/particles.h"
#include "scene/scoreboard.h"
#include "scene/stadium_fx.h"
#include "scene/stadium_table.h"
#include "scene/texture_kit.h"
#include "sim/stadium_collision.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/mipk/rtmipk.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/world/rpworld.h"

int World::selectingStadium = 1;
// A hook that is handed the name of each traced drawing step. LayerDraw passes a buffer on its own
// stack, so a hook that keeps the text has to copy it.
void (*World::trace)(const char* step) = nullptr;

namespace {

// Draw states by number.
constexpr int32_t kStateTexture = 1, kStateDepthTest = 6, kStateDepthWrite = 8, kStateSourceBlend = 10,
                  kStateDestBlend = 11, kStateVertexAlpha = 12, kStateFog = 14, kStateCull = 20;

// One drawing layer: `name` is the stem of its .dff file in the park's folder and `label` its line
// in the tuning menu.
struct LayerInfo {
  const char* name;
  const char* label;
  int depth;  // depth test and write
};
// Indexed by layer number, and the order is the drawing order from SKY to SHADOW. Layers with
// depth 0 neither test nor write depth, so later ones simply cover earlier ones; ALPHA and
// MOUNDCOLOR are drawn separately, after the shell.
const LayerInfo kLayers[World::kLayerCount] = {
    {"SKY", "Layer Sky", 0},          {"BLOCK", "Layer ZBlock", 1},         {"GRASS", "Layer Grass", 0},
    {"PATTERN", "Layer Pattern", 0},  {"DIRT", "Layer Dirt", 0},            {"DIRT2", "Layer Dirt2", 0},
    {"DIRT3", "Layer Dirt3", 0},      {"DIRTEXTRA1", "Layer DirtExtra1", 0}, {"DIRTEDGE", "Layer DirtEdge", 1},
    {"LINES", "Layer Lines", 0},      {"SHADOW", "Layer Shadow", 0},        {"ALPHA", "Layer Alpha", 1},
    {"MOUNDCOLOR", "Layer MounfColor", 0},
};

// ---- module state ----
int s_stadium = 0;
char s_shortName[4] = "";
int s_day = 1;
int s_noStain = 0;
float s_fogDistance = 265.0f;
int s_fogColour[3] = {120, 120, 150};
int s_frontEnd = 0;
TextureDictionary* s_texDict = nullptr;
RpWorldObj* s_shell = nullptr;
RpClumpObj* s_layers[World::kLayerCount] = {};
// The tuning menu's switches, 1 for shown and 0 for hidden; LayerDraw does not read them,
// ClumpSetVisible carries them out.
int s_layerFlags[World::kLayerCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
Texture* s_envMap = nullptr;
Frame* s_envFrame = nullptr;
RpClumpObj* s_bases = nullptr;
RpClumpObj* s_water = nullptr;
FxScrollTexture* s_waterScroll = nullptr;
Fountain* s_fountain = nullptr;
AnimTexture* s_flagUsa = nullptr;
AnimTexture* s_flagUsa2 = nullptr;
AnimTexture* s_flagZor = nullptr;
AnimTexture* s_customAnim = nullptr;
LightBloom* s_blooms = nullptr;
LightFlare* s_flares = nullptr;
Scoreboard* s_scoreboard = nullptr;
BigScreen* s_bigScreen = nullptr;
TextureCamera* s_grandstand = nullptr;
TextureCamera* s_pipCamera = nullptr;
Texture* s_pipBackdrops[2] = {};
ProCrowd* s_proCrowd = nullptr;
RpClumpObj* s_crowd = nullptr;   // the single crowd clump
RpClumpObj* s_crowd1 = nullptr;
RpClumpObj* s_crowd2 = nullptr;
Texture* s_crowdTexture = nullptr;  // the stadium's painted "crowd"
int s_proCrowdOn = 1;
int s_snapShotInUse = 0;
RpGeometryObj* s_chalkGeometry = nullptr;
// Pointers into the lines geometry's own vertex colours, good only as long as that geometry keeps
// its colour array.
std::vector<RwRGBA*> s_chalkColours;
// One K per texture of s_texDict, in the order the dictionary is visited; ApplyK pairs them up
// again by that order alone.
std::vector<float> s_storedK;
float s_mipKBias = -16.0f;
float s_replayBias = -1.0f;
int s_replayDual = 0;
// 2,048 words holding 256 rows of 256 cells, one bit a cell; null makes SurfaceAt answer 2.
uint32_t* s_surfaceMap = nullptr;

// Tuning.
int s_drawCrowdPolys = 1, s_drawCrowdFromWorld = 1, s_chalkAlpha = 43, s_chalkFade = 0, s_drawBsp = 1, s_primAA = 1,
    s_primAAWorld = 0, s_dualCrowd = 0, s_drawMegavue = 1, s_drawScoreboard = 1, s_drawBlooms = 1, s_showBoxes = 0;
float s_tuningBias = -16.0f;
float s_bloomHalf[2] = {100, 100};
float s_flareSize = 57.5f;
int s_flareAlpha = 48;
float s_waterSpeed = 0.3f;
float s_customFps = 10.0f;
float s_flagFps[2] = {10.0f, 10.0f};
float s_tuningFog = 265.0f;
int s_tuningFogColour[3] = {120, 120, 150};

void Trace(const char* step) {
  if (World::trace) World::trace(step);
}


void Aa(int on) {
  RwKv2PrimAntiAliasSet(on);
  Trace(on ? "aa 1" : "aa 0");
}

void DepthSet(int on) {
  DrawStatePut(kStateDepthTest, on);
  DrawStatePut(kStateDepthWrite, on);
}

void CullSet(intptr_t mode) {
  DrawStatePut(kStateCull, mode);
  if (World::trace) World::trace(mode == 2 ? "cull 2" : "cull 1");
}

void FogSet(intptr_t on) {
  DrawStatePut(kStateFog, on);
  Trace(on ? "fog 1" : "fog 0");
}

std::string Path(const char* folder, const char* rest) { return std::string(folder) + rest; }

RpWorldObj* EmptyWorld() {
  BoundingBox box{{500, 500, 500}, {-500, -500, -500}};
  return RpWorldMake(&box);
}

// Lighting off on the clump and every atomic's geometry.
void Unlit(RpClumpObj* clump) {
  if (clump) ClumpSetLit(clump, 0);
}

// Drops the crowd's top edge by 3 units: a vertex with v 0.05 and y 20 ends at y 17. Only the
// first atomic's first morph target is changed, and a clump without texture coordinates is left as
// it is.
void LowerCrowdTopEdge(RpClumpObj* clump) {
  RpAtomicObj* a = ClumpFirstAtomic(clump);
  RpGeometryObj* g = a ? a->geometry : nullptr;
  if (!g || g->numMorphTargets < 1 || !g->texCoords[0]) return;
  RpGeometryEditBegin(g, RpGeometryEditAll);
  for (int32_t i = 0; i < g->numVertices; ++i)
    if (g->texCoords[0][i].v < 0.1f) g->morphTarget[0].verts[i].y -= 3.0f;
  RpGeometryEditEnd(g);
}

// The fading chalk vertices: beyond home plate's line (z below 0) and within about 44
// degrees of straight out toward centre field.
void ChalkCollect() {
  // Cleared first, so that a park without usable lines leaves no pointers into an earlier
  // geometry.
  s_chalkColours.clear();
  s_chalkGeometry = nullptr;
  RpClumpObj* lines = s_layers[World::kLines];
  RpAtomicObj* a = lines ? ClumpFirstAtomic(lines) : nullptr;
  RpGeometryObj* g = a ? a->geometry : nullptr;
  if (!g || g->numMorphTargets < 1 || !g->preLitLum) return;
  Matrix m;
  RwMatrixProduct(&m, &RpAtomicFrameGet(a)->modelling, &RpClumpFrameGet(lines)->modelling);
  // Directions are measured from this point, and -dz / len is the cosine of the angle to straight
  // out. With y 0, a vertex at x 60, z -10 gives 73.5 / 94.9 = 0.77 and is collected; at x 80 it
  // gives 0.68 and is not.
  const double px = 0, py = 0, pz = 63.5;
  for (int32_t i = 0; i < g->numVertices; ++i) {
    Vector3 v;
    RwVec3PointsTransform(&v, &g->morphTarget[0].verts[i], 1, &m);
    if (!(v.z < 0)) continue;
    const double dx = v.x - px, dy = v.y - py, dz = v.z - pz;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0 && -dz / len > 0.7193) s_chalkColours.push_back(&g->preLitLum[i]);
  }
  s_chalkGeometry = g;
}

// Needs the ALPHA layer loaded. Animated flags take over the materials named flagusa or, failing
// that, flagusa2, and separately flagzor; without animation only flagusa is given a still picture.
// The flags are animated when selectingStadium is 1, when setting 29 is not zero or in the front
// end.
void FlagsLoad() {
  RpClumpObj* alpha = s_layers[World::kAlpha];
  if (!alpha) return;
  const bool animate = World::selectingStadium == 1 || GetGameSetting(LowMem_Settings(), 29) != 0 || s_frontEnd;
  if (animate) {
    if (ClumpTexturedMaterialCount(alpha, "flagusa", 0) > 0) {
      s_flagUsa = new AnimTexture;
      s_flagUsa->Load("data/stadiums/common/", "flagusa", 13, 10.0f);
      s_flagUsa->BindClump(alpha, "flagusa");
    } else if (ClumpTexturedMaterialCount(alpha, "flagusa2", 0) > 0) {
      s_flagUsa2 = new AnimTexture;
      s_flagUsa2->Load("data/stadiums/common/", "flagusa2", 30, 10.0f);
      s_flagUsa2->BindClump(alpha, "flagusa2");
    }
    if (ClumpTexturedMaterialCount(alpha, "flagzor", 0) > 0) {
      s_flagZor = new AnimTexture;
      s_flagZor->Load("data/stadiums/common/", "flagzor", 6, 10.0f);
      s_flagZor->BindClump(alpha, "flagzor");
    }
    return;
  }
  RwImageSearchPathSet("data/stadiums/Common/");
  if (Texture* still = ModelTextureFind("staticflag", nullptr)) ClumpSetTextureByName(alpha, "flagusa", still, 0, 0);
  else std::printf("No static flag texture located.\n");
  RwImageSearchPathSet("");
}

// An animated prop of the stadium: a clump whose skins follow an animation hierarchy, and
// the node animation that moves it (`instance` null when either is missing: the prop then
// stands as modelled).
struct Prop {
  ClumpInstance* model = nullptr;
  RpHAnimHierarchyObj* hierarchy = nullptr;
  AnimAnimation* animation = nullptr;
  AnimInstance* instance = nullptr;
  int playing = 0;
  // The evaluation writes one matrix per node of the animation, but never past the
  // hierarchy's own matrices.
  int Capacity() const { return hierarchy ? hierarchy->numNodes : 0; }
};
Prop s_homeRunProp, s_continuousProp;

// The park's world file when it could not be read (the park then stands empty), else "".
char s_shellRefused[300] = "";

// A park drawn without one of its layers (the outfield bare without GRASS) still plays: its
// missing files are named once, the first time the park is loaded, not at every reload of it.
// A layer whose file is there but damaged is named by its loader.
void LayersLackingSay(const char* folder, const std::string& lacking) {
  static std::set<std::string> named;
  if (lacking.empty() || !named.insert(folder).second) return;
  std::printf("World: %s has no %s; the park is drawn without %s\n", folder, lacking.c_str(),
              lacking.find(',') == std::string::npos ? "that layer" : "those layers");
}

// Fills a prop in stages, and each failure leaves a state that PropRender can handle: no file or
// clump leaves model null, no hierarchy or animation leaves instance null. `placedByOwner` says
// that PropRender moves the bounding sphere itself.
void PropLoad(Prop* prop, const char* folder, const char* name, int placedByOwner) {
  char path[300];
  std::snprintf(path, sizeof path, "%s/%s.dff", folder, name);
  // Only some parks have an animated prop.
  if (!RwFileFunctionsGet()->exists(path)) return;
  RpClumpObj* clump = ClumpLoad(path, nullptr);
  if (!clump) return;
  prop->model = new ClumpInstance;
  prop->model->Create(clump, 0);
  prop->model->cull = 0;
  prop->model->spherePlacedByOwner = placedByOwner;
  RpHAnimHierarchyObj* h = RenderInfo::FindHierarchy(RpClumpFrameGet(clump));
  if (h) {
    Frame* frame = RpClumpFrameGet(clump);
    Matrix identity;
    RwMatrixSetIdentity(&identity);
    // The clump's frame is put to identity before SetBase takes its world matrix as the base of
    // the animation.
    RwFrameMatrixApply(frame, &identity, RwCombineReplace);
    prop->model->SetMatrix(&identity);
    std::snprintf(path, sizeof path, "%s/%s.anim.bin", folder, name);
    prop->animation = new AnimAnimation;
    if (prop->animation->Load(path)) prop->instance = prop->animation->CreateInstance();
    if (!prop->instance)
      AssetRefused("World::PropLoad", path, RwFileFunctionsGet()->exists(path) ? "it is damaged or cut short" : "it is not on the disc",
                   "the park's prop stands still");
    if (prop->instance) {
      ClumpBindHierarchy(clump, h);
      RpHAnimHierarchyBindFrames(h);
      // Set before EvaluateMatrices, since Capacity reads it and would otherwise give 0.
      prop->hierarchy = h;
      prop->instance->SetBase(RwFrameWorldMatrixGet(frame), h->matrices);
      prop->instance->EvaluateMatrices(prop->Capacity());
    }
  }
  prop->model->localSphere.radius *= 1.5f;
  prop->model->worldSphere.radius *= 1.5f;
}

// Advances a prop's animation by the frame time and draws it: the home-run prop stops at
// the end of its animation (keeping its last pose), the continuous one starts again.
void PropRender(Prop* prop, EngineCamera* camera, float dt, bool loops, const char* trace) {
  if (prop->instance && (prop->playing || loops)) {
    prop->instance->AddTime(dt);
    prop->instance->EvaluateMatrices(prop->Capacity());
    // Tested after the pose is evaluated: with a duration of 4.0 and a time of 4.02 the last pose
    // is already in the matrices, so a prop that stops keeps it and a looping one starts over at
    // the next frame.
    if (prop->animation->duration < prop->instance->time) {
      if (loops) prop->instance->Reset();
      else prop->playing = 0;
    }
  }
  if (!prop->model) return;
  Trace(trace);
  // The animation can carry the prop away from where it was modelled, so its sphere is centred on
  // the first node's position.
  if (loops && prop->instance) prop->model->worldSphere.centre = prop->hierarchy->matrices[0].pos;
  prop->model->Render(camera);
}

void PropsLoad(const char* folder) {
  PropLoad(&s_homeRunProp, folder, "Animation", 0);
  PropLoad(&s_continuousProp, folder, "conanm", 1);
}

// Chooses by the park's short name, in either case of letters: ANA gets scrolling water and a
// fountain, KC an animated shell texture and a fountain, COL a fountain alone. Other parks leave
// the pointers null, which Render takes as nothing to draw.
void WaterLoad(const char* folder) {
  char path[300];
  if (strcasecmp(s_shortName, "ANA") == 0) {
    std::snprintf(path, sizeof path, "%s/water.dff", folder);
    s_water = ClumpLoad(path, nullptr);
    if (s_water) {
      s_waterScroll = new FxScrollTexture;
      if (s_waterScroll->Create(ModelTextureFind("Water01", nullptr), "WaterTextureCamera", 1, 16, 0.3f))
        ClumpSetTextureByName(s_water, "water01", s_waterScroll->GetTexture(), 0, 0);
    }
    s_fountain = new Fountain;
    s_fountain->Create(3, kFountainAna, kFountainAnaHeights, "ptxFountainMist", "data/stadiums/common/",
                       "data/stadiums/common/ptxfountain.dff");
  } else if (strcasecmp(s_shortName, "KC") == 0) {
    s_customAnim = new AnimTexture;
    s_customAnim->Load(s_day ? "data/stadiums/d/KC/shell.tex/" : "data/stadiums/n/KC/shell.tex/", "WFal", 10, 10.0f);
    s_customAnim->BindWorld(s_shell, "WFal_01");
    s_fountain = new Fountain;
    s_fountain->Create(8, kFountainKc, kFountainKcHeights, "ptxFountainMist", "data/stadiums/common/",
                       "data/stadiums/common/ptxfountain.dff");
  } else if (strcasecmp(s_shortName, "COL") == 0) {
    s_fountain = new Fountain;
    s_fountain->Create(6, kFountainCol, kFountainColHeights, "ptxFountainMist", "data/stadiums/common/",
                       "data/stadiums/common/ptxfountain.dff");
  }
}

void CrowdsLoad(const char* folder) {
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
  const std::string tex = Path(folder, "/Crowd.tex/");
  // A park has its crowd in two halves or, built the older way, in one.
  const std::string half1 = Path(folder, "/Crowd1.dff"), half2 = Path(folder, "/Crowd2.dff");
  const bool halves = RwFileFunctionsGet()->exists(half1.c_str()) || RwFileFunctionsGet()->exists(half2.c_str());
  s_crowd1 = halves ? ClumpLoad(half1.c_str(), tex.c_str()) : nullptr;
  s_crowd2 = halves ? ClumpLoad(half2.c_str(), tex.c_str()) : nullptr;
  // Two halves or none: RenderCrowd draws the pair together, so a lone half is freed and the whole
  // clump is tried instead. When the halves were there but failed, the whole file is tried only if
  // it exists.
  if (!s_crowd1 || !s_crowd2) {
    if (s_crowd1) RpClumpFree(s_crowd1);
    if (s_crowd2) RpClumpFree(s_crowd2);
    s_crowd1 = s_crowd2 = nullptr;
    DebugPrintf("Reverting to old Crowd method.");
    const std::string whole = Path(folder, "/Crowd.dff");
    if (!halves || RwFileFunctionsGet()->exists(whole.c_str())) s_crowd = ClumpLoad(whole.c_str(), tex.c_str());
  }
  s_crowdTexture = ModelTextureFind("crowd", nullptr);
  for (RpClumpObj* c : {s_crowd, s_crowd1, s_crowd2})
    if (c) {
      LowerCrowdTopEdge(c);
      Unlit(c);
    }
}

// Starts the home-run show when the first four bytes of the payload are 1 or 2. They are copied
// out with memcpy, which asks no alignment of the payload; a null payload counts as 0 and does
// nothing.
int HomeRunEventHandler(int, const void* payload, uint64_t) {
  int32_t word0 = 0;
  if (payload) std::memcpy(&word0, payload, 4);
  if (word0 == 1 || word0 == 2) World::StartHomeRunAnimation();
  return 0;
}

// Reads the park's files with its dictionary current. The steps lean on each other: the shell
// comes before what binds to it or inserts a camera into it, the LINES and ALPHA layers before
// ChalkCollect and FlagsLoad, and the search path and mipmap switches are set anew between groups
// because they are global.
void InternalLoad(const char* folder) {
  char path[300];
  RwTextureMipmapSet(true);
  RwTextureAutoMipSet(true);
  std::snprintf(path, sizeof path, "%s/shell.tex/", folder);
  RwImageSearchPathSet(path);
  // Looked up here with mipmaps on and again below with them off; the later find wins, and this
  // one stays if that fails.
  s_envMap = ModelTextureFind("specular", nullptr);
  if (!s_envMap) PictureRefused("World::Load", path, "specular", "the park's shine goes without it");
  if (!s_envMap) DebugPrintf("Stadium has no specular.tga. No highlights for you!");
  s_envFrame = RwFrameMake();
  const Vector3 xAxis{1, 0, 0};
  if (s_envFrame) RwFrameRotationApply(s_envFrame, &xAxis, -45.0f, RwCombineReplace);
  // The infield's dust colour by the stadium's dirt class.
  PTXPuff::Instance();
  // Only the low three bits choose: 1, 2 and 4 set a colour, and any other value keeps the colour
  // set before.
  switch (stadium::kDirtClass[s_stadium] & 7) {
    case 1: PTXPuff::red = 173, PTXPuff::green = 118, PTXPuff::blue = 80; break;
    case 2: PTXPuff::red = 203, PTXPuff::green = 172, PTXPuff::blue = 119; break;
    case 4: PTXPuff::red = 130, PTXPuff::green = 113, PTXPuff::blue = 83; break;
    default: DebugPrintf("World::InternalLoad() Stadium has unknown dirt type!");
  }
  PTXClump::Instance();
  FieldWear::Instance();
  {
    MemUsage::Push("BSP file");
    std::snprintf(path, sizeof path, "%s/shell.bsp", folder);
    s_shell = static_cast<RpWorldObj*>(LoadWorldWithTextures(path, nullptr));
    MemUsage::Pop();
    // The path is kept for ShellRefused, and the load goes on; an empty world takes the shell's
    // place further down.
    if (!s_shell) std::snprintf(s_shellRefused, sizeof s_shellRefused, "%s", path);
    if (s_texDict && RwTextureDictionaryCurrentGet() != s_texDict) std::printf("ERROR! s_pTexDictionary is not current!!!\n");
    else if (!s_texDict) std::printf("ERROR s_pTexDictionary is NULL\n");
  }
  s_bases = ClumpLoad("data/objects/bases.dff", nullptr);
  Unlit(s_bases);
  // The front end gets no ProCrowd; LoadFinish gives its crowd a still picture instead.
  if (!s_frontEnd) {
    s_proCrowd = new ProCrowd;
    std::snprintf(path, sizeof path, "%s/crowd.tex/", folder);
    RwImageSearchPathSet(path);
    RwTextureAutoMipSet(false);
    RwTextureMipmapSet(false);
    s_proCrowd->LoadSkins();
  }
  s_scoreboard = new Scoreboard;
  if (s_shell) s_scoreboard->CollectMaterials(s_shell);
  RwTextureMipmapSet(true);
  RwTextureAutoMipSet(true);
  s_scoreboard->LoadDigits(folder);
  std::snprintf(path, sizeof path, "%s/shell.tex/", folder);
  RwImageSearchPathSet(path);
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
  if (Texture* t = ModelTextureFind("specular", nullptr)) s_envMap = t;
  RwImageSearchPathSet("");
  if (!s_shell) {
    MemUsage::Push("RpWorlcCreate");
    s_shell = EmptyWorld();
    MemUsage::Pop();
  } else {
    s_shell->renderOrder = 2;
  }
  // Layers.
  RwTextureMipmapSet(true);
  RwTextureAutoMipSet(true);
  std::string lacking;  // the layers the park's files lack, named once a park
  for (int i = 0; i < World::kLayerCount; ++i) {
    std::snprintf(path, sizeof path, "%s/%s.dff", folder, kLayers[i].name);
    MemUsage::Push(path);
    const bool there = RwFileFunctionsGet()->exists(path);
    s_layers[i] = there ? ClumpLoad(path, nullptr) : nullptr;
    MemUsage::Pop();
    if (!there) lacking += std::string(lacking.empty() ? "" : ", ") + kLayers[i].name + ".dff";
    if (!s_layers[i]) continue;
    Unlit(s_layers[i]);
    const Vector3 zero{0, 0, 0};
    RwFrameTranslationApply(RpClumpFrameGet(s_layers[i]), &zero, RwCombineReplace);
  }
  LayersLackingSay(folder, lacking);
  ChalkCollect();
  // A loaded park reads the clubs' own team records (table A).
  TeamTable_Use(TeamTableId::kA);
  FlagsLoad();
  // Night parks only. A count of 0 leaves the pointer null, and Render passes it by.
  if (!s_day) {
    const int blooms = stadium::kBloomCount[s_stadium], flares = stadium::kFlareCount[s_stadium];
    if (blooms > 0) {
      s_blooms = new LightBloom;
      const float rect[4] = {0, 0, 1, 1};
      s_blooms->Create(blooms, "data/stadiums/Common/", "LightBloom", rect, stadium::BloomPositions(s_stadium), 200, 200);
    }
    if (flares > 0) {
      s_flares = new LightFlare;
      s_flares->Create(flares, "data/stadiums/Common/", "LightFlare", stadium::FlarePositions(s_stadium), 115);
    }
  }
  CrowdsLoad(folder);
  RwTextureMipmapSet(true);
  RwTextureAutoMipSet(true);
  PropsLoad(folder);
  WaterLoad(folder);
  // The grandstand camera, the big screen and the home-run listener.
  World::CreateGrandstandCamera();
  // The camera is made before the big screen loads, since the screen is handed it through this
  // static pointer.
  BigScreen::grandstand = s_grandstand;
  s_bigScreen = new BigScreen;
  // A screen that does not load is deleted and nulled, because the other methods go by the pointer
  // alone.
  if (!s_bigScreen->Load(folder, s_frontEnd)) {
    delete s_bigScreen;
    s_bigScreen = nullptr;
  }
  EventMan::Subscribe(111, HomeRunEventHandler, 0, 2);
}

// Runs after InternalLoad, with the crowd clumps and the shell in place. The park's dictionary
// stops being the current one before the live crowd texture and the small camera are made, so
// neither is created under it.
void LoadFinish(const char* folder) {
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
  RwTextureDictionaryCurrentSet(nullptr);
  Scoreboard::Reset();
  if (s_proCrowd) {
    s_proCrowd->Load("data/stadiums/crowd/");
    if (Texture* live = s_proCrowd->GetTexture()) {
      const struct {
        RpClumpObj* clump;
        const char* message;
      } crowds[] = {{s_crowd, "ProCrowd disabled: No crowd.tga texture in crowd.dff"},
                    {s_crowd1, "ProCrowd disabled: No crowd.tga texture in crowd1.dff"},
                    {s_crowd2, "ProCrowd disabled: No crowd.tga texture in crowd2.dff"}};
      // In each clump the materials that carry the picture \"crowd\" are switched to the live
      // texture; a clump without one gets a debug message and keeps what it has.
      for (const auto& c : crowds)
        if (c.clump && !ClumpSetTextureByName(c.clump, "crowd", live, 1, 0)) DebugPrintf("%s", c.message);
    }
  } else if (s_frontEnd) {
    RwImageSearchPathSet("data/stadiums/common/");
    if (Texture* fe = ModelTextureFind("feCrowd", nullptr))
      for (RpClumpObj* c : {s_crowd, s_crowd1, s_crowd2})
        if (c) ClumpSetTextureByName(c, "crowd", fe, 1, 0);
    RwImageSearchPathSet("");
  }
  World::SurfaceMapLoad(Path(folder, "/PhysMtl.bin").c_str());
  s_pipCamera = new TextureCamera;
  if (s_pipCamera->Create(128, 64, 16, "PIPCamera", 2)) {
    s_pipCamera->SetNearClip(0.1f);
    s_pipCamera->SetFarClip(500.0f);
    s_pipCamera->SetViewWindow(0.17f);
    World::AddCamera(s_pipCamera->GetEngineCamera());
  }
}

template <class T>
void Forget(T*& p) {
  p = nullptr;  // the stadium lives until the program ends; a reload starts afresh
}

// Draws one layer with its depth setting and puts back the culling and antialiasing it changed,
// but not the depth states, which stay as the layer left them; Render turns them on again after
// the run of ground layers. A missing layer is skipped, and the front end draws no lines.
void LayerDraw(int i) {
  RpClumpObj* clump = s_layers[i];
  if (!clump) return;
  if (i == World::kLines && s_frontEnd) return;
  intptr_t cull = 0;
  if (i == World::kDirtEdge || i == World::kMoundColor) {
    cull = DrawStateGet(kStateCull);
    CullSet(2);
  }
  if (i == World::kDirtEdge || i == World::kGrass) Aa(s_primAA);
  DepthSet(kLayers[i].depth);
  if (World::trace) {
    char step[32];
    std::snprintf(step, sizeof step, "layer %d depth %d", i, kLayers[i].depth);
    World::trace(step);
  }
  RpClumpDraw(clump);
  if (i == World::kDirtEdge || i == World::kMoundColor) CullSet(cull);
  if (i == World::kDirtEdge || i == World::kGrass) Aa(0);
}

}  // namespace

// ---- accessors -------------------------------------------------------------------------------

void World::SetStadium(int index) {
  if (index < 0 || index >= kStadiumCount) {
    std::printf("World: stadium %d is not one of the 36; stadium 0 is used\n", index);
    index = 0;
  }
  // Load uses this value as an index into the stadium tables, so it is brought into the range 0 to
  // kStadiumCount - 1 here.
  s_stadium = index;
  s_fogDistance = stadium::kDayLight[index].fogDistance;
  for (int i = 0; i < 3; ++i) s_fogColour[i] = stadium::kFogColour[index][i];
  s_noStain = stadium::NoStain(index) ? 1 : 0;
  s_tuningFog = s_fogDistance;
  for (int i = 0; i < 3; ++i) s_tuningFogColour[i] = s_fogColour[i];
}
void World::SetDayFlag(int day) { s_day = day ? 1 : 0; }
int World::DayFlag() { return s_day; }
int World::StadiumIndex() { return s_stadium; }
int World::NoStain() { return s_noStain; }
const int* World::GetFogColor() { return s_fogColour; }
float World::GetFogDistance() { return s_fogDistance; }
// Returns the address of x inside the table entry, not a copy. At night the index makes no
// difference: one light serves every park.
const float* World::GetLightVector(int index) {
  if (index < 0 || index >= kStadiumCount) index = 0;
  return s_day ? &stadium::kDayLight[index].x : &stadium::kNightLight.x;
}
void* World::EngineWorld() { return s_shell; }
const uint32_t* World::SurfaceMap() { return s_surfaceMap; }
// The surface map: exactly 8,192 bytes or none.
bool World::SurfaceMapLoad(const char* path) {
  // An earlier stadium's map belongs to the engine session it was loaded in.
  s_surfaceMap = nullptr;
  // The park plays without its map (no dust or grass stains where the players run): the
  // run says so once.
  File* f = File::Open(path, "rb");
  if (f == nullptr) {
    DebugPrintf("No PhysMtl.bin file located.");
    std::printf("World: %s is missing; no surface map\n", path);
    return false;
  }
  s_surfaceMap = static_cast<uint32_t*>(EngineMemAlloc(8192));
  File::Seek(f, 0, 2);
  const int size = File::Tell(f);
  File::Seek(f, 0, 0);
  // A failed allocation leaves the count at 0 and so ends in the refusal below.
  const int read = s_surfaceMap ? File::Read(s_surfaceMap, 4, 2048, f) : 0;
  File::Close(f);
  // Both are tested: a file of 9,000 bytes also gives 2,048 words, and only its size shows that it
  // is wrong.
  if (read != 2048 || size != 8192) {
    std::printf("World: %s is %d bytes, not 8192; no surface map\n", path, size);
    EngineMemFree(s_surfaceMap);
    s_surfaceMap = nullptr;
    return false;
  }
  // With no bit set SurfaceAt would answer 1 for every cell; dropping the map makes it answer 2.
  bool zeros = true;
  for (int i = 0; i < 2048 && zeros; ++i) zeros = s_surfaceMap[i] == 0;
  if (zeros) {
    std::printf("World: %s holds nothing but zeros; no surface map\n", path);
    EngineMemFree(s_surfaceMap);
    s_surfaceMap = nullptr;
    return false;
  }
  return true;
}
// Replaces the map with a copy of the caller's 2,048 words, or drops it on null. The old map is
// freed first, so `words` must not point into it.
void World::SurfaceMapSet(const uint32_t* words) {
  EngineMemFree(s_surfaceMap);
  s_surfaceMap = nullptr;
  if (!words) return;
  s_surfaceMap = static_cast<uint32_t*>(EngineMemAlloc(8192));
  if (s_surfaceMap) std::memcpy(s_surfaceMap, words, 8192);
}
const char* World::StadiumFolder(int index) { return index >= 0 && index < kStadiumCount ? stadium::kCodes[index] : ""; }
const char* World::ShortName() { return s_shortName; }
RpClumpObj* World::LayerClump(int layer) { return layer >= 0 && layer < kLayerCount ? s_layers[layer] : nullptr; }
int World::LayerFlag(int layer) { return layer >= 0 && layer < kLayerCount ? s_layerFlags[layer] : 0; }
int World::ChalkVertexCount() { return int(s_chalkColours.size()); }
Texture* World::EnvMapTexture() { return s_envMap; }
ProCrowd* World::ProCrowdGet() { return s_proCrowd; }
Frame* World::EnvMapFrame() { return s_envFrame; }
Scoreboard* World::GetScoreboard() { return s_scoreboard; }
BigScreen* World::GetBigScreen() { return s_bigScreen; }
int World::DualCrowd() { return s_dualCrowd; }
// Returns -1 when the prop has no model; otherwise the home-run prop's playing flag, or for the
// continuous one whether it has an animation. `matrix` is written only for a node within the
// hierarchy, so the caller has to preset it.
int World::PropState(int continuous, int node, Matrix* matrix, float* time) {
  const Prop& p = continuous ? s_continuousProp : s_homeRunProp;
  if (!p.model) return -1;
  if (p.instance && node >= 0 && node < p.Capacity() && matrix) *matrix = p.hierarchy->matrices[node];
  if (time) *time = p.instance ? p.instance->time : 0.0f;
  return continuous ? (p.instance ? 1 : 0) : p.playing;
}

int World::FountainJets() { return s_fountain ? s_fountain->jetCount : 0; }
Fountain* World::GetFountain() { return s_fountain; }
bool World::HasWater() { return s_water != nullptr && s_waterScroll != nullptr; }
int World::CustomAnimFrames() { return s_customAnim ? s_customAnim->frameCount - s_customAnim->failures : 0; }
int World::CustomAnimMaterials() { return s_customAnim ? s_customAnim->materialCount : 0; }
bool World::FlagsAnimate() { return s_flagUsa || s_flagUsa2 || s_flagZor; }
int World::CrowdClumps() { return (s_crowd ? 1 : 0) + (s_crowd1 ? 1 : 0) + (s_crowd2 ? 1 : 0); }
TextureDictionary* World::TextureDictionary() { return s_texDict; }
void World::SetDualCrowd(int on) { s_dualCrowd = on; }

int World::SurfaceAt(float x, float z) {
  if (!s_surfaceMap) return 2;
  // A cell is 1 / 0.512, about 1.95 units, and the point x -1, z -113 falls at column 128, row
  // 128. A coordinate that is not a number fails the range test below and counts as off the map.
  const float c = (x + 1.0f) * 0.512f + 128.0f, r = (z + 113.0f) * 0.512f + 128.0f;
  // The map's cells are read at their whole column and row, 0 to 255: a point past 255
  // (into the last cell's far half) counts as off the map, as the ball's bounce test has it.
  if (!(c >= 0 && c <= 255) || !(r >= 0 && r <= 255)) return 2;
  const int ci = int(c), ri = int(r);
  // Eight words make a row and the highest bit is the lowest column: column 33, row 2 reads bit 30
  // of word 17. A set bit answers 0, a clear one 1.
  return s_surfaceMap[ri * 8 + ci / 32] & (1u << (31 - ci % 32)) ? 0 : 1;
}

// ---- load ------------------------------------------------------------------------------------

void World::ResetLayers() {
  // Lets go of the clumps without freeing them. Load fills the layer table only when it has a
  // folder, so this is what empties the table before a load without one.
  s_shell = nullptr;
  for (int i = 0; i < kLayerCount; ++i) {
    s_layers[i] = nullptr;
    s_layerFlags[i] = 1;
  }
}

RpWorldObj* World::Load(const char* folder, const char* dictionaryName, int frontEnd) {
  s_frontEnd = frontEnd;
  s_texDict = nullptr;
  // Everything of an earlier stadium is left to the engine session it belonged to.
  s_bases = s_water = s_crowd = s_crowd1 = s_crowd2 = nullptr;
  Forget(s_waterScroll), Forget(s_fountain), Forget(s_flagUsa), Forget(s_flagUsa2), Forget(s_flagZor);
  Forget(s_customAnim), Forget(s_blooms), Forget(s_flares), Forget(s_scoreboard), Forget(s_bigScreen);
  Forget(s_grandstand), Forget(s_pipCamera), Forget(s_proCrowd);
  s_envMap = nullptr;
  s_envFrame = nullptr;
  s_homeRunProp = Prop{}, s_continuousProp = Prop{};
  s_chalkColours.clear();
  s_chalkGeometry = nullptr;
  s_storedK.clear();
  EngineMemFree(s_surfaceMap);
  s_surfaceMap = nullptr;
  s_shortName[0] = '\0';
  s_shellRefused[0] = '\0';
  if (folder) {
    // The short name is the folder's last component, at most three characters.
    const char* slash = std::strrchr(folder, '/');
    std::snprintf(s_shortName, sizeof s_shortName, "%s", slash ? slash + 1 : folder);
    char path[300];
    if (dictionaryName) std::snprintf(path, sizeof path, "%s/%s", folder, dictionaryName);
    else std::snprintf(path, sizeof path, "%s/texdict.tex", folder);
    MemUsage::Push("World Texture Dictionary");
    s_texDict = TexDictionaryLoad(path);
    MemUsage::Pop();
    // The park's models then look for their pictures one by one, and are drawn without the
    // ones they do not find.
    if (!s_texDict)
      AssetRefused("World::Load", path, TexDictionaryRefusal(path),
                   "the park's models look for their pictures one by one");
    // Made current before InternalLoad, which checks for it; without a dictionary the load still
    // goes on.
    if (s_texDict) RwTextureDictionaryCurrentSet(s_texDict);
  }
  if (!folder) {
    s_shell = EmptyWorld();
  } else {
    InternalLoad(folder);
    LoadFinish(folder);
  }
  StadiumCollisionWorldSet(folder ? s_shell : nullptr);
  return s_shell;
}

const char* World::ShellRefused() { return s_shellRefused; }

// `engineCamera` must really be an EngineCamera. Without a world the call does nothing, so cameras
// are added once Load has made the shell.
void World::AddCamera(void* engineCamera) {
  if (engineCamera && s_shell) RpWorldCameraInsert(s_shell, static_cast<EngineCamera*>(engineCamera));
}

void World::CreateGrandstandCamera() {
  s_grandstand = new TextureCamera;
  if (!s_grandstand->Create(128, 128, 16, "GrandstandTexture", 2)) return;
  s_grandstand->SetFilterMode(2);
  s_grandstand->SetNearClip(0.1f);
  s_grandstand->SetFarClip(200.0f);
  World::AddCamera(s_grandstand->GetEngineCamera());
  TextureCameraPlace(s_grandstand, Vector3{0, 12, 5});
  s_grandstand->SetEngineViewWindow(10, 12);
  s_grandstand->SetProjection(2);
}

void World::AddLight(void* engineLight) {
  if (engineLight && s_shell) RpWorldLightInsert(s_shell, static_cast<RpLightObj*>(engineLight));
}

// Works out each texture's K as seen from the main camera and records it as the base for ApplyK.
// It has to run after Load and before the first SetMipKBias, which finds nothing to change while
// s_storedK is empty.
void World::CameraSetup(MainCamera* mainCamera) {
  EngineCamera* camera = mainCamera ? mainCamera->GetEngineCamera() : nullptr;
  if (s_texDict && camera) {
    RwTextureDictionaryCurrentSet(s_texDict);
    if (s_shell) RtMipKWorldCompute(s_shell, camera);
    for (RpClumpObj* c : s_layers)
      if (c) RtMipKClumpCompute(c, camera);
    for (RpClumpObj* c : {s_homeRunProp.model ? s_homeRunProp.model->clump : nullptr,
                          s_continuousProp.model ? s_continuousProp.model->clump : nullptr, s_water, s_bases})
      if (c) RtMipKClumpCompute(c, camera);
    RwTextureDictionaryCurrentSet(nullptr);
    s_storedK.clear();
    RwTextureDictionaryVisit(
        s_texDict,
        [](Texture* t, void*) {
          s_storedK.push_back(RwKv2TextureLodBiasGet(t));
          return t;
        },
        nullptr);
  }
  if (s_bigScreen && mainCamera) s_bigScreen->CreateMegavue(mainCamera);
}

// The second argument is `hidden`: 1 hides the layer and 0 shows it, the reverse of s_layerFlags.
void World::SetLayerVisible(int layer, int hidden) {
  if (layer < 0 || layer >= kLayerCount || !s_layers[layer]) return;
  ClumpSetVisible(s_layers[layer], hidden ? 0 : 1);
}

namespace {
// Sets each texture to its recorded K plus `bias`, from the record and not from the present value,
// so that calls do not add up: with -3 recorded, -16 gives -19 and a following -8 gives -11.
// Textures past the end of the record are left alone, and the dictionary must not change between
// CameraSetup and here, or the pairs shift.
void ApplyK(float bias) {
  if (!s_texDict) return;
  struct Walk {
    size_t i;
    float bias;
  } walk{0, bias};
  RwTextureDictionaryVisit(
      s_texDict,
      [](Texture* t, void* data) {
        auto* w = static_cast<Walk*>(data);
        if (w->i < s_storedK.size()) RwKv2TextureLodBiasSet(t, s_storedK[w->i] + w->bias);
        ++w->i;
        return t;
      },
      &walk);
}
}  // namespace

void World::SetMipKBias(float bias) {
  s_mipKBias = bias;
  ApplyK(bias);
}
void World::RestoreMipK() {
  // -1 is the mark for no bias, which BeginReplay and EndReplay test for.
  s_mipKBias = -1.0f;
  ApplyK(0.0f);
}
float World::MipKBias() { return s_mipKBias; }

// Remembers the bias and the dual crowd, then turns both off. The bias is saved before RestoreMipK
// overwrites it with -1, and a second call before EndReplay would save the replay's own values
// instead.
void World::BeginReplay() {
  s_replayBias = s_mipKBias;
  s_replayDual = s_dualCrowd;
  s_dualCrowd = 0;
  if (s_mipKBias != -1.0f) RestoreMipK();
}
void World::EndReplay() {
  s_dualCrowd = s_replayDual;
  if (s_replayBias != -1.0f) SetMipKBias(s_replayBias);
}

// Writes through the pointers ChalkCollect gathered, so it does nothing for a park without chalk
// geometry. Only the low eight bits count: 300 would be written as 44.
void World::SetChalkLineAlpha(int alpha) {
  if (!s_chalkGeometry) return;
  RpGeometryEditBegin(s_chalkGeometry, 8);
  for (RwRGBA* c : s_chalkColours) c->alpha = uint8_t(alpha);
  RpGeometryEditEnd(s_chalkGeometry);
}
// A nonzero flag fades the chalk toward centre field to the tuned alpha, 43 at the start; 0 makes
// it opaque again.
void World::SetChalkLineFade(int flag) {
  s_chalkFade = flag;
  SetChalkLineAlpha(flag ? (s_chalkAlpha & 0xFF) : 255);
}

// Prepares the models' drawing data before they are first drawn. The lines layer is left out, the
// one whose vertex colours SetChalkLineAlpha edits, and the crowd clumps are not among them
// either.
void World::PreInstance() {
  if (s_shell) RpWorldInstanceAll(s_shell);
  auto ahead = [](RpClumpObj* c) {
    if (c)
      RpClumpVisitAtomics(
          c, [](RpAtomicObj* a, void*) { return RpAtomicInstanceAhead(a) ? a : a; }, nullptr);
  };
  for (int i = 0; i < kLayerCount; ++i)
    if (i != kLines) ahead(s_layers[i]);
  for (Prop* p : {&s_homeRunProp, &s_continuousProp}) ahead(p->model ? p->model->clump : nullptr);
  ahead(s_water);
  ahead(s_bases);
}

void World::ShowPlayerOnMegavue(int player) {
  if (s_bigScreen) s_bigScreen->ShowPlayer(player);
}

// Restarts the prop from the beginning even when it is already playing. The fountain bursts on its
// own account, with or without a prop.
void World::StartHomeRunAnimation() {
  if (s_homeRunProp.model && s_homeRunProp.instance) {
    s_homeRunProp.playing = 1;
    s_homeRunProp.instance->Reset();
  }
  if (s_fountain) s_fountain->Burst();
}

// ---- tuning ----------------------------------------------------------------------------------

void World::AddTuning() {
  // The crowd's page comes first; pages hang only on the root.
  if (s_proCrowd) s_proCrowd->AddTuning(&g_DebugMenuRoot);
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "World");
  if (!page) return;
  DebugMenu_AddToggle(page, "DrawCrowd Polys", &s_drawCrowdPolys);
  DebugMenu_AddToggle(page, "DrawCrowd From World", &s_drawCrowdFromWorld);
  DebugMenu_AddAction(page, "Toggle ProCrowd", [](void*) { World::ToggleProCrowd(); }, nullptr);
  DebugMenu_AddAction(page, "Toggle SnapShotCrowd", [](void*) { World::UseSnapShotCrowd(!s_snapShotInUse); }, nullptr);
  DebugMenu_AddAction(
      page, "Reset ConAnim",
      [](void*) {
        if (s_continuousProp.instance) s_continuousProp.instance->Reset();
      },
      nullptr);
  DebugMenu_AddIntStep(page, "ChalkLines", &s_chalkAlpha, 1, [](void*) { World::SetChalkLineAlpha(s_chalkAlpha); },
                       nullptr);
  DebugMenu_AddToggle(page, "Draw BSP", &s_drawBsp);
  DebugMenu_AddToggle(page, "Prim AA", &s_primAA);
  DebugMenu_AddToggle(page, "Prim AA WORLD", &s_primAAWorld);
  DebugMenu_AddToggle(page, "Dual Crowd ", &s_dualCrowd);
  DebugMenu_AddToggle(page, "Draw Megavue", &s_drawMegavue);
  DebugMenu_AddToggle(page, "Draw Scoreboard", &s_drawScoreboard);
  DebugMenu_AddToggle(page, "Draw LightBlooms", &s_drawBlooms);
  DebugMenu_AddToggle(page, "WearofField", &FieldWear::enabled);
  DebugMenu_AddToggle(page, "ShowBBOX", &ModelLayer_ShowBoxes);
  DebugMenu_AddFloat(page, "Sky K Value", &s_tuningBias, [](void*) { World::SetMipKBias(s_tuningBias); }, nullptr, 0.1f);
  DebugMenu_AddAction(page, "Restore K Values", [](void*) { World::RestoreMipK(); }, nullptr);
  DebugMenu_AddAction(page, "ResetWearOfField", [](void*) { FieldWear::Instance()->Reset(); }, nullptr);
  DebugMenu_AddAction(page, "Test HomeRUN animation", [](void*) { World::StartHomeRunAnimation(); }, nullptr);
  // These entries point into the objects of the loaded park, so AddTuning belongs after Load, and
  // an effect the park lacks gets no entry.
  if (s_blooms) {
    DebugMenu_AddFloat(page, "BloomWidth/2", &s_blooms->halfWidth, nullptr, nullptr, 1.0f);
    DebugMenu_AddFloat(page, "BloomHeight/2", &s_blooms->halfHeight, nullptr, nullptr, 1.0f);
  }
  if (s_flares) {
    DebugMenu_AddFloat(page, "Flaresize", &s_flares->halfSize[0], nullptr, nullptr, 1.0f);
    DebugMenu_AddIntStep(page, "Flarealpha", &s_flares->alpha, 1, nullptr, nullptr);
  }
  if (s_waterScroll) DebugMenu_AddFloat(page, "WaterScrollSpeed", &s_waterScroll->speed, nullptr, nullptr, 0.1f);
  if (s_customAnim) DebugMenu_AddFloat(page, "CustomAnim FPS", &s_customAnim->framesPerSecond, nullptr, nullptr, 0.1f);
  for (AnimTexture* flag : {s_flagUsa, s_flagUsa2})
    if (flag) DebugMenu_AddFloat(page, "FLAG FPS", &flag->framesPerSecond, nullptr, nullptr, 0.1f);
  DebugMenu_AddFloat(page, "Fog Distance", &s_fogDistance, nullptr, nullptr, 5.0f);
  DebugMenu_AddIntStep(page, "Fog Red: ", &s_fogColour[0], 1, nullptr, nullptr);
  DebugMenu_AddIntStep(page, "Fog Green: ", &s_fogColour[1], 1, nullptr, nullptr);
  DebugMenu_AddIntStep(page, "Fog Blue: ", &s_fogColour[2], 1, nullptr, nullptr);
  // A step can leave a flag at 2 or -1, so the callback first holds each one to 0 or 1. It goes
  // over all the layers because it is not told which entry changed.
  for (int i = 0; i < kLayerCount; ++i)
    DebugMenu_AddIntStep(page, kLayers[i].label, &s_layerFlags[i], 1,
                         [](void*) {
                           for (int k = 0; k < kLayerCount; ++k) {
                             s_layerFlags[k] = s_layerFlags[k] < 0 ? 0 : s_layerFlags[k] > 1 ? 1 : s_layerFlags[k];
                             World::SetLayerVisible(k, s_layerFlags[k] == 0);
                           }
                         },
                         nullptr);
  (void)s_showBoxes, (void)s_bloomHalf, (void)s_flareSize, (void)s_flareAlpha, (void)s_waterSpeed, (void)s_customFps,
      (void)s_flagFps, (void)s_tuningFog, (void)s_tuningFogColour;
}

// ---- frame -----------------------------------------------------------------------------------

void World::MoveSkyToCamera(void* engineCamera) {
  // Puts the sky round the camera, height included. Render does not do this, so it has to be
  // called before Render whenever the camera has moved.
  RpClumpObj* sky = s_layers[kSky];
  auto* camera = static_cast<EngineCamera*>(engineCamera);
  Frame* cf = camera ? RwCameraFrameGet(camera) : nullptr;
  if (!sky || !cf) return;
  const Vector3 at = RwFrameWorldMatrixGet(cf)->pos;
  RwFrameTranslationApply(RpClumpFrameGet(sky), &at, RwCombineReplace);
}

// Draws the park in an order that the depth switches depend on: the ground layers over each other
// first, then the shell, props and water with depth, then the crowd, ALPHA, the bases and the
// light effects. Each call also moves the running props and the water on by Game_FrameTime, so
// drawing the park twice in a frame advances them twice.
void World::Render(void* engineCamera) {
  auto* camera = static_cast<EngineCamera*>(engineCamera);
  Frame* cf = camera ? RwCameraFrameGet(camera) : nullptr;
  if (s_scoreboard && s_drawScoreboard) {
    Trace("scoreboard");
    s_scoreboard->Update();
  }
  // The environment map's frame turns with the camera.
  if (s_envFrame && cf) {
    const Matrix* m = RwFrameWorldMatrixGet(cf);
    RwFrameIdentityReset(s_envFrame);
    // Looking level gives 0.5 and 45 degrees, straight down 90; looking up would go to 0 but is
    // held at 0.4, which is 36 degrees.
    float a = 0.5f - 0.5f * m->at.y;
    if (a < 0.4f) a = 0.4f;
    const Vector3 xAxis{1, 0, 0}, yAxis{0, 1, 0};
    RwFrameRotationApply(s_envFrame, &xAxis, a * 90.0f, RwCombineReplace);
    float d = m->right.x;
    // acos gives no number outside -1 to 1, and rounding can carry a unit vector's component just
    // past it.
    d = d < -1.0f ? -1.0f : d > 1.0f ? 1.0f : d;
    float angle = std::acos(d) * (180.0f / 3.14159f);
    // acos covers only 0 to 180 degrees, so the sign of z chooses the half: right at (0, 0, 1)
    // gives 90 and becomes 270.
    if (m->right.z > 0) angle = 360.0f - angle;
    RwFrameRotationApply(s_envFrame, &yAxis, angle, RwCombinePost);
  }
  for (AnimTexture* t : {s_flagUsa, s_flagUsa2, s_flagZor, s_customAnim})
    if (t) t->Update();
  DrawStatePut(kStateVertexAlpha, 1);
  DrawStatePut(kStateSourceBlend, 5);
  DrawStatePut(kStateDestBlend, 6);
  const intptr_t fog = DrawStateGet(kStateFog);
  for (int i = 0; i <= kShadow; ++i) {
    // The sky is drawn without fog, then the fog setting found on entry returns for the ground.
    if (i == kSky) FogSet(0);
    LayerDraw(i);
    if (i == kSky) FogSet(fog);
    // The wear goes over the dirt but under the layers that follow, such as LINES.
    if (i == kDirt2) {
      Trace("field wear");
      FieldWear::Instance()->Render();
    }
  }
  // The last ground layers leave the depth test and write off, and the shell needs both.
  DepthSet(1);
  if (s_shell && s_drawBsp) {
    if (s_primAAWorld) Aa(1);
    Trace("shell");
    RpWorldDraw(s_shell);
    if (s_primAAWorld) Aa(0);
  }
  PropRender(&s_homeRunProp, camera, Game_FrameTime, false, "home-run prop");
  PropRender(&s_continuousProp, camera, Game_FrameTime, true, "continuous prop");
  if (s_waterScroll && s_water) {
    const intptr_t cull = DrawStateGet(kStateCull);
    CullSet(2);
    s_waterScroll->Update(camera, Game_FrameTime);
    Trace("water");
    RpClumpDraw(s_water);
    s_waterScroll->End();
    CullSet(cull);
  }
  if (s_drawCrowdFromWorld) RenderCrowd(camera);
  LayerDraw(kAlpha);
  LayerDraw(kMoundColor);
  if (s_bases) {
    const intptr_t cull = DrawStateGet(kStateCull);
    CullSet(2);
    // The bases are hidden by what stands in front of them but leave no depth of their own;
    // writing is turned on again below.
    DrawStatePut(kStateDepthTest, 1);
    DrawStatePut(kStateDepthWrite, 0);
    Trace("bases");
    RpClumpDraw(s_bases);
    CullSet(cull);
    DrawStatePut(kStateDepthWrite, 1);
  }
  if (s_fountain) s_fountain->Render(camera);
  // The pinned rasters are released, but the raster this render draws into (a texture
  // camera's: the picture-in-picture camera reads its backdrop back from video memory once
  // the park is drawn) stays where it is.
  // The front end's still big-screen picture keeps its place too.
  RwKv2TexCacheUnpinAllBut(camera != nullptr ? camera->frameBuffer : nullptr,
                           s_bigScreen != nullptr ? s_bigScreen->StillRaster() : nullptr);
  CullSet(1);
  if (s_bigScreen && s_drawMegavue) {
    Trace("big screen");
    s_bigScreen->Render(camera);
  }
  if (s_flares) {
    Trace("flares");
    s_flares->Render(camera);
  }
  if (s_blooms && s_drawBlooms) {
    Trace("blooms");
    s_blooms->Render();
  }
  FogSet(fog);
}

// Draws the crowd from one clump or from two halves. The actors come before the clump, and with
// the dual crowd on a second pass of actors runs between the halves, so the halves cannot be drawn
// in one go. The front end draws its clumps as they are, with no actors.
void World::RenderCrowd(void* engineCamera) {
  auto* camera = static_cast<EngineCamera*>(engineCamera);
  // False while the snapshot is shown, while the ProCrowd is switched off, or when it has no
  // camera.
  const bool active = s_proCrowd && s_proCrowd->HasCamera() && s_proCrowdOn && !s_snapShotInUse;
  const float dt = Game_FrameTime;
  if (s_frontEnd) {
    for (RpClumpObj* c : {s_crowd, s_crowd1, s_crowd2})
      if (c) RpClumpDraw(c);
    return;
  }
  if (s_crowd) {
    if (active) {
      s_proCrowd->Update(dt);
      s_proCrowd->Update(dt);
      s_proCrowd->ZBlitBegin();
      s_proCrowd->RenderActors(camera, 0);
      s_proCrowd->ZBlitEnd();
    }
    if (s_drawCrowdPolys) {
      Trace("crowd");
      RpClumpDraw(s_crowd);
    }
    if (active) s_proCrowd->Unpin();
  } else if (s_crowd1 && s_crowd2 && s_proCrowd) {
    if (s_proCrowdOn) {
      s_proCrowd->Update(dt);
      if (!s_snapShotInUse) {
        s_proCrowd->ZBlitBegin();
        s_proCrowd->RenderActors(camera, 0);
        s_proCrowd->ZBlitEnd();
      }
    }
    if (s_drawCrowdPolys) {
      Trace("crowd 1");
      RpClumpDraw(s_crowd1);
    }
    if (s_dualCrowd && active) {
      s_proCrowd->ZBlitBegin();
      s_proCrowd->RenderActors(camera, 1);
      s_proCrowd->ZBlitEnd();
    }
    if (s_drawCrowdPolys) {
      Trace("crowd 2");
      RpClumpDraw(s_crowd2);
    }
    if (active) s_proCrowd->Unpin();
  }
}

// ---- crowd switches and start-up pictures ------------------------------------------------------

void World::UseSnapShotCrowd(int flag) {
  if (s_proCrowd) {
    // Materials are found by the name of the texture they carry now, so the name follows the old
    // value of s_snapShotInUse and the flag changes only after the swap.
    const char* name = s_snapShotInUse ? "SnapCrowd" : "CrowdTexture";
    Texture* to = flag ? s_proCrowd->SnapShotTexture() : s_proCrowd->GetTexture();
    for (RpClumpObj* c : {s_crowd, s_crowd1, s_crowd2})
      if (c && to) ClumpSetTextureByName(c, name, to, 1, 0);
  }
  s_snapShotInUse = flag;
}

// Swaps the clumps between the live texture and the painted one kept by CrowdsLoad, again by the
// name of the texture now in place, then flips the switch that RenderCrowd reads. Without a
// ProCrowd there is nothing to swap.
void World::ToggleProCrowd() {
  if (!s_proCrowd) return;
  for (RpClumpObj* c : {s_crowd, s_crowd1, s_crowd2}) {
    if (!c) continue;
    if (s_proCrowdOn) {
      if (s_crowdTexture) ClumpSetTextureByName(c, "CrowdTexture", s_crowdTexture, 1, 0);
    } else if (Texture* live = s_proCrowd->GetTexture()) {
      ClumpSetTextureByName(c, "crowd", live, 1, 0);
    }
  }
  s_proCrowdOn = 1 - s_proCrowdOn;
}

void World::CreateSnapShotCrowd(int) {
  if (s_proCrowd) s_proCrowd->SnapShot();
}

namespace {

// The picture-in-picture views from behind the plate: first base, then third base.
const float kPipViews[2][3][3] = {
    {{-0.18f, 0, -0.9f}, {0.13f, 0.99f, -0.02f}, {0.98f, -0.16f, -0.17f}},
    {{0.03f, 0, 0.99f}, {-0.14f, 0.99f, 0}, {-0.99f, -0.16f, -0.03f}},
};

// Both views share one position and differ only in the three direction rows, so the camera has to
// be turned again before each use.
void PipViewSet(int view) {
  TextureCameraOrient(s_pipCamera, kPipViews[view][0], kPipViews[view][1], kPipViews[view][2],
                      Vector3{0, 8.6f, 4.2f});
}

}  // namespace

// Renders the park once from each base view and keeps the results for RenderPipBaseView, which
// then has only the players to draw live. It needs a loaded park and belongs outside any other
// camera's drawing, as it begins and ends its own.
void World::MakePipBackdrops() {
  if (!s_pipCamera || !s_pipCamera->GetEngineCamera()) return;
  s_pipCamera->SetViewWindow(0.17f);
  s_pipCamera->Pin();
  for (int view = 0; view < 2; ++view) {
    PipViewSet(view);
    EngineCamera* camera = s_pipCamera->GetEngineCamera();
    const uint32_t clear = 0x0000FFFFu;  // (255, 255, 0, 0)
    RwCameraTargetsClear(camera, &clear, RwCameraClearImage | RwCameraClearZ);
    // A view that cannot be drawn is skipped and its backdrop stays as it was.
    if (!RwCameraDrawBegin(camera)) continue;
    DrawStatePut(kStateSourceBlend, 5);
    DrawStatePut(kStateDestBlend, 6);
    DrawStatePut(kStateVertexAlpha, 0);
    DrawStatePut(kStateFog, 0);
    DepthSet(1);
    Render(camera);
    RwCameraDrawEnd(camera);
    // The picture, opaque, as a texture of its own.
    if (Texture* still = CameraRasterStill(camera->frameBuffer, 128, 64, 0x8000)) s_pipBackdrops[view] = still;
  }
  s_pipCamera->Unpin();
}

// The still picture of the base is the window's backdrop; the players near the base are
// drawn over it, live.
Raster* World::RenderPipBaseView(void* engineCamera, int battingSide, int firstBase) {
  if (!s_pipCamera || !s_pipCamera->GetEngineCamera()) return nullptr;
  const int view = firstBase ? 0 : 1;
  PipViewSet(view);
  auto* drawing = static_cast<EngineCamera*>(engineCamera);
  // The caller's camera is closed while the small one draws and opened again afterwards, since
  // drawing goes through one camera at a time.
  if (drawing != nullptr) RwCameraDrawEnd(drawing);
  // Stays pinned on return, because the caller still has to show the raster; UnpinPipCamera
  // releases it.
  s_pipCamera->Pin();
  EngineCamera* camera = s_pipCamera->GetEngineCamera();
  // Read before the small camera changes them and put back once the caller's camera is open again.
  const intptr_t source = DrawStateGet(kStateSourceBlend), dest = DrawStateGet(kStateDestBlend),
                 fog = DrawStateGet(kStateFog);
  if (RwCameraDrawBegin(camera)) {
    DrawStatePut(kStateSourceBlend, 2);
    DrawStatePut(kStateDestBlend, 1);
    DepthSet(0);
    DrawStatePut(kStateFog, 0);
    if (s_pipBackdrops[view] != nullptr && s_pipBackdrops[view]->raster != nullptr)
      DrawScreenQuad(camera, s_pipBackdrops[view]->raster, 255, 0, 0, 0, 128, 64, -1);
    PlayerManager::RenderBaseView(s_pipCamera, battingSide, firstBase);
    RwCameraDrawEnd(camera);
  }
  if (drawing != nullptr) RwCameraDrawBegin(drawing);
  DrawStatePut(kStateSourceBlend, source);
  DrawStatePut(kStateDestBlend, dest);
  DrawStatePut(kStateFog, fog);
  return camera->frameBuffer;
}

// Ends the pin that RenderPipBaseView left, to be called once the returned raster has been drawn.
void World::UnpinPipCamera() {
  if (s_pipCamera) s_pipCamera->Unpin();
}
