// The animation state of one character (player, base coach or umpire): the model clump it
// was made from with one render info per atomic, the base pose of its bones, its play-back
// record and the limb controls that bend arms and legs toward targets and turn the head.
// Every character is registered in one table, which the replay and the animation-event
// posting walk.
//
// A Kinematics made with Init(team, slot) has no model: its bone matrices are plain
// records (`skel.bones`) that whoever places the character writes.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "models/anim_skel.h"
#include "models/skeleton_desc.h"

class Kinematics;

// One joint of a limb control.
struct KinJoint {
  Matrix4 matrix;
  Vec3 offset;        // the bone's base-pose translation
  Matrix* nodeMatrix; // into the output channel's node matrices
};

constexpr uint16_t KIN_NEGATE = 0x2;
constexpr uint16_t KIN_AXIS_X = 0x4;
constexpr uint16_t KIN_AXIS_Y = 0x8;
constexpr uint16_t KIN_AXIS_Z = 0x10;
constexpr uint16_t KIN_HAND = 0x20;
constexpr uint16_t KIN_ENGAGING = 0x40;
constexpr uint16_t KIN_RELEASING = 0x80;
constexpr uint16_t KIN_ACTIVE = 0x100;

// A two-bone limb bent toward a target (law of cosines and one aligning turn).
struct KinChain {
  KinJoint joint0;
  float l1, l1Sq;
  KinJoint joint1;
  float l2, l2Sq;
  float minus2L1L2;
  Vec3 endPoint;
  const Vec3* target;
  Vec3 goal;
  Vec3 lastGoal;
  float rampRemaining, rampTotal;
  uint16_t flags;
  float sx, sy, sz;
  KinJoint further[2];
  int16_t furtherCount;

  static void Engage(KinChain* chain, const Vec3* target, float rampTime);
  static uint16_t Release(KinChain* chain, float rampTime);
  static void Setup(KinChain* chain, Matrix* firstNode, const Vec3* firstOffset, int joints, uint16_t config,
                    float sx, float sy, float sz);
  static void Solve(KinChain* chain, float dt);
};

// The head control: turns the head toward a point.
struct KinControl {
  KinJoint joint;
  const Vec3* target;
  Vec3 lastGoal;
  float rampRemaining, rampTotal;
  uint16_t flags;
  Matrix* referenceNode;  // bone 2
  Quat headRotation;
  Quat appliedChange;

  static void Engage(KinControl* control, const Vec3* target, float rampTime);
  static uint16_t Release(KinControl* control, float rampTime);
  static void Solve(KinControl* control, float dt);
};

struct KinControls {
  Kinematics* owner;
  KinChain chains[4];
  KinControl control;

  static void Init(KinControls* controls, Kinematics* kinematics, AnimChannel* output);
  static void Update(KinControls* controls, float dt);
  static void Clear(KinControls* controls);
};

class Kinematics {
 public:
  static constexpr uint32_t kMagic = 0xC0DE717;
  static constexpr int kTableMax = 100;

  Kinematics();
  // Leaves the table of characters (the later ones move up a place).
  ~Kinematics();
  Kinematics(const Kinematics&) = delete;
  Kinematics& operator=(const Kinematics&) = delete;

  uint32_t magic;
  RpClumpObj* clump;        // the model it was made from (null: not animated)
  RenderInfo* renderInfos;  // one per atomic of the clump
  int renderInfoCount;
  int characterNumber;
  Vec3 basePose[kSkeletonBones];
  int boneCount;
  float scale;
  int stanceSlot;     // team x 10 + line-up slot, -1 none
  int pitchingIndex;  // first of this body's 14 pitching motions in database 2, -1 none
  KinControls controls;
  AnimSkel skel;
  int slot;           // line-up position 0-9, -1 until set
  int team;           // first-team flag (1 for the first team's players), -1 until set
  int hold;           // nonzero: Update skips the character
  int inactive;       // 1 hides the character from animation and drawing
  CompressedKeyCharacter keyCharacter;

  static void Reset(Kinematics* k);
  // Makes the character from a model clump (a render info per atomic, the play-back
  // channels from the hierarchy exported with it, the bone count from its skin) and
  // registers it; 0 when the table is full.
  static int Init(Kinematics* k, RpClumpObj* clump, int lineupPosition, int firstTeam, float scale);
  // A character without model: identity bone matrices, registered.
  int Init(int teamArg, int slotArg);
  static void Update(Kinematics* k);
  static void StaticInit();
  static void SuspendUpdates();
  static void ResumeUpdates();
  static void EndFrame();
  static int LoadAnimBin(const char* path, int database);
  static int LoadAnimBinSelective(const char* path, int database, int* indexList, int count, int stanceFlag);
  static void CreateLoadStanceIndexArrayAndAllocators(int n);
  static void CreateLoadPitchingIndexArrayAndAllocators(int n);
  static void SetLoadStanceIndex(int request, int clipIndex);
  static void SetLoadPitchingIndex(int request, int clipIndex);
  static int GetLoadStanceIndex(int request);
  static int LoadStanceIndexGet(int request) { return GetLoadStanceIndex(request); }
  static int StanceLoadCount();
  static int PitchingLoadCount();

  // Whether a model animates the character (false for one made with Init(team, slot)).
  bool Animated() const { return clump != nullptr; }
  const Matrix4* GetBoneMatrix(int bone) const;
  static const Matrix4* GetBoneMatrix(Kinematics* k, int bone) { return k->GetBoneMatrix(bone); }
  static void SetBlendSet1(Kinematics* k, int a, int b, int c, int d, int database);
  static void SetBlendSet2(Kinematics* k, int a, int b, int c, int d, int database);
  static void SwingCornersSet(Kinematics* k, const int* animations, int database);
  static void BuntCornersSet(Kinematics* k, const int* animations, int database);
  TagPrediction PredictAnimTag(int tag, int animId, int database, float blendTime);
  TagPrediction PredictAnimTagFacing(int tag, int animId, int database, float heading, float blendTime);
  static TagPrediction* PredictAnimTag(TagPrediction* result, Kinematics* k, int tag, int animId, int database,
                                       float blendTime);
  static TagPrediction* PredictAnimTagFacing(TagPrediction* result, Kinematics* k, int tag, int animId,
                                             int database, float heading, float blendTime);

  // Table of initialised characters.
  static int count;
  static Kinematics* table[kTableMax];
  static int updatesSuspended;
  static Kinematics* currentCharacter;
  static void TableReset();
};
