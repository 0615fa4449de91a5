// The play-back state of one character: the clips it plays, the blend from one clip to
// the next, clip time, passed tags, the channels that hold the poses, and its place in
// the world (heading, tilts, position carried by the clips' root velocities, ground,
// alignments, bone matrices) with the prediction of where a clip's tag will happen.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "models/anim_blend.h"
#include "models/anim_channel.h"
#include "models/anim_man.h"
#include "models/skeleton_desc.h"

class Kinematics;

// Flags (AnimSkel::stateFlags).
constexpr uint32_t SKEL_TRANSITION = 0x2;
constexpr uint32_t SKEL_FLAG_4 = 0x4;  // speed blend
constexpr uint32_t SKEL_SPEED_BLEND = 0x4;
constexpr uint32_t SKEL_SPEED_BLEND_IN = 0x8;
constexpr uint32_t SKEL_LOCOMOTION = 0x10;
constexpr uint32_t SKEL_LOCOMOTION_SET2 = 0x20;
constexpr uint32_t SKEL_LOCOMOTION_IN = 0x40;
constexpr uint32_t SKEL_TREE_END = 0x80;
constexpr uint32_t SKEL_FREEZE_OUTGOING = 0x100;
constexpr uint32_t SKEL_HOLD_INCOMING = 0x200;
constexpr uint32_t SKEL_HOLD = 0x400;
constexpr uint32_t SKEL_TILT_X_SET = 0x800;
constexpr uint32_t SKEL_TILT_Z_SET = 0x1000;
constexpr uint32_t SKEL_BLEND_WEIGHT_SET = 0x2000;
constexpr uint32_t SKEL_ATTACH_H = 0x4000;
constexpr uint32_t SKEL_ATTACH_V = 0x8000;
constexpr uint32_t SKEL_TURN_OFFSET = 0x10000;
constexpr uint32_t SKEL_FACING = 0x20000;
constexpr uint32_t SKEL_MIRRORED = 0x40000;
constexpr uint32_t SKEL_NO_LOOP = 0x80000;
constexpr uint32_t SKEL_STARTED = 0x400000;
constexpr uint32_t SKEL_GROUND = 0x800000;
constexpr uint32_t SKEL_ROOT_HEIGHT = 0x1000000;
constexpr uint32_t SKEL_ROOT_HEIGHT_OLD = 0x2000000;
constexpr uint32_t SKEL_MOVED = 0x4000000;
constexpr uint32_t SKEL_MODES = 0xFE;          // 0x2 to 0x80: anything but steady play
constexpr uint32_t SKEL_ALIGN_BITS = 0x3C000;  // 0x4000 to 0x20000

constexpr int kSkelChannels = 11;
constexpr int kSkelTags = 20;
constexpr int kSkelBoneSlots = 25;

// The result of a tag prediction (60 bytes).
struct TagPrediction {
  int32_t bodyPoint;  // -1: the clip has no such tag
  float tagTime;
  float tagTime2;  // the prediction record's second tag time (the caller may read either)
  Vec3 localRoot;     // root displacement until the tag, the skeleton's frame
  Vec3 worldRoot;     // root position at the tag, at ground height
  Vec3 localTag;
  Vec3 worldTag;      // the tagged point in the world
};
static_assert(sizeof(TagPrediction) == 60);

// Frame time of the animation: every step uses AnimTimeStep x AnimTimeScale.
extern float AnimTimeStep;
extern float AnimTimeScale;

class AnimSkel {
 public:
  AnimSkel();

  Kinematics* owner;
  AnimChannel channels[kSkelChannels];
  AnimChannel* outgoing;
  AnimChannel* incoming;
  AnimChannel* mix;
  AnimChannel* current;
  AnimChannel* output;
  AnimBlendNode* currentNode;
  uint32_t stateFlags;
  float blendTime;
  float blendElapsed;
  Vec3 rootVelocity;
  Vec3 prevRootVelocity;
  Vec3 targetRootVelocity;
  float heading;
  float tiltX;
  float tiltZ;
  float stopTime;
  int animId;
  int database;
  Matrix4 headingMatrix;
  Matrix4 orientation;   // the body matrix: heading with both tilts, scaled
  Matrix4 headingInverse;
  Matrix4 worldToLocal;  // the body matrix's scaled inverse
  Vec4 startPosition;  // the position last given to SetTransform, as the record keeps it
  Vec4 attachTarget;
  int attachBone;
  float turnOffset;
  Vec3 facingDirection;
  AnimBlendSet blendSet1;
  AnimBlendSet blendSet2;
  float direction;
  float speed;
  float blendSetTime;
  float playRate;
  float verticalScale;
  float horizontalScale;
  float runSpeed;  // feet a second (-1 not set): the run clips' rate is taken from it
  float runPlayRate;
  AnimSpeedBlend* speedBlend;
  float blendWeight;
  // The ids the speed blend and the blend sets were built from (1 and 0; 17, 40 and 0), as
  // the skeleton's record keeps them.
  int speedBlendBase;
  int speedBlendDatabase;
  int blendSet1Base;
  int blendSet2Base;
  int blendSetDatabase;
  int recordEvents;
  int wallContact;
  AiLine aiLines[10];
  int aiLineCount;
  Matrix4 bones[kSkelBoneSlots];  // bone matrices handed out by GetBoneMatrix
  int boneCount;                  // without channels: bones with a matrix of their own
  AnimTag* pendingTags[kSkelTags];
  AnimTag* passedTags[kSkelTags];
  float pendingPlayTime;          // the time a locomotion start takes at its next step (-1 none)
  // Non-zero when the skeleton's locomotion has come to its end: set in the body's step in
  // which its run stopped, cleared at the start of its next step. The run is the fielder
  // task's, which writes it.
  int arrived;
  // Mirrors of the heading matrix's position and forward rows.
  Vec3 position;
  Vec3 facing;

  // ---- Set-up ----
  static void Init(AnimSkel* skeleton, Kinematics* owner);
  static void Release(AnimSkel* skeleton);  // frees what Init made
  static void SetBlendSet1(AnimSkel* skeleton, int a, int b, int c, int d, int database);
  static void SetBlendSet2(AnimSkel* skeleton, int a, int b, int c, int d, int database);

  // ---- Play-back ----
  static AnimChannel* PlayAnimImmediate(AnimSkel* skeleton, int animId, int database);
  static int BeginTransition(AnimSkel* skeleton, int useSet2, float direction, float speed);
  static void FreezePose(AnimSkel* skeleton);
  static bool EndTransition(AnimSkel* skeleton);
  static void SetBlendWeight(AnimSkel* skeleton, float weight);
  static void ApproachBlendWeight(AnimSkel* skeleton, float target, float rate);
  static float SetRunSpeed(AnimSkel* skeleton, float mph);
  static void ResetRunSpeed(AnimSkel* skeleton);
  static void RunSpeedClear(AnimSkel* skeleton) { ResetRunSpeed(skeleton); }
  static bool IsPlayingAnim(const AnimSkel* skeleton, int animId, int database, int mask);
  static float GetAnimTime(const AnimSkel* skeleton);
  static bool GetCurrentAnimId(const AnimSkel* skeleton, int* animId, int* database);
  static void SetPlayTime(AnimSkel* skeleton, float time);
  // The duration of the clip being played: -1 while a speed or locomotion blend mixes
  // clips, 0 without a clip.
  static float GetAnimDuration(const AnimSkel* skeleton);
  static void LoadAnimTags(AnimSkel* skeleton, int animId, int database);
  static void Update(AnimSkel* skeleton);
  static void StepTransition(AnimSkel* skeleton, float dt);
  static bool StepCurrent(AnimSkel* skeleton, float dt);
  static void StepLocomotion(AnimSkel* skeleton, float dt);
  static int StepBlendSet(AnimSkel* skeleton, float direction, float speed, float dt);
  static void StepWeighted(AnimSkel* skeleton, float dt);
  static void StepSpeedBlend(AnimSkel* skeleton, AnimSpeedBlend* record, float speed, float dt);
  static void SwapChannels(AnimSkel* skeleton);
  static void EnsureChannelAnim(AnimSkel* skeleton, AnimChannel* channel, int animId, int database);
  static void ClearCallbacks(AnimSkel* skeleton);
  static void SetEventContext(AnimSkel* skeleton);

  // ---- Placement ----
  static void SetHeading(AnimSkel* skeleton, float angle, float blend);
  static void TurnAtRate(AnimSkel* skeleton, float angle, float rate);
  static void TurnToward(AnimSkel* skeleton, const Vec3* point, float fraction, float lean);
  static void Lean(AnimSkel* skeleton, float angle);
  static void SetTransform(AnimSkel* skeleton, const Matrix4* matrix);
  static void SetPosition(AnimSkel* skeleton, const Vec4* position);
  // Places the skeleton at a point (the least form's call; same as the four-component one).
  void SetPosition(const Vec3& p);
  static float ScaledRootHeight(AnimSkel* skeleton);
  static void UpdateTransform(AnimSkel* skeleton, float dt);
  static void SetAttachBone(AnimSkel* skeleton, int bone, int vertical);
  static void AlignBoneToTarget(AnimSkel* skeleton, int bone);
  static void SetTurnOffset(AnimSkel* skeleton, float angle);
  static void ClearTurnOffset(AnimSkel* skeleton);
  static void SetFacingDirection(AnimSkel* skeleton, const Vec3* direction);
  static void RotateFacingDirection(AnimSkel* skeleton, float oldHeading);
  static void AlignToTarget(AnimSkel* skeleton);
  static void ApplyAlignments(AnimSkel* skeleton, uint32_t oldFlags, float dt);
  // A bone's world matrix (fourth column 0, 0, 0, 1), or null for a bone without one.
  static Matrix4* GetBoneMatrix(AnimSkel* skeleton, int bone);
  const Matrix4* GetBoneMatrix(int bone) const;

  // ---- AI lines ----
  static void ResetAiLine(AnimSkel* skeleton, int slot);
  static void FindNearestAiLinePoint(AnimSkel* skeleton, int slot);
  static void AdvanceAiLine(AnimSkel* skeleton, int slot);
  static void GetNextAiLinePoint(Vec3* out, const AnimSkel* skeleton, int slot);
  static void TurnTowardAiLine(AnimSkel* skeleton, int slot, float fraction, float lean);
  static void AiLineReset(AnimSkel* skeleton, int slot) { ResetAiLine(skeleton, slot); }
  static void AiLineAdvance(AnimSkel* skeleton, int slot) { AdvanceAiLine(skeleton, slot); }
  static void AiLineNextPointGet(Vec3* out, const AnimSkel* skeleton, int slot) {
    GetNextAiLinePoint(out, skeleton, slot);
  }
  static void AiLineTurnToward(AnimSkel* skeleton, int slot, float fraction, float lean) {
    TurnTowardAiLine(skeleton, slot, fraction, lean);
  }

  // ---- Replay ----
  static void ApplyReplayPose(AnimSkel* skeleton, float time);

  bool HasChannels() const { return output && output->hierarchy; }
};
