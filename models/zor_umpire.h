// The drawn body of one of the four umpires: three levels of detail of the umpire body,
// each with its own umpire head (the mask parts) and the bare hands of the players' hand
// row. The umpire heads, in two more sets of instances, are the masked heads the catchers
// wear. The animated character belongs to the umpire crew's body; the model takes its
// pose. The umpire crew also keeps the animation record's two factors and state word here.
#pragma once

#include <cstdint>

#include "scene/model_layer.h"

class Camera;
class Kinematics;
class ShadowCamera;
struct RpClumpObj;
struct Texture;

class ZorUmpire {
 public:
  static constexpr int kLevels = 3;
  static constexpr uint32_t kPosed = 1, kStepped = 2;

  ZorUmpire() = default;
  ZorUmpire(const ZorUmpire&) = delete;
  ZorUmpire& operator=(const ZorUmpire&) = delete;

  // ---- the shared umpire set ----
  static void GameLoadUmpireTextures();
  static void LoadModels();
  static bool ModelsLoaded();
  // The umpire body of a level of detail 0-2 (null before it is loaded): body 0 is the
  // model the umpires' characters are made from.
  static RpClumpObj* BodyClump(int level);
  // Takes an umpire body clump for a level (freeing the one it replaces); body 0's
  // hierarchy is the umpires' shared skeleton.
  static void BodySet(int level, RpClumpObj* clump);
  static void SharedRelease();
  // The masked head of a catcher: level 0-2, side 0 (team 0's catcher) or 1; null outside
  // or when the heads are not loaded.
  static ClumpInstance* CatcherHead(int level, int side);
  static Texture* MaskTexture(int index);  // 0 "UmpMask", 1 "cmask2", 2 "strap", 3 "cage"
  static float catcherSpecular;  // "Catcher Specular Coef"
  static int drawUmpires;        // "Draw Umpires"
  static void AddTuning();

  // ---- one umpire ----
  // Builds the three models over the shared set; false (nothing built) without it.
  bool Build();
  bool Built() const { return models[0] != nullptr; }
  void Release();
  void UpdateKinematics();
  void UpdatePose();
  static void RenderDelegate(void* umpire, Camera* camera);
  void Render(Camera* camera) { RenderAt(camera, -1); }
  void RenderAt(Camera* camera, int level);
  // The shadow of the level drawn last (shadow alpha 1).
  void RenderShadow(Camera* camera, ShadowCamera* shadow, void* world);
  int ChooseLOD(Camera* camera);
  void SetAlpha(int a);
  int SetMaskStyle(int style);
  // The umpire crew's drawing mode: 1 a base umpire (mask style 1, no cage), 0 the plate
  // umpire behind his cage mask (mask style 0, the cage shining where the stadium has its
  // map). Other modes change nothing.
  void DrawModeSet(int mode);
  void SetMatrix(const Matrix* matrix, int index);
  const Matrix* GetBoneMatrices() const { return pose; }
  const float* RootPosition() const { return rootPosition; }

  int active = 0;             // 1 shown
  Kinematics* kin = nullptr;  // the umpire's character (null until it is animated)
  float animFactors[2] = {1.0f, 1.0f};
  // The animation record's state word: the crew's rules clear it when they set the factors and
  // when they prepare the models; no drawing step reads it, it only keeps the record whole.
  int animState = 0;

  AttachedModel* models[kLevels] = {};
  ClumpInstance* heads[kLevels] = {};
  ClumpInstance* hands[kLevels][2] = {};
  int32_t level = 0;
  uint32_t frameFlags = 0;
  int32_t boneCount = 0;
  Matrix* pose = nullptr;
  float rootPosition[3] = {0, 0, 0};

 private:
  const Matrix* OwnMatrices() const;
};
