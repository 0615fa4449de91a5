/*
 * Loads one set of umpire models, masks and skeleton that every umpire shares, and builds, poses
 * and draws each umpire from it. The textures must be loaded before the models, and the bodies
 * must be in place before Build succeeds. Each frame runs UpdateKinematics, then UpdatePose, then
 * RenderAt. An umpire keeps its own copy of the bone matrices, because all of them draw through
 * the one shared skeleton and must write their pose into it just before drawing. The same head
 * models also supply the catcher heads handed out by CatcherHead.
 */
#include "models/zor_umpire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/asset_loading.h"
#include "core/debug_menu.h"
#include "core/engine_memory.h"
#include "models/anim_channel.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "models/zor_player.h"
#include "scene/camera.h"
#include "scene/world.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpclump.h"
#include "platform/debug_log.h"

namespace {

constexpr const char* kMaskNames[4] = {"UmpMask", "cmask2", "strap", "cage"};

// Shared by all umpires and emptied by SharedRelease. The skeleton is found inside the level 0
// body, so it has no release of its own.
struct UmpireSet {
  TextureDictionary* dictionary = nullptr;
  Texture* masks[4] = {};
  RpClumpObj* bodies[ZorUmpire::kLevels] = {};
  RpClumpObj* heads[ZorUmpire::kLevels] = {};
  ClumpInstance* catcherHeads[ZorUmpire::kLevels][2] = {};
  RpHAnimHierarchyObj* skeleton = nullptr;
  RpClumpObj* shadow = nullptr;
};
UmpireSet g_umps;

// A mask whose texture was not found is skipped, so the head keeps whatever its model came with.
void PutMasks(RpClumpObj* head) {
  for (int i = 0; i < 4; ++i)
    if (g_umps.masks[i]) ClumpSetTextureByName(head, kMaskNames[i], g_umps.masks[i], 1, 0);
}

}  // namespace

float ZorUmpire::catcherSpecular = 0.3f;
int ZorUmpire::drawUmpires = 1;

namespace {
// A change of "Catcher Specular Coef": the catcher heads' shine and every player's
// morphing head take the new coefficient.
void SpecularChanged(void*) {
  // Without a stadium environment map there is no shine to adjust, and the players' heads are left
  // alone too.
  if (!World::EnvMapTexture()) return;
  for (auto& row : g_umps.catcherHeads)
    for (ClumpInstance* h : row) {
      if (!h) continue;
      h->SetEnvMapCoefficient("cage", 1, ZorUmpire::catcherSpecular);
      h->SetEnvMapCoefficient("UmpUni", 3, ZorUmpire::catcherSpecular);
      h->SetEnvMapCoefficient("cage", 5, ZorUmpire::catcherSpecular);
    }
  PlayerManager::SetHeadSpecular(ZorUmpire::catcherSpecular);
}
}  // namespace

void ZorUmpire::AddTuning() {
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Umpire");
  if (!page) return;
  DebugMenu_AddFloat(page, "Catcher Specular Coef", &catcherSpecular, SpecularChanged, nullptr, 0.01f);
  // The specular texture is the stadium's: there is nothing to reload.
  DebugMenu_AddAction(page, "Reload Specular texture", [](void*) {}, nullptr);
}

// Must run before LoadModels, the only place where the masks are put on the heads. If the
// dictionary fails to load, the mask pointers stay null and PutMasks passes over them.
void ZorUmpire::GameLoadUmpireTextures() {
  const char* path = "data/models/ump01.tex/texdict.tex";
  g_umps.dictionary = TexDictionaryLoad(path);
  if (!g_umps.dictionary) {
    AssetRefused("ZorUmpire::GameLoadUmpireTextures", path, TexDictionaryRefusal(path),
                 "the umpires go without their masks' pictures");
    return;
  }
  for (int i = 0; i < 4; ++i) g_umps.masks[i] = RwTextureDictionaryLookup(g_umps.dictionary, kMaskNames[i]);
}

void ZorUmpire::LoadModels() {
  RwTextureDictionaryCurrentSet(nullptr);
  // File numbers start at 1 and table indices at 0: ump01.dff becomes level 0.
  for (int l = 1; l <= kLevels; ++l) {
    char path[64];
    std::snprintf(path, sizeof path, "data/models/ump%02d.dff", l);
    BodySet(l - 1, ClumpLoad(path, nullptr));
    std::snprintf(path, sizeof path, "data/models/umphead%02d.dff", l);
    RpClumpObj* head = ClumpLoad(path, nullptr);
    g_umps.heads[l - 1] = head;
    for (RpClumpObj* c : {g_umps.bodies[l - 1], head})
      if (c) ClumpSetAtomicFlags(c, 0x40);
    // A missing head costs only that level's catcher heads; ModelsLoaded asks for the bodies and
    // the skeleton, not for heads.
    if (!head) continue;
    PutMasks(head);
    for (ClumpInstance*& i : g_umps.catcherHeads[l - 1]) {
      i = new ClumpInstance;
      if (!i->Create(head, 0)) {
        // The slot goes back to null so that CatcherHead and SpecularChanged see no instance
        // rather than a half-made one.
        delete i, i = nullptr;
        continue;
      }
      // The catcher's cage and mask shine with the stadium's map.
      HeadShine(i, "cage", 1, catcherSpecular);
      HeadShine(i, "cmask2", 2, catcherSpecular);
      HeadShine(i, "cage", 5, catcherSpecular);
    }
  }
  g_umps.shadow = ClumpLoad("data/models/shadow.dff", nullptr);
}

bool ZorUmpire::ModelsLoaded() {
  for (RpClumpObj* c : g_umps.bodies)
    if (!c) return false;
  return g_umps.skeleton != nullptr;
}

RpClumpObj* ZorUmpire::BodyClump(int level) { return level >= 0 && level < kLevels ? g_umps.bodies[level] : nullptr; }

// Takes ownership of the clump and frees the one it replaces; passing the clump already held frees
// nothing. Only level 0 supplies the skeleton, which serves all levels.
void ZorUmpire::BodySet(int level, RpClumpObj* clump) {
  if (level < 0 || level >= kLevels) return;
  if (g_umps.bodies[level] && g_umps.bodies[level] != clump) RpClumpFree(g_umps.bodies[level]);
  g_umps.bodies[level] = clump;
  if (level != 0) return;
  g_umps.skeleton = static_cast<RpHAnimHierarchyObj*>(ClumpFindHierarchy(clump));
  // A hierarchy without a matrix array cannot hold a pose, so it counts as no skeleton and Build
  // will refuse.
  if (g_umps.skeleton && !RpHAnimHierarchyMatricesGet(g_umps.skeleton)) g_umps.skeleton = nullptr;
}

ClumpInstance* ZorUmpire::CatcherHead(int lv, int side) {
  return lv >= 0 && lv < kLevels && side >= 0 && side < 2 ? g_umps.catcherHeads[lv][side] : nullptr;
}

Texture* ZorUmpire::MaskTexture(int index) { return index >= 0 && index < 4 ? g_umps.masks[index] : nullptr; }

void ZorUmpire::SharedRelease() {
  // The instances go before the head clumps they were created from.
  for (auto& row : g_umps.catcherHeads)
    for (ClumpInstance*& i : row) delete i;
  for (RpClumpObj* c : g_umps.bodies)
    if (c) RpClumpFree(c);
  for (RpClumpObj* c : g_umps.heads)
    if (c) RpClumpFree(c);
  if (g_umps.shadow) RpClumpFree(g_umps.shadow);
  if (g_umps.dictionary) RwTextureDictionaryFree(g_umps.dictionary);
  g_umps = UmpireSet{};
}

// Does nothing when already built, and fails without side effects while a body or the skeleton is
// missing.
bool ZorUmpire::Build() {
  if (Built()) return true;
  if (!ModelsLoaded()) return false;
  boneCount = g_umps.skeleton->numNodes;
  pose = new Matrix[size_t(boneCount)];
  // Starting from the skeleton's present matrices gives every bone a defined value, even those an
  // animation with fewer nodes never writes.
  std::memcpy(pose, RpHAnimHierarchyMatricesGet(g_umps.skeleton), sizeof(Matrix) * size_t(boneCount));
  for (int l = 0; l < kLevels; ++l) {
    AttachedModel* m = models[l] = new AttachedModel;
    m->CreateMain(g_umps.bodies[l]);
    if (g_umps.shadow) m->CreateSecondary(g_umps.shadow);
    m->SetHierarchy(g_umps.skeleton);
    // Three attachments: 0 is the head on node 4, 1 the right hand on node 14, 2 the left hand on
    // node 9.
    m->AllocAttachments(3);
    heads[l] = new ClumpInstance;
    if (g_umps.heads[l] && heads[l]->Create(g_umps.heads[l], 0)) m->AttachInstance(0, heads[l], 4);
    // The bare hands of the players' hand row: right on the right wrist, left on the left.
    for (int h = 0; h < 2; ++h) {
      RpClumpObj* hand = ZorPlayer::GetHandClump(l, h == 0 ? 1 : 3);
      hands[l][h] = new ClumpInstance;
      if (hand && hands[l][h]->Create(hand, 0)) m->AttachInstance(h == 0 ? 1 : 2, hands[l][h], h == 0 ? 14 : 9);
    }
  }
  SetMaskStyle(0);
  return true;
}

// The pointers are nulled as they are freed, so a second call does nothing. The shared clumps stay
// for the other umpires.
void ZorUmpire::Release() {
  for (int l = 0; l < kLevels; ++l) {
    if (!models[l]) continue;
    for (int s = 0; s < models[l]->attachmentCount; ++s) delete models[l]->attachments[s];
    EngineMemFree(models[l]->attachments);
    delete models[l]->main;
    delete models[l]->secondary;
    delete models[l];
    delete heads[l];
    for (ClumpInstance* h : hands[l]) delete h;
    models[l] = nullptr, heads[l] = nullptr, hands[l][0] = hands[l][1] = nullptr;
  }
  delete[] pose;
  pose = nullptr;
  boneCount = 0;
}

// Null unless live kinematics with channels drive this umpire; both render methods take null to
// mean there is nothing to draw.
const Matrix* ZorUmpire::OwnMatrices() const {
  if (!kin || kin->magic != Kinematics::kMagic || !kin->skel.HasChannels()) return nullptr;
  return RpHAnimHierarchyMatricesGet(kin->skel.output->hierarchy);
}

void ZorUmpire::UpdateKinematics() {
  if (kin && kin->magic == Kinematics::kMagic && !kin->inactive) Kinematics::Update(kin);
  // Set even when there are no kinematics to step: the flag records that the call was made, which
  // RenderAt checks.
  frameFlags |= kStepped;
}

void ZorUmpire::UpdatePose() {
  if (!active) return;
  if (const Matrix* own = OwnMatrices(); own && pose) {
    // The smaller count keeps the copy inside both arrays. With 20 bones here and 18 animated
    // nodes, the last two keep their earlier matrices.
    const int n = std::min(boneCount, kin->skel.output->hierarchy->numNodes);
    std::memcpy(pose, own, sizeof(Matrix) * size_t(n));
    std::memcpy(RpHAnimHierarchyMatricesGet(g_umps.skeleton), pose, sizeof(Matrix) * size_t(boneCount));
    Matrix body;
    EngineMatrixSet(&body, kin->skel.orientation);
    SetMatrix(&body, -1);
    // ChooseLOD measures the camera's distance from this root position.
    rootPosition[0] = pose[0].pos.x, rootPosition[1] = pose[0].pos.y, rootPosition[2] = pose[0].pos.z;
  }
  frameFlags |= kPosed;
}

void ZorUmpire::RenderDelegate(void* umpire, Camera* camera) { static_cast<ZorUmpire*>(umpire)->Render(camera); }

int ZorUmpire::ChooseLOD(Camera* camera) {
  Frame* f = camera ? camera->GetFrame() : nullptr;
  if (!f || ZorPlayer::lodDistance <= 0.0f) return level = 0;
  const float dx = f->modelling.pos.x - rootPosition[0], dy = f->modelling.pos.y - rootPosition[1],
              dz = f->modelling.pos.z - rootPosition[2];
  // Scaling by the view window makes a wide view count as farther away, and so pick a coarser
  // model.
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz) * camera->GetViewWindow();
  const float c = ZorPlayer::lodDistance * 0.5f, edge = c * float(level + 1);
  // Within a tenth of c around the current level's outer edge the level is kept, which stops
  // flicker. With lodDistance 20, c is 10: at level 0 the edge is 10, so a distance of 10.5 stays
  // at level 0 and 11.5 moves to level 1.
  if (d >= edge - 0.1f * c && d <= edge + 0.1f * c) return level;
  return level = d < c ? 0 : d < 2.0f * c ? 1 : 2;
}

void ZorUmpire::RenderAt(Camera* camera, int lv) {
  if (!drawUmpires || !active || !Built()) return;
  if ((frameFlags & (kPosed | kStepped)) != (kPosed | kStepped))
    for (int i = 0; i < 10; ++i) plat::DebugPrint("ZorUmpire, rendered without updating!\n");
  // Clearing the flags makes one update pair good for one render; the warning above does not stop
  // the drawing.
  frameFlags = 0;
  Matrix* shared = RpHAnimHierarchyMatricesGet(g_umps.skeleton);
  // Only the root goes in before the visibility test; the full pose is copied once the umpire is
  // known to be drawn.
  shared[0] = pose[0];
  level = lv == -1 ? ChooseLOD(camera) : std::clamp(lv, 0, kLevels - 1);
  EngineCamera* ec = camera ? camera->GetEngineCamera() : nullptr;
  // An umpire whose body nobody animates has no pose to show.
  AttachedModel* m = models[level];
  if (!ec || !OwnMatrices() || !m->main || !m->main->IsVisible(ec)) return;
  std::memcpy(shared, pose, sizeof(Matrix) * size_t(boneCount));
  camera->ApplyFog();
  m->Render(ec);
}

void ZorUmpire::RenderShadow(Camera* camera, ShadowCamera* shadow, void* world) {
  if (!drawUmpires || !active || !Built()) return;
  // Uses the level the last RenderAt settled on, so the shadow matches the body that was drawn.
  AttachedModel* m = models[level];
  if (!m || !m->secondary || !OwnMatrices()) return;
  Matrix* shared = RpHAnimHierarchyMatricesGet(g_umps.skeleton);
  std::memcpy(shared, pose, sizeof(Matrix) * size_t(boneCount));
  CharacterShadowCast(camera, shadow, m->secondary, level, 1.0f, world);
}

void ZorUmpire::SetAlpha(int a) {
  for (AttachedModel* m : models)
    if (m) m->alpha = uint8_t(a);
}

int ZorUmpire::SetMaskStyle(int style) {
  // Head atomics shown by style (bit i).
  uint8_t shown;
  // Style 1 shows atomics 0, 3 and 4, style 0 shows 0, 1 and 4; atomics 2 and 5 are hidden in
  // both. Another style changes nothing, yet still returns 1.
  if (style == 1) shown = 1 << 0 | 1 << 3 | 1 << 4;
  else if (style == 0) shown = 1 << 0 | 1 << 1 | 1 << 4;
  else return 1;
  if (style == 0)
    for (ClumpInstance* h : heads) HeadShine(h, "cage", 2, 1.0f);
  for (ClumpInstance* h : heads)
    if (h)
      for (int a = 0; a < 6; ++a) h->SetAtomicVisible(a, shown >> a & 1);
  return 1;
}

void ZorUmpire::DrawModeSet(int mode) {
  if (mode == 0 || mode == 1) SetMaskStyle(mode);
}

// An index of -1 moves every level, so a later change of detail finds its model already in place.
void ZorUmpire::SetMatrix(const Matrix* matrix, int index) {
  for (int l = 0; l < kLevels; ++l)
    if (models[l] && (index == -1 || index == l)) models[l]->SetMatrix(matrix);
}
