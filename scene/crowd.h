// The animated crowd: ten spectators (a bank; a second bank for the second stand) drawn
// every frame into a 512 x 128 texture ("CrowdTexture") that the stands wear, so the whole
// crowd stands up, cheers, claps and sits down again. The crowd-sound logic posts reactions
// (event 86: mood and intensity); the controller starts matching clips on a number of
// actors and makes some rise; between reactions every actor picks idle or cheering clips by
// weighted chance, biased by the base excitement.
#pragma once

#include <cstdint>

#include "scene/texture_kit.h"

class AnimAnimation;
class AnimInstance;
struct AnimNode;
class CrowdController;
class DebugMenu;

struct CrowdClip {
  enum Type { kLoop = 1, kHold = 2, kOneshot = 4 };
  // Reads folder + file + ".anim.bin"; a missing file leaves the clip empty (never started).
  void Load(const char* folder, const char* file, int type, float loopStart, float loopEnd, float length,
            float weight);
  void CopyFrom(const CrowdClip& other, float weight);
  bool Playable() const;

  AnimAnimation* animation = nullptr;
  bool owned = false;
  int type = kOneshot;
  float weight = 0;
  float loopStart = 0, loopEnd = 0, length = 0;  // seconds
};

class ActorAnimControl {
 public:
  static constexpr int kBones = 15;
  static constexpr int kClipFirstBone = 7;
  ~ActorAnimControl();
  void Init(CrowdController* controller, int index);
  void Bind(AnimAnimation* body, AnimAnimation* clip);
  void Update(float dt);
  void PlayClip(CrowdClip* clip, float speed, float repeat);
  void StartClip(CrowdClip* clip);
  void Stand(float delay, float speed, float hold);

  int slot = 0;
  int bodyState = 0;  // 0 seated, 1 sitting down, 2 waiting to stand, 3 standing up, 4 standing
  int clipState = -1; // 0 lead-in, 1 looping, 2 holding, 3 lead-out
  int loopCount = 0;
  float clipTime = 0, clipSpeed = 1, nextSpeed = 1;
  float bodyTimer = 0, bodySpeed = 1, holdTimer = 0, bodyTime = 0, bodyHold = 0;
  float repeat = 1;
  AnimNode* spineNode = nullptr;
  Matrix root{};
  Matrix* bones = nullptr;  // 15
  CrowdClip* current = nullptr;
  CrowdController* controller = nullptr;
  AnimInstance* bodyInstance = nullptr;
  AnimInstance* clipInstance = nullptr;

 private:
  void SpineEvaluate(float time);
};

class CrowdController {
 public:
  static constexpr int kClips = 42;
  static constexpr int kMaxActors = 20;
  enum Mood { kNone, kPositive, kNegative, kDisappointment, kAnticipation };
  CrowdController();
  ~CrowdController();
  void LoadClips(int count, const char* folder);
  void InitActor(int i);
  void Update(float dt);
  void PickClip(ActorAnimControl* actor);
  void OnReaction(int type, int intensity);

  ActorAnimControl* actors = nullptr;
  CrowdClip clips[kClips];
  CrowdClip body;
  int actorCount = 0;
  int mood = kNone;
  int intensity = 0;
  float moodTimer = 0;
  float baseExcitement = 0;
  int listener = -1;
};

class ProCrowd {
 public:
  static constexpr int kSkins = 20;
  ProCrowd();
  ~ProCrowd();
  int LoadSkins();
  void Load(const char* folder);
  void SetCharacterCount(int count);
  void Update(float dt);
  // "ZBlit" saves and restores the part of the frame's depth buffer that the crowd render
  // overwrites. The crowd texture camera draws into a depth buffer of its own here, so
  // nothing of the frame's is overwritten and there is nothing to save, on or off.
  void ZBlitBegin() {}
  void ZBlitEnd() {}
  void RenderActors(EngineCamera* camera, int bank);
  void Unpin();
  Texture* GetTexture() const;
  bool HasCamera() const { return textureCamera.GetCamera() != nullptr; }
  void SetKValue(float k) {
    if (HasCamera()) MipTextureCamera::SetKValue(k);
  }
  void ResetKValue() {
    if (HasCamera()) MipTextureCamera::ResetKValue();
  }
  void AddTuning(DebugMenu* parent);
  // The start-up still of the animated crowd ("SnapCrowd").
  void SnapShot();
  Texture* SnapShotTexture() const { return snapShotTexture; }

  int characterCount = 0;
  int actorCount = 18;
  RpClumpObj* model = nullptr;
  PointerList parts;      // the model's atomics, one per bone
  PointerList materials;  // every material of the model
  CrowdController controller;
  Texture* skins[kSkins] = {};
  int skinCount = kSkins;
  // Held only while the model loads, so that the model finds its own skin.
  Texture* actorTexture = nullptr;
  Texture* seatTexture = nullptr;
  float timeStep = 0.03f;  // the step the crowd was last given
  MipTextureCamera textureCamera;
  Texture* snapShotTexture = nullptr;
};
