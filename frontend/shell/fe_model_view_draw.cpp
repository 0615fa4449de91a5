// The front end's player models in the picture: loading the character data, placing each
// slot's player in front of the stadium camera, animating and drawing him with the bat.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/file.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/vector_math.h"
#include "frontend/shell/fe_model_view.h"
#include "models/anim_channel.h"
#include "models/anim_man.h"
#include "models/anim_skel.h"
#include "models/dmorph_object.h"
#include "models/kinematics.h"
#include "models/zor_player.h"
#include "models/zor_player_files.h"
#include "models/zor_team.h"
#include "models/zor_umpire.h"
#include "scene/bat_object.h"
#include "scene/camera.h"
#include "scene/model_layer.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/rwcore.h"

namespace {

// The character code's database the front end plays from: its only one.
constexpr int kDatabase = 0;

CustomHeadFile s_heads[2][5];
CustomHeadFile s_faces[5][3];
const CustomHeadFile kNone{};

// The character code reads a player's looks from his record's byte 4 on (after the
// record's own first word), as the match program hands them over.
const uint8_t* CharacterData(const PlayerRecord* record) { return record != nullptr ? record->b + 4 : nullptr; }

int32_t Word(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A head vertex file whole: its magic (99), its atomic count and each atomic's vertices,
// 32 bytes a vertex, ending where the file does.
bool HeadFileWhole(const uint8_t* b, uint32_t size) {
  if (size < 8 || Word(b) != 99 || Word(b + 4) < 1 || Word(b + 4) > 64) return false;
  uint64_t at = 8;
  for (int32_t i = 0; i < Word(b + 4); ++i) {
    if (at + 4 > size) return false;
    const int32_t n = Word(b + at);
    if (n < 0 || n > 65536) return false;
    at += 4 + uint64_t(n) * 32;
  }
  return at == size;
}

// A face picture whole: 128 by 128 after its width, height and row stride, a palette of
// 256 colours, then the rows.
bool FaceFileWhole(const uint8_t* b, uint32_t size) {
  return size >= 12 && Word(b) == 128 && Word(b + 4) == 128 && Word(b + 8) >= 128 && Word(b + 8) <= 1024 &&
         size == 12u + 1024u + uint32_t(Word(b + 8)) * 128u;
}

// Reads a created players' file whole, when it is one (`whole`). One that is missing, cut
// short or not of its kind is named once here: the created players it serves go without it
// (their heads keep the base model's shape, their faces the error face).
void ReadWhole(const char* path, const char* mode, CustomHeadFile* out, bool (*whole)(const uint8_t*, uint32_t)) {
  File* f = File::Open(path, mode);
  const int size = f != nullptr ? f->Size() : 0;
  uint8_t* bytes = size > 0 ? new uint8_t[size_t(size)] : nullptr;
  const bool read = bytes != nullptr && File::Read(bytes, 1, size, f) == size;
  if (f != nullptr) File::Close(f);
  if (read && whole(bytes, uint32_t(size))) {
    out->bytes = bytes;
    out->size = uint32_t(size);
    return;
  }
  delete[] bytes;
  std::printf("The disc's %s is %s: the created players go without it.\n", path,
              f == nullptr ? "missing" : "cut short or not whole");
}

// The character code's created players' files, from the tables.
const void* CustomFileBytes(const char* path, int* size) {
  int head = 0, tone = 0;
  char part = 0;
  const CustomHeadFile* file = nullptr;
  if (std::sscanf(path, "data/heads/Custom/Head%02d_s%d.bin", &head, &tone) == 2) {
    file = &CustomHead(head, tone);
  } else if (std::sscanf(path, "data/heads/Custom/face_s%d_%c.raw", &tone, &part) == 2) {
    file = &CustomFace(tone, part == 'n' ? 0 : part == 'm' ? 1 : part == 'g' ? 2 : -1);
  }
  if (file == nullptr || file->bytes == nullptr) return nullptr;
  *size = int(file->size);
  return file->bytes;
}

}  // namespace

void CustomHeadsLoad() {
  char path[64];
  for (int head = 0; head < 2; ++head)
    for (int tone = 0; tone < 5; ++tone) {
      if (s_heads[head][tone].bytes != nullptr) continue;
      std::snprintf(path, sizeof path, "data/heads/Custom/Head%02d_s%d.bin", head + 1, tone);
      ReadWhole(path, "r", &s_heads[head][tone], HeadFileWhole);
    }
  static const char* const kParts[3] = {"n", "m", "g"};
  for (int tone = 0; tone < 5; ++tone)
    for (int part = 0; part < 3; ++part) {
      if (s_faces[tone][part].bytes != nullptr) continue;
      std::snprintf(path, sizeof path, "data/heads/Custom/face_s%d_%s.raw", tone, kParts[part]);
      ReadWhole(path, "rb", &s_faces[tone][part], FaceFileWhole);
    }
  g_zorCustomFileBytes = CustomFileBytes;
}

const CustomHeadFile& CustomHead(int head, int tone) {
  return head >= 1 && head <= 2 && tone >= 0 && tone < 5 ? s_heads[head - 1][tone] : kNone;
}

const CustomHeadFile& CustomFace(int tone, int part) {
  return tone >= 0 && tone < 5 && part >= 0 && part < 3 ? s_faces[tone][part] : kNone;
}

FeModelView::FeModelView() = default;
// The view lives as long as the program; its engine objects go with the engine.
FeModelView::~FeModelView() = default;

void FeModelView::Init() {
  if (RwEngineStateGet() != RwEngineStateRunning) return;
  // Without its animation set the view has nothing to play: the players stay unbuilt.
  if (!File::Exists(kAnimations)) {
    std::printf("FeModelView::Init: no %s\n", kAnimations);
    return;
  }
  Kinematics::StaticInit();
  AnimMan::LoadBin(kAnimations, kDatabase);
  uniforms_ = new ZorTeam;
  uniforms_->GameInit("data/uniforms", "custom", 1, 0);
  ZorPlayer::GameLoadPlayerTextures();
  ZorPlayer::LoadModels();
  HeadVertexPoolBuild("data/heads/_BaseFacials/BaseFacials.dff");
  ZorUmpire::GameLoadUmpireTextures();
  ZorUmpire::LoadModels();
  if (!ZorPlayer::ModelsLoaded()) return;
  const PlayerRecord* record = LowMem_Player(kFirstCreated);
  for (int i = 0; i < kSlots; ++i) {
    auto* kin = new Kinematics;
    if (!Kinematics::Init(kin, ZorPlayer::BodyClump(0), -1, -1, 1.0f)) {
      std::printf("FeModelView::Init: no character for slot %d\n", i);
      return;
    }
    auto* player = new ZorPlayer;
    player->kin = kin;
    if (!player->Build()) return;
    player->Init(CharacterData(record), uniforms_, 1, -1);
    player->active = 0;  // not drawn until a screen sets the slot up
    kins_[i] = kin;
    players_[i] = player;
  }
  bat_ = new BatObject(0);
  if (RpClumpObj* clump = ClumpLoad("data/objects/bat.dff", "data/objects/bat.tex/")) bat_->AttachClump(clump, nullptr);
  bat_->SetAtomicVisible(0, 0);
}

void FeModelView::SkinSet(int slot, int tone) {
  if (ZorPlayer* p = players_[slot]) p->SetSkin(tone);
}

void FeModelView::PantsSet(int slot, int high) {
  ZorPlayer* p = players_[slot];
  if (p == nullptr || uniforms_ == nullptr) return;
  Texture* pants = uniforms_->textures[high ? ZorTeam::kPantsHigh : ZorTeam::kPants];
  for (int l = 0; l < ZorPlayer::kLevels; ++l)
    if (AttachedModel* m = p->GetModel(l)) m->SetTextureByName("pants", pants);
}

void FeModelView::GloveSet(int slot, int index) {
  if (ZorPlayer* p = players_[slot]) p->GloveSet(index);
}

void FeModelView::BatTextureSet(int kind) {
  if (bat_ != nullptr) bat_->SetTextureByName("bat00", ZorPlayer::BatTexture(kind));
}

void FeModelView::Play(int slot) {
  Slot& s = slots[slot];
  Kinematics* k = kins_[slot];
  if (k == nullptr || s.animId < 0 || s.animId >= AnimMan::g_NumAnims[kDatabase]) return;
  AnimSkel::LoadAnimTags(&k->skel, s.animId, kDatabase);
  AnimMan::PlayAnim(&k->skel, s.animId, kDatabase, -1.0f);
  k->skel.stateFlags |= SKEL_NO_LOOP;
}

// The slot's position is in the camera's own frame: the player keeps his place on the
// screen, and faces the viewer the same way, while the park turns behind him.
void FeModelView::Place(int slot, Camera* camera) {
  const Slot& s = slots[slot];
  Frame* f = camera != nullptr ? camera->GetFrame() : nullptr;
  if (f == nullptr) return;
  const Matrix4 m = Matrix4FromEngine(f->modelling);
  const Vec3 local{s.position[0], s.position[1], s.position[2]};
  Vec3 world{};
  Vec3TransformPoint(&world, &local, &m);
  world_[slot][0] = world.x, world_[slot][1] = world.y, world_[slot][2] = world.z;
  Kinematics* k = kins_[slot];
  if (k == nullptr) return;
  const float cameraHeading = std::atan2(-f->modelling.at.x, -f->modelling.at.z);
  const Vec4 p{world.x, world.y, world.z, 1.0f};
  // He stands where the camera puts him, not on the field's ground far below.
  k->skel.stateFlags &= ~SKEL_GROUND;
  AnimSkel::SetPosition(&k->skel, &p);
  AnimSkel::SetHeading(&k->skel, cameraHeading + s.heading, 1.0f);
  AnimSkel::UpdateTransform(&k->skel, 0.0f);
}

void FeModelView::Update(Camera* camera, float frameTime) {
  // Which sequences have run out of their clip: a clip played once holds its last pose.
  bool ended[kSlots] = {};
  int before[kSlots];
  for (int i = 0; i < kSlots; ++i) {
    before[i] = slots[i].animId;
    const Kinematics* k = kins_[i];
    if (k == nullptr || !slots[i].animating) continue;
    // A clip played once holds its last pose when it has run out; one that loops starts
    // again.
    const float duration = AnimSkel::GetAnimDuration(&k->skel), time = AnimSkel::GetAnimTime(&k->skel);
    const uint32_t held = SKEL_HOLD | SKEL_NO_LOOP;
    ended[i] = duration > 0 && ((k->skel.stateFlags & held) == held || time < clipTime_[i]);
    clipTime_[i] = time;
  }
  // The moves, turns and sequences; a new clip starts where the sequence changed it.
  Update(frameTime, ended);
  for (int i = 0; i < kSlots; ++i) {
    if (!slots[i].active || players_[i] == nullptr) continue;
    if (slots[i].animating && (ended[i] || slots[i].animId != before[i] || !playing_[i])) {
      Play(i);
      playing_[i] = true;
      clipTime_[i] = 0;
    }
    if (!slots[i].animating) playing_[i] = false;
    Place(i, camera);
  }
  // The characters step and the players take their poses; the bat follows the hand.
  for (int i = 0; i < kSlots; ++i) {
    ZorPlayer* p = players_[i];
    if (p == nullptr) continue;
    p->active = slots[i].active;
    if (!slots[i].active) continue;
    p->UpdateKinematics();
    p->UpdatePose(1, frameTime);
    if (bat_ != nullptr && slots[i].batShown) {
      bat_->HoldMatrixSet(Kinematics::GetBoneMatrix(kins_[i], slots[i].batBone));
      bat_->SetParentMatrix(&batGrip_[i]);
      bat_->PlaceAtBone();
    }
  }
  if (bat_ != nullptr) bat_->Update(frameTime);
}

void FeModelView::PlayerSet(int slot, const PlayerRecord* record, int created) {
  ZorPlayer* p = players_[slot];
  if (p == nullptr || record == nullptr) return;
  p->Init(CharacterData(record), uniforms_, created, -1);
}

bool FeModelView::AnyShown() const {
  for (int i = 0; i < kSlots; ++i)
    if (slots[i].active && players_[i] != nullptr) return true;
  return false;
}

void FeModelView::Render(Camera* camera) {
  for (int i = 0; i < kSlots; ++i) {
    if (!slots[i].active || players_[i] == nullptr) continue;
    players_[i]->Render(camera);
    if (bat_ != nullptr && slots[i].batShown && camera != nullptr) bat_->Render(camera->GetEngineCamera());
  }
}
