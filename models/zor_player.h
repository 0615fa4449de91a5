// The drawn body of one person on the field: each of the twenty line-up players and the
// two base coaches. Three levels of detail of a skinned body with hands and gloves on the
// wrists, a morphing head near the camera and two plainer heads further off, his own face
// picture and his club's uniform. Every player shares the bodies, hands, gloves, far head,
// common textures and one skeleton (the shared model set, loaded once per match); a player
// keeps his own pose and copies it into the shared skeleton just before his models are
// placed or drawn. The animated character (Kinematics) belongs to whoever moves the body
// (player motion, the base coaches' bodies); the model reads its pose.
#pragma once
#include <cstdint>
#include <string>

#include "core/vector_math.h"
#include "models/dmorph_object.h"
#include "models/ground_effects.h"
#include "models/zor_player_info.h"
#include "scene/model_layer.h"

class Camera;
class Kinematics;
class MainCamera;
class Object;
class ShadowCamera;
class ZorTeam;
struct Texture;

// Casts a character's shadow model (its skeleton already posed) through the shadow camera
// and lays the shadow on the ground with that alpha, when the main camera sees the model.
// The stadium's environment map on the matching materials ("" or null: every material) of
// an atomic of a head (-1: every atomic): effect 2 with the stadium's texture and frame, the
// coefficient, frame-buffer alpha off, effects on. Nothing without a stadium map.
void HeadShine(ClumpInstance* head, const char* material, int atomic, float coefficient);

void CharacterShadowCast(Camera* camera, ShadowCamera* shadow, Object* caster, int level, float alpha, void* world);

class ZorPlayer {
 public:
  static constexpr int32_t kCheck0 = 13558, kCheck1 = 85531;
  static constexpr int kLevels = 3, kHandSlots = 5, kTracked = 8;
  // Frame flags: posed this frame, animation stepped this frame.
  static constexpr uint32_t kPosed = 1, kStepped = 2;

  ZorPlayer();
  ~ZorPlayer();
  ZorPlayer(const ZorPlayer&) = delete;
  ZorPlayer& operator=(const ZorPlayer&) = delete;

  // ---- the shared model set ----
  static void GameLoadPlayerTextures();
  static void LoadModels();
  // The clump of the shared hand row (slot 0 empty, 1 right hand, 2 right mitt, 3 left
  // hand, 4 left mitt); null for a level of 3 or more.
  static RpClumpObj* GetHandClump(int level, int slot);
  // True once the bodies are loaded and their skeleton found.
  static bool ModelsLoaded();
  // When the models are not loaded: the body that is missing or unreadable (body 0 when it
  // was read but holds no skeleton) and why, for the program to name as it stops. Empty when
  // they are loaded.
  static std::string ModelsRefused();
  // The body of a level of detail 0-2 (null before it is loaded): body 0 is the model every
  // player's and coach's character is made from.
  static RpClumpObj* BodyClump(int level);
  // Takes a body clump for a level (freeing the one it replaces); body 0's hierarchy is
  // the shared skeleton.
  static void BodySet(int level, RpClumpObj* clump);
  // The bat colour's texture of the shared dictionary ("Bat00" to "Bat03"; null outside
  // 0-3 or before the dictionary is loaded).
  static Texture* BatTexture(int colour);
  // Frees the shared set (the engine is going down).
  static void SharedRelease();
  // The distance that sets the levels of detail.
  static float lodDistance;
  static int texFlush;  // "player texFlush": the texture cache is unpinned before each player
  static int visTest;        // "player vis test"

  // ---- one player ----
  // Builds the models, attachments and heads over the shared set; false when the set is
  // not loaded (nothing is built, and the player stays a record without models).
  bool Build();
  bool Built() const { return models[0] != nullptr; }
  // Frees the player's models (the engine is going down); Build may run again.
  void Release();
  // The profile from the player's data, the line-up slot as position (unless -1); a
  // created player's scale computed.
  void Init(const uint8_t* playerData, ZorTeam* team, int created, int slot);
  // Takes a copy of the template's facts and dresses the player in the club's uniform.
  void ApplyInfo(const ZorPlayerInfo& templ, ZorTeam* team);
  // ComputeScale, then ApplyScaleToKinematics.
  void RefreshScale();
  // The body and height scales from the player's scale file; a created player, or one
  // whose file is missing, takes 0.96 and then the scales of his height and weight (a
  // coach has none and keeps 0.96).
  void LoadBodyScale();
  // The scales from height and weight (the hidden modes' giants and dwarves included);
  // a player without data keeps his.
  void ComputeScale();
  // The character's skeleton: horizontal scale = the height scale, vertical scale = (height
  // in inches - 12 x head height x model 0's body scale) / 67. Nothing without player data
  // or character.
  void ApplyScaleToKinematics();
  static void SkeletonScaleSet(Kinematics* k, float horizontal, float heightInches, float headScale, float headHeight);
  void UpdateKinematics();
  void UpdatePose(int flag, float dt);
  void Render(Camera* camera);
  void RenderAtLOD(Camera* camera, int level);
  // The shadow of the level drawn last: its shadow model cast through the shadow camera and
  // laid below the player, with the player's alpha (the shadow pass, before the players).
  void RenderShadow(Camera* camera, ShadowCamera* shadow, void* world);
  // Camera suspensions of the shadow pass, shared with the umpires and the player manager:
  // the main camera's drawing ends at the first and begins again after the last.
  static int shadowSuspensions;
  // The models' scale (the head's size on the body).
  void SetBodyScale(float scale);
  // The environment-map coefficient of atomics 1-3 of the morphing and level-1 heads.
  void SetHeadSpecular(float coefficient);
  // The tuning page "Player " of the ground effects.
  static void AddTuning();
  // The attachments of the level drawn last, when its body was drawn this frame (the
  // separate attachment pass).
  void RenderAttachments(Camera* camera);
  // 2 for every role but the catcher's (whose return is the head swap's).
  int SetEquipment(int role, int force);
  void SetSkin(int tone);
  // The fielder's glove colour (0-2, any other is the first) on both hands of every level.
  void GloveSet(int index);
  void SetHeadgear(int state);
  void ApplyHandTextures();
  AttachedModel* GetModel(int index) const { return index >= 0 && index < kLevels ? models[index] : nullptr; }
  void SetMatrix(const Matrix* matrix, int index);
  void SetAlpha(int a);
  void SetForcedLOD(int level);
  int ChooseLOD(Camera* camera);
  void BindBones();
  // Dust, clumps, wear and stains of this frame (the draw pass, after the players are drawn).
  void UpdateGroundEffects(float dt);
  // The root's position (the translation of bone 0 of the pose), for the draw order.
  const float* RootPosition() const { return rootPosition; }
  // The draw-order record's function.
  static void RenderDelegate(void* player, Camera* camera);
  // The message and halt of a wrong object.
  static void VerifyError();

  int32_t check0;
  Kinematics* kin = nullptr;
  AttachedModel* models[kLevels] = {};
  ZorTeam* team = nullptr;
  ZorPlayerInfo* info;
  int active = 1;
  int alpha = 255;
  int equipmentRole = -1;
  HeadObject* head = nullptr;
  ClumpInstance* head1 = nullptr;
  ClumpInstance* head2 = nullptr;
  RpClumpObj* head1Clump = nullptr;
  RpClumpObj* head0Clump = nullptr;
  ClumpInstance* hands[kLevels][kHandSlots] = {};
  Texture* face = nullptr;
  int16_t level = 0;
  int16_t forcedLevel = -1;
  uint32_t frameFlags = 0;
  float blinkTimer = 5.0f;
  float expressionTimer = 10.0f;
  float heightScale = -1.0f;
  float bodyScale = 1.0f;
  float headHeight = 1.0f;
  int armGuard = 1, legGuard = 1;
  int headgear = -1;  // the headgear state last set (0-3; -1 none yet)
  // Bone positions of the pose copy: head, root, and the eight tracked points of the
  // ground effects (left elbow, wrist, knee, foot; right elbow, wrist, knee, foot) with
  // their last places.
  const Vector3* headPos = nullptr;
  const Vector3* rootPos = nullptr;
  GroundTrack track;
  int32_t boneCount = 0;
  Matrix* pose = nullptr;  // the bone matrix copy (boneCount)
  float rootPosition[3] = {0, 0, 0};
  int32_t check1;

 private:
  void Verify() const;
  void LoadHeadModels();
  void CopyPoseToShared() const;
  const Matrix* OwnMatrices() const;
  ZorPlayerInfo ownInfo;
};

// The models' own random source (blinks, expressions, chewing): never the match's.
float ZorRandom();
