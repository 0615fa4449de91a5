/*
 * Builds, dresses, poses and draws the ballplayers, whose bodies, hands, gloves and skeleton come
 * from one set that they all share. The set has to be loaded before Build can give a player his
 * models; ApplyInfo then fits face, size, team textures and gear to his record. Each frame runs
 * UpdateKinematics, then UpdatePose, then the drawing calls, and two frame flags make the drawing
 * refuse a player who missed either step. Because the models draw from the one shared skeleton, a
 * player keeps his own bone matrices and copies them into it just before he is drawn.
 */
#include "models/zor_player.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/asset_loading.h"
#include "core/button_sequence.h"
#include "core/debug_menu.h"
#include "core/mem_usage.h"
#include "core/engine_memory.h"
#include "models/anim_channel.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "models/zor_player_files.h"
#include "models/zor_team.h"
#include "models/zor_umpire.h"
#include "platform/halt.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "scene/camera.h"
#include "scene/shadow_camera.h"
#include "scene/world.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpclump.h"
#include "platform/debug_log.h"

namespace {
// The hidden modes that size the players (their button sequences' numbers).
constexpr int kHiddenBigHeads = 0, kHiddenTall = 5, kHiddenSmallHeads = 6;

using Scope = MemUsageScope;

// The shared player model set: loaded once per match.
struct SharedSet {
  // Owns the textures below it: they are looked up by name and never released one by one, so they
  // are gone once SharedRelease frees the dictionary.
  TextureDictionary* dictionary = nullptr;
  Texture* bats[4] = {};
  Texture* gloves[3] = {};
  Texture* catcherGloves[3] = {};
  Texture* hands[5] = {};
  Texture* skins[5] = {};
  Texture* face = nullptr;
  RpClumpObj* bodies[ZorPlayer::kLevels] = {};
  // Found inside the clump of body 0 and not freed on its own. BodySet looks it up again whenever
  // that body is replaced.
  RpHAnimHierarchyObj* skeleton = nullptr;
  RpClumpObj* handRow[ZorPlayer::kLevels][ZorPlayer::kHandSlots] = {};
  RpClumpObj* catcherMitts[ZorPlayer::kLevels][2] = {};         // left, right
  ClumpInstance* catcherMittInstances[ZorPlayer::kLevels][2][2] = {};  // level, left/right, side
  // Entry 1 serves level 2 when it was loaded; entry 0 serves the other levels and stands in for a
  // missing entry 1.
  RpClumpObj* shadows[2] = {};
  RpClumpObj* farHead = nullptr;
};
SharedSet g_set;

constexpr const char* kModels = "data/models/";
constexpr const char* kTextureFolder = "data/models/Player.tex/";

// "%s/name" with the folder, any doubled "/" collapsed.
void ModelPath(char* out, size_t size, const char* pattern, int n) {
  // The folder ends in a slash and the patterns start with one after it, so "%s/body0%d.dff" with
  // n = 1 first gives "data/models//body01.dff" and leaves the loop as "data/models/body01.dff".
  // The loop stops one short of size to keep room for the terminator.
  char raw[160];
  std::snprintf(raw, sizeof raw, pattern, kModels, n);
  size_t o = 0;
  for (size_t i = 0; raw[i] && o + 1 < size; ++i) {
    if (raw[i] == '/' && o > 0 && out[o - 1] == '/') continue;
    out[o++] = raw[i];
  }
  out[o] = '\0';
}

// A clump that cannot be loaded comes back as null, and the callers store that null and test for
// it later.
RpClumpObj* LoadFlagged(const char* path, const char* folder, uint32_t flags) {
  RpClumpObj* c = ClumpLoad(path, folder);
  if (c) ClumpSetAtomicFlags(c, flags);
  return c;
}

Texture* Lookup(const char* name) { return g_set.dictionary ? RwTextureDictionaryLookup(g_set.dictionary, name) : nullptr; }

// The state starts from the same constant in each run, so the sequence repeats as long as the
// calls come in the same order. An extra call anywhere shifts what later callers get.
uint32_t g_seed = 0x2545F491u;

// The equipment table: which body atomics (1-9) and hand slots (1-4) a role shows.
struct RoleGear {
  uint16_t atomics;   // bit i: body atomic i shown
  uint8_t hands;      // bit s: hand slot s shown
};

}  // namespace

// The multiplication wraps at 32 bits, and the top 24 bits divided by 2 to the 24th give a value
// from 0 up to but not including 1. A state of 0x80000000, for example, gives 8388608 / 16777216 =
// 0.5. A float holds 24 bits exactly, so the result cannot round up to 1.
float ZorRandom() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return float(g_seed >> 8) * (1.0f / 16777216.0f);
}

int ZorPlayer::texFlush = 1;
// Half of this is the width of one detail step in ChooseLOD; zero or less pins the choice to level
// 0.
float ZorPlayer::lodDistance = 30.0f;
// Zero makes Render skip its visibility test and draw the body wherever the camera looks.
int ZorPlayer::visTest = 1;

// ---- the shared set --------------------------------------------------------------------

void ZorPlayer::GameLoadPlayerTextures() {
  // The dictionary's pictures carry their own levels: none are generated on load.
  const bool autoMip = RwTextureAutoMipGet();
  // The setting is global, so both ways out of this function put the caller's value back.
  RwTextureAutoMipSet(false);
  const char* path = "data/models/Player.tex/TexDict.tex";
  g_set.dictionary = TexDictionaryLoad(path);
  if (!g_set.dictionary) {
    AssetRefused("ZorPlayer::GameLoadPlayerTextures", path, TexDictionaryRefusal(path),
                 "the players go without the pictures of their bats, gloves, hands and skin");
    RwTextureAutoMipSet(autoMip);
    return;
  }
  // The dictionary stays current after this function returns; LoadModels sets the current one to
  // null before it reads clumps.
  RwTextureDictionaryCurrentSet(g_set.dictionary);
  char name[24];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "Bat%02d", i);
    g_set.bats[i] = Lookup(name);
  }
  for (int i = 0; i < 3; ++i) {
    std::snprintf(name, sizeof name, "Glove%02d", i);
    g_set.gloves[i] = Lookup(name);
    std::snprintf(name, sizeof name, "GloveCtch%02d", i);
    g_set.catcherGloves[i] = Lookup(name);
  }
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "hand0%d", i);
    g_set.hands[i] = Lookup(name);
    std::snprintf(name, sizeof name, "skin0%d", i);
    g_set.skins[i] = Lookup(name);
  }
  g_set.face = Lookup("face");
  RwTextureAutoMipSet(autoMip);
}

Texture* ZorPlayer::BatTexture(int colour) { return colour >= 0 && colour < 4 ? g_set.bats[colour] : nullptr; }

// Files are numbered from 1 and levels from 0, so body01 becomes level 0. A missing file leaves a
// null entry and loading goes on; ModelsLoaded decides afterwards whether the bodies and the
// skeleton are enough to build players.
void ZorPlayer::LoadModels() {
  RwTextureDictionaryCurrentSet(nullptr);
  char path[160];
  for (int n = 1; n <= kLevels; ++n) {
    ModelPath(path, sizeof path, "%s/body0%d.dff", n);
    plat::DebugPrint("Loading %s\n", path);
    // The bodies keep their "jersey" material as loaded: materials are found by their
    // texture's name, and each player's models put the jersey target on it when they are
    // dressed (ZorTeam::ApplyToPlayer), which a target already on the shared body would hide.
    BodySet(n - 1, LoadFlagged(path, kTextureFolder, 0x40));
  }
  // The index is the hand slot: 1 and 2 are the right hand bare and gloved, 3 and 4 the left. Slot
  // 0 has no file because the head goes there, which is why the loop below starts at 1.
  static const char* const kHands[5] = {nullptr, "%s/hand_r0%d.dff", "%s/mitt_r0%d.dff", "%s/hand_l0%d.dff",
                                        "%s/mitt_l0%d.dff"};
  for (int n = 1; n <= kLevels; ++n) {
    for (int s = 1; s < kHandSlots; ++s) {
      ModelPath(path, sizeof path, kHands[s], n);
      g_set.handRow[n - 1][s] = LoadFlagged(path, kTextureFolder, 0x40);
    }
    ModelPath(path, sizeof path, "%s/CatcherMitt_L%02d.dff", n);
    g_set.catcherMitts[n - 1][0] = LoadFlagged(path, kTextureFolder, 0x40);
    ModelPath(path, sizeof path, "%s/CatcherMitt_R%02d.dff", n);
    g_set.catcherMitts[n - 1][1] = LoadFlagged(path, kTextureFolder, 0x40);
    for (int lr = 0; lr < 2; ++lr)
      for (int side = 0; side < 2; ++side) {
        // Each mitt gets one instance per team side, so the catchers of both teams have one each
        // for SetEquipment to texture. A failed instance is stored as null, and SetEquipment tests
        // for that before it sets a texture.
        auto* i = new ClumpInstance;
        if (!g_set.catcherMitts[n - 1][lr] || !i->Create(g_set.catcherMitts[n - 1][lr], 0)) {
          delete i;
          i = nullptr;
        }
        g_set.catcherMittInstances[n - 1][lr][side] = i;
      }
  }
  g_set.shadows[0] = LoadFlagged("data/models/shadow.dff", nullptr, 0x20);
  g_set.shadows[1] = LoadFlagged("data/models/shadow02.dff", nullptr, 0x20);
  g_set.farHead = LoadFlagged("data/models/head03.dff", kTextureFolder, 0x40);
  RwImageSearchPathSet("");
}

RpClumpObj* ZorPlayer::BodyClump(int level) { return level >= 0 && level < kLevels ? g_set.bodies[level] : nullptr; }

// Takes ownership of the clump and frees the one it replaces, unless the same clump is set again.
// Level 0 also supplies the skeleton for all levels, so setting it renews the skeleton pointer;
// the other levels leave it alone.
void ZorPlayer::BodySet(int level, RpClumpObj* clump) {
  if (level < 0 || level >= kLevels) return;
  if (g_set.bodies[level] && g_set.bodies[level] != clump) RpClumpFree(g_set.bodies[level]);
  g_set.bodies[level] = clump;
  if (level != 0) return;
  g_set.skeleton = static_cast<RpHAnimHierarchyObj*>(ClumpFindHierarchy(clump));
  // A hierarchy without a matrix array is treated as no skeleton, because Build and
  // CopyPoseToShared read and write that array without testing it.
  if (g_set.skeleton && !RpHAnimHierarchyMatricesGet(g_set.skeleton)) g_set.skeleton = nullptr;
}

RpClumpObj* ZorPlayer::GetHandClump(int level, int slot) {
  if (level < 0 || level >= kLevels || slot < 0 || slot >= kHandSlots) return nullptr;
  return g_set.handRow[level][slot];
}

// Only the bodies and the skeleton count here: hands, mitts, shadows and the far head may be
// missing, and Build works round them.
bool ZorPlayer::ModelsLoaded() {
  for (RpClumpObj* b : g_set.bodies)
    if (!b) return false;
  return g_set.skeleton != nullptr;
}

// Names the first thing that makes ModelsLoaded false, or returns an empty string when nothing
// does. With body01 loaded and body02 missing the text is "data/models/body02.dff cannot be read";
// the skeleton is blamed only once all the bodies are there.
std::string ZorPlayer::ModelsRefused() {
  char path[160];
  for (int n = 1; n <= kLevels; ++n) {
    if (g_set.bodies[n - 1]) continue;
    ModelPath(path, sizeof path, "%s/body0%d.dff", n);
    return std::string(path) + " cannot be read";
  }
  if (g_set.skeleton) return "";
  ModelPath(path, sizeof path, "%s/body0%d.dff", 1);
  return std::string(path) + " holds no skeleton";
}

// The mitt instances go first because they were created from clumps freed after them. If the
// dictionary is still the current one it is taken out of use before it is freed. The final reset
// clears the texture and skeleton pointers, which were borrowed from what has just been freed, and
// so makes ModelsLoaded false again.
void ZorPlayer::SharedRelease() {
  for (auto& level : g_set.catcherMittInstances)
    for (auto& lr : level)
      for (ClumpInstance*& i : lr) {
        delete i;
        i = nullptr;
      }
  auto free = [](RpClumpObj*& c) {
    if (c) RpClumpFree(c);
    c = nullptr;
  };
  for (auto& b : g_set.bodies) free(b);
  for (auto& row : g_set.handRow)
    for (auto& c : row) free(c);
  for (auto& row : g_set.catcherMitts)
    for (auto& c : row) free(c);
  for (auto& c : g_set.shadows) free(c);
  free(g_set.farHead);
  if (g_set.dictionary) {
    if (RwTextureDictionaryCurrentGet() == g_set.dictionary) RwTextureDictionaryCurrentSet(nullptr);
    RwTextureDictionaryFree(g_set.dictionary);
  }
  g_set = SharedSet{};
}

// ---- one player --------------------------------------------------------------------------

ZorPlayer::ZorPlayer() : check0(kCheck0), info(&ownInfo), check1(kCheck1) {
  // Puts the first expression 10 to 15 away on the clock that UpdatePose counts down with dt; a
  // random 0.4 gives 12.
  expressionTimer = 10.0f + 5.0f * ZorRandom();
}

// The models live until the program ends (the engine may be gone by then): only Release
// frees them.
ZorPlayer::~ZorPlayer() = default;

// Heads and models are deleted before the clumps and the face texture they use. The far head's
// clump stays, since it belongs to the shared set and only the instance is the player's. All the
// pointers are cleared at the end, so a second call finds nothing left to free.
void ZorPlayer::Release() {
  delete head;
  delete head1;
  delete head2;
  for (int l = 0; l < kLevels; ++l) {
    if (!models[l]) continue;
    // The attachments' instances: the hands are the player's own, the heads are deleted
    // above and the catcher's mitts belong to the shared set.
    for (int s = 0; s < models[l]->attachmentCount; ++s) delete models[l]->attachments[s];
    EngineMemFree(models[l]->attachments);
    models[l]->attachments = nullptr;
    models[l]->attachmentCount = 0;
    delete models[l]->main;
    delete models[l]->secondary;
    delete models[l];
    for (ClumpInstance*& h : hands[l]) delete h;
  }
  if (head0Clump) RpClumpFree(head0Clump);
  if (head1Clump) RpClumpFree(head1Clump);
  if (face) RwTextureRelease(face);
  delete[] pose;
  head = nullptr, head1 = head2 = nullptr, head0Clump = head1Clump = nullptr, face = nullptr, pose = nullptr;
  for (auto& m : models) m = nullptr;
  for (auto& row : hands)
    for (auto& h : row) h = nullptr;
  boneCount = 0;
  // These and the tracked points are addresses inside the pose array freed above, so they have to
  // be dropped together with it.
  headPos = rootPos = nullptr;
  track = GroundTrack{};
}

void ZorPlayer::VerifyError() { plat::Halt("%s", "ZorPlayer::VerifyError() ERROR ERROR ERROR!\n"); }

// The constructor sets both check words to fixed values. A different value means that the object
// was overwritten or never constructed, and the program halts before the method that called this
// can use the rest of it.
void ZorPlayer::Verify() const {
  if (check0 != kCheck0 || check1 != kCheck1) VerifyError();
}

// Needs the shared set: it returns false, with nothing created, until ModelsLoaded is true. A
// player who is already built is left as he is. A missing hand, head or shadow does not make it
// fail; that part is simply left off.
bool ZorPlayer::Build() {
  Verify();
  if (Built()) return true;
  if (!ModelsLoaded()) return false;
  {
    Scope s("Player constructor");
    for (auto& m : models) m = new AttachedModel;
  }
  boneCount = g_set.skeleton->numNodes;
  // The player's own copy of the bone matrices, started from the shared skeleton's current ones.
  // The shared array is overwritten by whichever player is drawn next, so it cannot hold a pose
  // from one call to another.
  pose = new Matrix[size_t(boneCount)];
  const Matrix* shared = RpHAnimHierarchyMatricesGet(g_set.skeleton);
  for (int b = 0; b < boneCount; ++b) pose[b] = shared[b];
  for (int b = 0; b < kLevels; ++b) {
    AttachedModel* m = models[b];
    m->CreateMain(g_set.bodies[b]);
    RpClumpObj* shadow = b == 2 && g_set.shadows[1] ? g_set.shadows[1] : g_set.shadows[0];
    if (shadow) m->CreateSecondary(shadow);
    m->SetHierarchy(g_set.skeleton);
    Scope s("Player Attachments");
    m->AllocAttachments(kHandSlots);
    for (int slot = 1; slot < kHandSlots; ++slot) {
      auto* i = new ClumpInstance;
      if (!g_set.handRow[b][slot] || !i->Create(g_set.handRow[b][slot], 0)) {
        delete i;
        continue;
      }
      hands[b][slot] = i;
      // Slots 1 and 2 hang on bone 14, the right hand tip, and slots 3 and 4 on bone 9, the left
      // one.
      m->AttachInstance(slot, i, slot <= 2 ? 14 : 9);
    }
  }
  LoadHeadModels();
  for (AttachedModel* m : models) m->SetTextureByName("Face", face);
  BindBones();
  return true;
}

// Fills slot 0 of each level at bone 4, the head: the HeadObject's instance at level 0, head1 at
// level 1, and at level 2 an instance of the shared far head. A head that fails to load leaves its
// level without one.
void ZorPlayer::LoadHeadModels() {
  Scope s("Player Load Heads");
  RwTextureDictionaryCurrentSet(nullptr);
  RwImageSearchPathSet("");
  // Each player gets a face texture of his own, because ZorFaceLoad later puts his picture into
  // it. If the raster cannot be made, face stays null.
  Raster* r = RwRasterMake(128, 128, 8, 0x2504);
  face = r ? RwTextureMake(r) : nullptr;
  if (face) RwTextureNameAssign(face, "face");
  head = new HeadObject;
  head0Clump = ClumpLoad("data/heads/RootHead/head01.dff", "data/models/player.tex/");
  if (head0Clump) {
    head->AttachClump(head0Clump);
    Object* base = head->GetBase();
    if (base && base->instance) {
      base->instance->SetTextureByName("face", face, -1);
      ClumpSetAtomicFlags(base->instance->clump, 0x40);
      models[0]->AttachInstance(0, base->instance, 4);
    }
  }
  head1Clump = ClumpLoad("data/heads/RootHead/head02.dff", "data/models/player.tex");
  if (head1Clump) {
    ClumpSetAtomicFlags(head1Clump, 0x40);
    head1 = new ClumpInstance;
    if (!head1->Create(head1Clump, 0)) delete head1, head1 = nullptr;
  }
  if (g_set.farHead) {
    head2 = new ClumpInstance;
    if (!head2->Create(g_set.farHead, 0)) delete head2, head2 = nullptr;
  }
  for (int l = 1; l < kLevels; ++l) {
    ClumpInstance* h = l == 1 ? head1 : head2;
    if (!h) continue;
    h->SetTextureByName("face", face, -1);
    models[l]->AttachInstance(0, h, 4);
  }
  // The headgear (ear flaps, helmet) of the two near heads shines with the stadium's map.
  Object* base = head ? head->GetBase() : nullptr;
  for (ClumpInstance* h : {base ? base->instance : nullptr, head1})
    for (int a = 1; a <= 3; ++a) HeadShine(h, nullptr, a, ZorUmpire::catcherSpecular);
}

// Builds a temporary profile from the raw record and lets ApplyInfo copy it. A slot other than -1
// replaces the profile's position, but ApplyInfo puts the old position back for a player who
// already has a role.
void ZorPlayer::Init(const uint8_t* playerData, ZorTeam* teamArg, int created, int slot) {
  Verify();
  ZorPlayerInfo profile;
  profile.GeneratePlayerProfile(playerData);
  if (slot != -1) profile.position = uint8_t(slot);
  profile.created = created;
  ApplyInfo(profile, teamArg);
  if (created) {
    ComputeScale();
    ApplyScaleToKinematics();
  }
}

// Changes who the player is while keeping what he is doing: role, team side and, when he has a
// role, position survive the copy. The order matters, since the head file sets the head height
// that the skeleton scale needs, and the gear depends on the record, position and throwing hand
// settled before it.
void ZorPlayer::ApplyInfo(const ZorPlayerInfo& templ, ZorTeam* teamArg) {
  Verify();
  if (head) head->StopFacial();
  const int keptPosition = info->role != kRoleNone ? info->position : -1;
  const int keptRole = info->role;
  const int firstTeam = info->firstTeam;
  info->CopyFrom(templ);
  // The copy overwrites the whole record with the template's, so the link back to this player has
  // to be set again.
  info->owner = this;
  info->firstTeam = firstTeam;
  if (Built()) {
    if (Object* base = head ? head->GetBase() : nullptr; base && base->instance)
      ZorHeadFileLoad(*info, 1, base->instance->clump, &headHeight);
    if (head1Clump) ZorHeadFileLoad(*info, 2, head1Clump, nullptr);
    ZorFaceLoad(*info, face);
  }
  LoadBodyScale();
  if (teamArg) {
    team = teamArg;
    team->ApplyToPlayer(this);
  }
  if (Built()) {
    for (AttachedModel* m : models) m->SetTextureByName("face", face);
    if (Object* base = head ? head->GetBase() : nullptr; base && base->instance)
      base->instance->SetTextureByName("face", face, -1);
    if (head1) head1->SetTextureByName("face", face, -1);
    if (head2) head2->SetTextureByName("face", face, -1);
  }
  // Restored only after the team has dressed him, so ApplyToPlayer works with the template's
  // position.
  if (keptPosition >= 0) info->position = uint8_t(keptPosition);
  if (info->position == 1) info->throwsLeft = 0;
  // Forced, because the role is often the one he already had, and SetEquipment would otherwise
  // return early and leave the gear of the former record on the models.
  SetEquipment(keptRole, 1);
  SetSkin(info->skinTone);
  ApplyScaleToKinematics();
  BindBones();
  info->chewsWhileBatting = ZorRandom() > 0.5f ? 1 : 0;
}

// Uses the stored scales when there are any. A created player, or one without stored scales,
// starts from 0.96 and has both scales worked out from height and weight; without player data
// ComputeScale changes nothing and the 0.96 stands.
void ZorPlayer::LoadBodyScale() {
  Verify();
  heightScale = -1.0f;
  if (info->created || !ZorBodyScaleLoad(*info, &bodyScale, &heightScale)) {
    SetBodyScale(bodyScale = 0.96f);
    ComputeScale();
  } else {
    SetBodyScale(bodyScale);
  }
}

void ZorPlayer::ComputeScale() {
  Verify();
  if (!info->playerData) return;
  ZorScaleCompute(info->Height(), info->Weight(), &heightScale, &bodyScale);
  // The hidden modes: big heads (mode 0) or small ones (mode 6), and tall players (mode 5).
  if (ButtonSequences_Modes[kHiddenBigHeads].active) {
    bodyScale = 1.75f;
  } else if (ButtonSequences_Modes[kHiddenSmallHeads].active) {
    bodyScale = 0.5f;
  }
  if (ButtonSequences_Modes[kHiddenTall].active) heightScale *= 1.65f;
  SetBodyScale(bodyScale);
}

// The character's skeleton takes the player's size: its horizontal scale stretches his
// strides (root motion, tag predictions, run rates) and its vertical scale his height, less
// the head, which keeps the model's own size.
void ZorPlayer::ApplyScaleToKinematics() {
  Verify();
  if (!info->playerData) return;
  // The value called heightScale goes in as the horizontal scale; the vertical one is worked out
  // from the height in inches. The head scale is read back from model 0 when there is one, so it
  // matches the head as drawn.
  SkeletonScaleSet(kin, heightScale, float(info->Height()), models[0] ? models[0]->attachment0Scale : bodyScale,
                   headHeight);
}

void ZorPlayer::SkeletonScaleSet(Kinematics* k, float horizontal, float heightInches, float headScale,
                                 float headHeight) {
  if (!k) return;
  k->skel.horizontalScale = horizontal;
  // The head height is in feet, hence the 12. A player of 76 inches with a head of 0.75 at scale 1
  // leaves 76 - 9 = 67, which gives exactly 1.0; a larger head scale leaves less for the body and
  // lowers the result.
  k->skel.verticalScale = (heightInches - headScale * 12.0f * headHeight) / 67.0f;
}

void ZorPlayer::RefreshScale() {
  ComputeScale();
  ApplyScaleToKinematics();
}

// Null means there is no animated pose to show: no character, one whose magic word does not match,
// or one without channels. The result points into the character's output hierarchy and is not a
// copy, so it must not be freed or kept.
const Matrix* ZorPlayer::OwnMatrices() const {
  if (!kin || kin->magic != Kinematics::kMagic || !kin->skel.HasChannels()) return nullptr;
  return RpHAnimHierarchyMatricesGet(kin->skel.output->hierarchy);
}

void ZorPlayer::UpdateKinematics() {
  Verify();
  if (kin && kin->magic == Kinematics::kMagic && !kin->inactive) Kinematics::Update(kin);
  // Set even when no character was updated. Render and RenderShadow catch that case on their own
  // by asking OwnMatrices.
  frameFlags |= kStepped;
}

// Has to run right before a player's models are drawn: they all read the one shared skeleton, and
// without the copy he would appear in the pose of whoever was copied last.
void ZorPlayer::CopyPoseToShared() const {
  if (!g_set.skeleton || !pose) return;
  std::memcpy(RpHAnimHierarchyMatricesGet(g_set.skeleton), pose, sizeof(Matrix) * size_t(boneCount));
}

// Comes after UpdateKinematics, so that it picks up this frame's matrices. It copies them into the
// player's pose, moves all his models to the body matrix, and then runs the face timers. An
// inactive player returns at once and does not get the posed flag.
void ZorPlayer::UpdatePose(int flag, float dt) {
  Verify();
  if (!active) return;
  if (const Matrix* own = OwnMatrices(); own && pose) {
    // The smaller of the two bone counts keeps the copy inside both arrays; bones beyond it keep
    // the matrices they had.
    const int n = std::min(boneCount, kin->skel.output->hierarchy->numNodes);
    std::memcpy(pose, own, sizeof(Matrix) * size_t(n));
    CopyPoseToShared();
    Matrix body;
    EngineMatrixSet(&body, kin->skel.orientation);
    SetMatrix(&body, -1);
    // ChooseLOD measures from this position, so it must be the pelvis of the current pose.
    rootPosition[0] = pose[0].pos.x, rootPosition[1] = pose[0].pos.y, rootPosition[2] = pose[0].pos.z;
  }
  blinkTimer -= dt;
  expressionTimer -= dt;
  if (head) {
    if (blinkTimer < 0.0f) {
      // The next blink comes 2 to 4 later; a random 0.25 gives 2.5.
      blinkTimer = 2.0f + 2.0f * ZorRandom();
      head->PlayFacial(0, 0);
    }
    if (info->role == kRoleBatter) {
      if (info->chewsWhileBatting) {
        head->PlayFacial(ZorRandom() > 0.5f ? 2 : 1, 0);
        expressionTimer = 1.0f + 2.0f * ZorRandom();
      }
    } else if (expressionTimer < 0.0f) {
      // Gum chewers play expression 1 or 2 at even odds and wait 1 to 3 for the next; the others
      // play expression 3 and wait 2 to 5.
      if (info->gumChewer) {
        head->PlayFacial(ZorRandom() > 0.5f ? 2 : 1, 0);
        expressionTimer = 1.0f + 2.0f * ZorRandom();
      } else {
        head->PlayFacial(3, 0);
        expressionTimer = 2.0f + 3.0f * ZorRandom();
      }
    }
    head->UpdateFace(flag, dt);
  }
  frameFlags |= kPosed;
}

// Picks the level from the distance times the view window, so a narrower view brings more detail.
// The result is stored as well as returned, because the next call compares against it.
int ZorPlayer::ChooseLOD(Camera* camera) {
  Verify();
  Frame* f = camera ? camera->GetFrame() : nullptr;
  if (!f || lodDistance <= 0.0f) return level = 0;
  const float dx = f->modelling.pos.x - rootPosition[0], dy = f->modelling.pos.y - rootPosition[1],
              dz = f->modelling.pos.z - rootPosition[2];
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz) * camera->GetViewWindow();
  const float c = lodDistance * 0.5f;
  const float edge = c * float(level + 1);
  // Keeps the level within a tenth of a step around its outer edge, so a player near the edge does
  // not flicker between two models. With a distance of 30 the step is 15: level 0 holds up to 16.5
  // and then changes to 1, but level 1 goes back to 0 only below 15.
  if (d >= edge - 0.1f * c && d <= edge + 0.1f * c) return level;
  level = int16_t(d < c ? 0 : d < 2.0f * c ? 1 : 2);
  return level;
}

// Expects the camera's drawing to be open and leaves it open. The tests that can return come
// before the drawing is ended, so no early exit upsets that pairing.
void ZorPlayer::Render(Camera* camera) {
  Verify();
  if (!active || alpha == 0 || !Built()) return;
  if ((frameFlags & (kPosed | kStepped)) != (kPosed | kStepped)) {
    plat::DebugPrint("ZorPlayer::Render(), rendered without updating!\n");
    info->Print();
    return;
  }
  EngineCamera* ec = camera ? camera->GetEngineCamera() : nullptr;
  // A model whose body nobody animates (a coach not on the field) has no pose to show.
  if (!ec || !OwnMatrices()) return;
  CopyPoseToShared();
  // A level set for all players comes first, capped at 2, then the one forced on this player, and
  // only then the choice by distance.
  const int lv = PlayerManager::lod >= 0 ? std::min(PlayerManager::lod, 2)
                 : forcedLevel >= 0  ? forcedLevel
                                     : ChooseLOD(camera);
  level = int16_t(lv);
  if (lv != 0 && head && head->GetBase() && head->GetBase()->instance) head->GetBase()->instance->lastVisible = 0;
  AttachedModel* m = models[lv];
  if (visTest && m->main && !m->main->IsVisible(ec)) return;
  if (texFlush) JerseyTexFlush(ec->frameBuffer);
  // The jersey target is painted between the two halves of the camera's drawing; a face
  // of 512 texels (a picture made for another use) leaves the jersey alone.
  const bool jersey = team && !(face && face->raster && face->raster->width == 512);
  RwCameraDrawEnd(ec);
  if (jersey) {
    JerseyPassBegin();
    if (PlayerManager::renderJerseys) team->PaintJersey(info);
  }
  // The jersey has to be painted by now, because the model drawn below wears that target. The fog
  // is applied again after each reopening of the camera.
  RwCameraDrawBegin(ec);
  camera->ApplyFog();
  RwDrawStatePut(7, reinterpret_cast<void*>(2));
  RwDrawStatePut(5, reinterpret_cast<void*>(1));
  m->Render(ec);
  if (jersey) JerseyPassEnd();
}

// Counts the shadow casts in progress that have the main camera's drawing closed: the first one
// closes it and the last one opens it again, so a cast within another does neither.
int ZorPlayer::shadowSuspensions = 0;

// Does nothing while the stadium has no map, so the map must exist before the heads are loaded if
// they are to shine. LoadHeadModels calls it for atomics 1 to 3 of the two nearer heads, and a
// null head is skipped.
void HeadShine(ClumpInstance* head, const char* material, int atomic, float coefficient) {
  Texture* map = World::EnvMapTexture();
  if (!head || !map) return;
  head->SetMatFxEffect(2, material, atomic);
  head->SetEnvMapTexture(map, material, atomic);
  head->SetEnvMapFrame(World::EnvMapFrame(), material, atomic);
  head->SetEnvMapCoefficient(material, atomic, coefficient);
  head->SetEnvMapFrameBufferAlpha(0, material, atomic);
  head->EnableMatFx(atomic);
}

// Only the attachment in slot 0, the head, takes this scale. The bodyScale member is not touched,
// so callers store it themselves when they need it kept.
void ZorPlayer::SetBodyScale(float scale) {
  for (AttachedModel* m : models)
    if (m) m->attachment0Scale = scale;
}

// Covers the same atomics and heads as the shine set up in LoadHeadModels; the far head has none
// to adjust.
void ZorPlayer::SetHeadSpecular(float coefficient) {
  Object* base = head ? head->GetBase() : nullptr;
  for (ClumpInstance* h : {base ? base->instance : nullptr, head1})
    if (h && World::EnvMapTexture())
      for (int a = 1; a <= 3; ++a) h->SetEnvMapCoefficient(nullptr, a, coefficient);
}

void ZorPlayer::AddTuning() {
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Player ");
  if (!page) return;
  DebugMenu_AddToggle(page, "Enable Ptx", &GroundTuning::enablePtx);
  // The table itself can be local: its labels are string literals and its pointers lead to
  // GroundTuning values that outlast this call.
  const struct {
    const char* label;
    float* value;
    float step;
  } values[] = {{"WearRootTrackHeight", &GroundTuning::wearRootTrackHeight, 0.1f},
                {"WearRootPtxSIZE", &GroundTuning::wearRootPtxSize, 0.1f},
                {"Grass vel", &GroundTuning::grassVel, 0.01f},
                {"Clump Size", &GroundTuning::clumpSize, 1.0f},
                {"Clump Lifetime", &GroundTuning::clumpLifetime, 0.1f},
                {"Clump Lift Tol", &GroundTuning::clumpLiftTol, 0.01f},
                {"Clump Lift Scale Vel", &GroundTuning::clumpLiftScaleVel, 1.0f},
                {"Clump Slide Clamp ", &GroundTuning::clumpSlideClamp, 0.01f},
                {"Clump Slide Scale Vel ", &GroundTuning::clumpSlideScaleVel, 1.0f},
                {"Puff Size", &GroundTuning::puffSize, 10.0f},
                {"Glove Length", &GroundTuning::gloveLength, 0.01f}};
  for (const auto& v : values) DebugMenu_AddFloat(page, v.label, v.value, nullptr, nullptr, v.step);
  // The per-point columns: "<point> Height" and so on, the labels kept for the page's life.
  static char labels[4][kTrackedPoints][40];
  const struct {
    const char* suffix;
    float* column;
    float step;
  } columns[4] = {{"Height", GroundTuning::height, 0.01f},
                  {"PUFF SlideMinMag", GroundTuning::puffSlideMinMag, 0.01f},
                  {"CLUMP SlideMinMag", GroundTuning::clumpSlideMinMag, 0.01f},
                  {"PuffMultiplier", GroundTuning::puffMultiplier, 0.1f}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < kTrackedPoints; ++i) {
      std::snprintf(labels[c][i], sizeof labels[c][i], "%s %s", GroundTuning::kPointNames[i], columns[c].suffix);
      DebugMenu_AddFloat(page, labels[c][i], &columns[c].column[i], nullptr, nullptr, columns[c].step);
    }
}

// Expects the main camera's drawing to be open and returns with it open. It is closed in between
// because the shadow camera renders the caster first, and the main camera then opens again just to
// lay the result on the ground.
void CharacterShadowCast(Camera* camera, ShadowCamera* shadow, Object* caster, int level, float alpha, void* world) {
  EngineCamera* ec = camera ? camera->GetEngineCamera() : nullptr;
  ClumpInstance* instance = caster ? caster->instance : nullptr;
  if (!ec || !instance) return;
  // The shadow camera fits itself round the caster: only the main camera's test culls it.
  instance->cull = 1;
  const bool seen = instance->IsVisible(ec);
  instance->cull = 0;
  if (!seen) return;
  if (ZorPlayer::shadowSuspensions++ == 0) RwCameraDrawEnd(ec);
  if (shadow && shadow->GetEngineCamera()) {
    shadow->RenderCaster(camera, caster, level, nullptr);
    if (RwCameraDrawBegin(ec)) {
      camera->ApplyFog();
      // A faded character's shadow fades with him: the ground quad's alpha carries it.
      RwRGBA* colours = g_shadowSettings.groundColours;
      RwRGBA kept[4];
      // The colours are global settings, so the originals are kept and put back after the quad is
      // drawn. An alpha of 128 for a half-faded character is lowered to 64 for this shadow alone.
      for (int i = 0; i < 4; ++i) kept[i] = colours[i], colours[i].alpha = uint8_t(float(colours[i].alpha) * alpha);
      shadow->DrawShadow(ec, world, level);
      for (int i = 0; i < 4; ++i) colours[i] = kept[i];
      RwCameraDrawEnd(ec);
    }
  }
  if (--ZorPlayer::shadowSuspensions == 0) RwCameraDrawBegin(ec);
}

void ZorPlayer::RenderShadow(Camera* camera, ShadowCamera* shadow, void* world) {
  Verify();
  if (!active || alpha == 0 || !Built()) return;
  // Uses the level left by the last choice, so the shadow matches the body when Render has run
  // first.
  AttachedModel* m = models[level];
  if (!m || !m->secondary) return;
  if ((frameFlags & (kPosed | kStepped)) != (kPosed | kStepped)) {
    plat::DebugPrint("ZorPlayer::RenderShadow(), rendered without updating!\n");
    info->Print();
    return;
  }
  if (!OwnMatrices()) return;
  CopyPoseToShared();
  CharacterShadowCast(camera, shadow, m->secondary, level, float(alpha) / 255.0f, world);
}

void ZorPlayer::RenderAttachments(Camera* camera) {
  Verify();
  EngineCamera* ec = camera ? camera->GetEngineCamera() : nullptr;
  AttachedModel* m = Built() ? models[level] : nullptr;
  // Relies on Render having run its visibility test on the body: hands and head are drawn only
  // when that body was last found visible.
  if (!ec || !m || !active || !m->main || m->main->lastVisible != 1) return;
  // Other players may have been drawn since this one's body, so his pose has to be put back into
  // the shared skeleton.
  CopyPoseToShared();
  m->RenderAttachments(ec);
}

// Draws once at a given level and puts both level fields back, so the distance choice continues
// from where it was. A level set for all players still takes precedence inside Render.
void ZorPlayer::RenderAtLOD(Camera* camera, int lv) {
  const int16_t savedLevel = level, savedForced = forcedLevel;
  SetForcedLOD(lv);
  Render(camera);
  level = savedLevel;
  forcedLevel = savedForced;
}

void ZorPlayer::RenderDelegate(void* player, Camera* camera) { static_cast<ZorPlayer*>(player)->Render(camera); }

// An index of -1 moves the models of all levels, and any other index only the one that matches.
// UpdatePose uses -1 so that a change of level finds the new model already in place.
void ZorPlayer::SetMatrix(const Matrix* matrix, int index) {
  Verify();
  for (int l = 0; l < kLevels; ++l)
    if (models[l] && (index == -1 || index == l)) models[l]->SetMatrix(matrix);
}

// Expects 0 to 255. The models keep only the low eight bits, while the drawing calls test the full
// value here for 0 to skip the player.
void ZorPlayer::SetAlpha(int a) {
  Verify();
  alpha = a;
  for (AttachedModel* m : models)
    if (m) m->alpha = uint8_t(a);
}

// -1 gives the choice back to ChooseLOD. Values are clamped to -1 to 2, so 5 becomes 2 and -4
// becomes -1.
void ZorPlayer::SetForcedLOD(int lv) {
  Verify();
  forcedLevel = int16_t(lv < -1 ? -1 : lv > 2 ? 2 : lv);
}

// Stores addresses inside the pose array, so it must run again whenever that array is allocated
// anew. A skeleton of fewer than 23 bones is not bound, and the ground effects then stay off for
// want of a root.
void ZorPlayer::BindBones() {
  Verify();
  if (!pose || boneCount < kSkeletonBones) return;
  headPos = &pose[4].pos;
  rootPos = &pose[0].pos;
  static_assert(sizeof(Vec3) == sizeof(Vector3));
  // Elbow, hand tip, knee and toe of the left side, then the same four of the right.
  static constexpr int kTrackedBones[kTracked] = {7, 9, 16, 18, 12, 14, 20, 22};
  for (int i = 0; i < kTracked; ++i) track.point[i] = reinterpret_cast<const Vec3*>(&pose[kTrackedBones[i]].pos);
  track.root = reinterpret_cast<const Vec3*>(rootPos);
  track.Reset();
}

void ZorPlayer::UpdateGroundEffects(float dt) {
  Verify();
  if (!active || !Built() || !track.root || (frameFlags & (kPosed | kStepped)) != (kPosed | kStepped)) return;
  // One set of emitters serves all players; what belongs to a single player is kept in his track.
  static GroundEmitters emitters;
  GroundFrame frame{};
  frame.dt = dt;
  frame.role = info->role;
  frame.levelOfDetail = level;
  frame.surface = World::SurfaceMap();
  frame.noGrassStain = World::NoStain();
  GroundEffectsUpdate(&track, info, frame, &emitters);
}

// Each state names the head atomics to show: 0 shows atomic 4, 1 shows 1 and 3, 2 shows 2 and 3,
// and 3 shows 3 alone. For state 1 the mask 0x0A has bits 1 and 3 set. Other states are ignored
// and leave the headgear as it was.
void ZorPlayer::SetHeadgear(int state) {
  Verify();
  static constexpr uint8_t kShown[4] = {0x10, 0x0A, 0x0C, 0x08};  // bit i: head atomic i
  if (state < 0 || state > 3) return;
  headgear = state;
  ClumpInstance* heads[3] = {head && head->GetBase() ? head->GetBase()->instance : nullptr, head1, head2};
  for (ClumpInstance* h : heads) {
    if (!h) continue;
    for (int a = 1; a <= 4; ++a) h->SetAtomicVisible(a, kShown[state] >> a & 1);
  }
}

// Sets which body parts, hands, headgear and head the models show for a role. It returns 2 when no
// masked head is called for, or when the models are not built; for a catcher it returns 1 if at
// least one level got a masked head and 0 if none did. An unchanged role is skipped unless forced.
int ZorPlayer::SetEquipment(int role, int force) {
  Verify();
  if (role == equipmentRole && !force) return 2;
  const uint8_t* data = info->playerData;
  const int side = info->firstTeam ? 0 : 1;  // the team of the player: 0 for the first team
  if (role == kRoleCatcher) {
    // The glove colour is the upper half of the byte: 0x23 gives colour 2. Without player data it
    // is 0.
    int glove = data ? data[PlayerDataBytes::kGlove] >> 4 : 0;
    // Three catcher's gloves exist: any other colour is the first. Colours from 4 up are
    // the fielders' red ones, which a catcher's record should never carry.
    if (glove >= 4) plat::DebugPrint("Catcher can't have a RED GLOVE assigned!\n");
    if (glove >= 3) glove = 0;
    for (int l = 0; l < kLevels && Built(); ++l) {
      ClumpInstance* left = g_set.catcherMittInstances[l][0][side];
      ClumpInstance* right = g_set.catcherMittInstances[l][1][side];
      if (Attachment* a = models[l]->GetAttachment(4)) a->SetInstance(left);
      if (Attachment* a = models[l]->GetAttachment(2)) a->SetInstance(right);
      for (ClumpInstance* i : {left, right})
        if (i) i->SetTextureByName("GloveCtch00", g_set.catcherGloves[glove], -1);
    }
  } else if (role == kRoleFielder || role == kRolePitcher) {
    int glove = data ? data[PlayerDataBytes::kGlove] >> 4 : 0;
    // Three fielder's gloves exist: any other colour is the first.
    if (glove >= 3) glove = 0;
    for (int l = 0; l < kLevels && Built(); ++l) {
      for (int slot : {4, 2}) {
        // Puts the player's own mitts back, since a spell as catcher leaves the shared catcher's
        // mitts in these slots. The roles that show slots 1 and 3 do not need this.
        if (Attachment* a = models[l]->GetAttachment(slot)) a->SetInstance(hands[l][slot]);
        if (hands[l][slot]) hands[l][slot]->SetTextureByName("Glove00", g_set.gloves[glove], -1);
      }
    }
  }
  equipmentRole = role;
  info->role = int8_t(role);
  // The upper half of the byte is the arm guard and the lower half the leg guard. Without player
  // data both count as worn.
  armGuard = !data || (data[PlayerDataBytes::kGuards] >> 4) != 0;
  legGuard = !data || (data[PlayerDataBytes::kGuards] & 0xF) != 0;
  const int battingGloves = !data || data[PlayerDataBytes::kBattingGloves] != 0;
  uint16_t shown = 0;
  uint8_t handsShown = 0;
  // Stays at -1 for a role the switch does not know, and the visible parts are then left as they
  // were.
  int gear = -1;
  const bool throwsLeft = info->throwsLeft != 0, batsLeft = info->batsLeft != 0;
  switch (role) {
    case kRoleFielder:
    case kRolePitcher:
      gear = info->fieldingHelmet ? 3 : 0;
      shown = role == kRoleFielder ? (1 << 7 | 1 << 8) : 0;
      // The glove goes on the hand that does not throw: a left-hander shows the right mitt and the
      // bare left hand, slots 2 and 3, and a right-hander slots 1 and 4.
      handsShown = throwsLeft ? (1 << 2 | 1 << 3) : (1 << 1 | 1 << 4);
      break;
    case kRoleCatcher:
      gear = 0;
      shown = 1 << 3 | 1 << 4 | 1 << 9;
      handsShown = 1 << 1 | 1 << 4;
      break;
    case kRoleBatter:
      gear = batsLeft ? 1 : 2;
      if (armGuard) shown |= uint16_t(1 << (batsLeft ? 1 : 2));
      if (legGuard) shown |= uint16_t(1 << (batsLeft ? 5 : 6));
      if (battingGloves) shown |= 1 << 7 | 1 << 8;
      handsShown = 1 << 1 | 1 << 3;
      break;
    case kRoleRunner:
      gear = batsLeft ? 1 : 2;
      shown = 1 << 7 | 1 << 8;
      handsShown = 1 << 1 | 1 << 3;
      break;
    case 5:  // coach
      gear = 0;
      shown = 1 << 7 | 1 << 8;
      handsShown = 1 << 1 | 1 << 3;
      break;
    default: break;
  }
  if (gear >= 0 && Built()) {
    SetHeadgear(gear);
    for (AttachedModel* m : models) {
      for (int a = 1; a <= 9; ++a) m->SetAtomicVisible(a, shown >> a & 1);
      for (int s = 1; s <= 4; ++s) m->SetAttachmentEnabled(s, handsShown >> s & 1);
    }
  }
  ApplyHandTextures();
  if (!Built()) return 2;
  ClumpInstance* own[kLevels] = {head && head->GetBase() ? head->GetBase()->instance : nullptr, head1, head2};
  if (role != kRoleCatcher) {
    // Slot 0 may still hold the masked head given to a catcher, so his own head is put back at
    // each level.
    if (force || info->position == 1)
      for (int l = 0; l < kLevels; ++l)
        if (Attachment* a = models[l]->GetAttachment(0)) a->SetInstance(own[l]);
    return 2;
  }
  // The catcher wears the masked head of his side's set.
  const uint8_t maskShown = info->maskStyle ? (1 << 0 | 1 << 2) : (1 << 0 | 1 << 1 | 1 << 5);
  int result = 0;
  for (int l = 0; l < kLevels; ++l) {
    // The masked heads belong to the team side and not to the player, so their mask textures, face
    // and visible parts are set again for whoever wears them now. A level without one keeps the
    // head it has.
    ClumpInstance* masked = ZorUmpire::CatcherHead(l, side);
    if (!masked) continue;
    if (Attachment* a = models[l]->GetAttachment(0)) a->SetInstance(masked);
    if (team) {
      static constexpr ZorTeam::Slot kMasks[4] = {ZorTeam::kUmpMask, ZorTeam::kCatcherMask2, ZorTeam::kStrap,
                                                  ZorTeam::kCage};
      for (ZorTeam::Slot m : kMasks) masked->SetTextureByName(ZorTeam::kSlotNames[m], team->textures[m], -1);
    }
    masked->SetTextureByName("UmpFace00", face, -1);
    for (int a = 0; a < 6; ++a) masked->SetAtomicVisible(a, maskShown >> a & 1);
    result = 1;
  }
  return result;
}

void ZorPlayer::SetSkin(int tone) {
  Verify();
  // Five skin textures exist: any other tone is the first.
  if (tone < 0 || tone > 4) tone = 0;
  // Stored before the calls below, because ApplyHandTextures reads the tone back from the record.
  info->skinTone = uint8_t(tone);
  if (Built())
    for (AttachedModel* m : models) m->SetTextureByName("skin00", g_set.skins[tone]);
  if (info->created && Built()) ZorFaceLoad(*info, face);
  ApplyHandTextures();
}

// Changes the picture on the player's own two mitts without touching his record, so the next
// SetEquipment as fielder or pitcher that is not skipped returns them to the recorded colour. An
// index outside 0 to 2 becomes 0.
void ZorPlayer::GloveSet(int index) {
  Verify();
  if (index < 0 || index >= 3) index = 0;
  for (int l = 0; l < kLevels; ++l)
    for (int slot : {4, 2})
      if (hands[l][slot]) hands[l][slot]->SetTextureByName("Glove00", g_set.gloves[index], -1);
}

// Depends on the role, team, skin tone and player data, so SetEquipment and SetSkin call it after
// storing their part. A batter whose record has batting gloves gets his team's glove and wristband
// pictures; everyone else gets the bare hand of his skin tone.
void ZorPlayer::ApplyHandTextures() {
  Verify();
  if (!Built()) return;
  const int tone = info->skinTone <= 4 ? info->skinTone : 0;
  const uint8_t* data = info->playerData;
  for (AttachedModel* m : models) {
    if (info->role == kRoleBatter && team && data && data[PlayerDataBytes::kBattingGloves]) {
      m->SetTextureByName("WrstBndFld", team->textures[ZorTeam::kWristBandBat]);
      m->SetTextureByName("Hand00", team->textures[ZorTeam::kBatGlove]);
      continue;
    }
    if (team) m->SetTextureByName("WrstBndFld", team->textures[ZorTeam::kWristBandField]);
    m->SetTextureByName("Hand00", g_set.hands[tone]);
  }
}
