// Animation databases: up to four databases of up to 600 clips, each clip bound in
// place to an engine animation, with its file info (blend-in time, exit lead, root
// velocity, tags), the base pose of the skeleton and the three base-path AI lines.
//
// Database files (little-endian words): section A, a bin-data block of N clips; right
// after its last entry section B, a bin-data block of N file infos; in a ".xbn" file
// then the base pose {count, count x vec3}. Every offset, size and count is checked
// against the file before anything is patched; a bad file stops the program with a
// message.
#pragma once

#include <cstdint>
#include <string>

#include "core/allocator.h"
#include "core/vector_math.h"
#include "vevuz/plugin/hanim/rphanim.h"

class AnimSkel;

constexpr int AM_MAX_DATABASES = 4;
constexpr int AM_MAX_ANIMS = 600;
constexpr int kCompressedKeyTypeId = 717;
constexpr int kCompressedKeySize = 24;
constexpr int kStdKeySize = 36;

// File-info options.
constexpr uint32_t kAnimOptHoldFirstPose = 0x1;
constexpr uint32_t kAnimOptFreezeOutgoing = 0x2;
constexpr uint32_t kAnimOptLoop = 0x4;
constexpr uint32_t kAnimOptRootHeight = 0x20;
constexpr uint32_t kAnimOptAlignOnExit = 0x40;

// A clip's header in the file (its keys follow).
struct AnimClipHeader {
  uint32_t typeId;
  uint32_t keyCount;
  uint32_t flags;
  float duration;
};
static_assert(sizeof(AnimClipHeader) == 16);

// One tag of a clip: something that happens at a time at a body point.
struct AnimTag {
  uint32_t code;       // meaning belongs to player motion (1 contact, 2 catch, 3 release, 4 mark, 6 wind-up end)
  uint32_t bodyPoint;  // bone 5 to 22
  float time;
  float x, y, z;       // the body point relative to the root, in the clip's frame, feet
};
static_assert(sizeof(AnimTag) == 24);

// A clip's file info as it lies in the file; its tags follow it.
struct FileInfo {
  uint32_t flags;
  float blendIn;
  float exitLead;
  float velocityX;
  float velocityZ;
  int32_t tagCount;
  uint32_t tagWord;  // stored value ignored
  AnimTag* Tags() { return reinterpret_cast<AnimTag*>(this + 1); }
  const AnimTag* Tags() const { return reinterpret_cast<const AnimTag*>(this + 1); }
};
static_assert(sizeof(FileInfo) == 28);

// One slot of a database.
struct AnimWrap {
  RpHAnimAnimationObj* anim;  // null until a clip is bound
  int loaded;
  void* memory;               // the clip bytes of a selective load, else null

  // Binds a clip in memory to the slot; `keepMemory` stores the bytes in the slot. The
  // header comes from the allocator when one is given. `clipBytes` is the clip's size.
  static void InitByMem(AnimWrap* slot, void* clip, int clipBytes, int compressed, int keepMemory,
                        Allocator* allocator);
  // The translations of the first `count` keys of a standard-key clip.
  static void CopyBaseTranslations(const AnimWrap* slot, Vec3* out, int count);
  // Sets a play-back channel's time (the channel's hierarchy plays the clip).
  static void SetCurrentTime(struct AnimChannel* channel, float time);
};

// A base path the runners follow.
struct AiLine {
  int count;
  const Vec3* points;
  int current;

  static int FindNearest(AiLine* line, const Vec3* position);
  static void Advance(AiLine* line, const Vec3* position);
};

class AnimMan {
 public:
  static AnimWrap g_Anims[AM_MAX_DATABASES][AM_MAX_ANIMS];
  static Vec3 g_RootVelocity[AM_MAX_DATABASES][AM_MAX_ANIMS];
  static FileInfo* g_FileInfo[AM_MAX_DATABASES][AM_MAX_ANIMS];
  static uint32_t g_FileFlags[AM_MAX_DATABASES][AM_MAX_ANIMS];
  static int g_NumAnims[AM_MAX_DATABASES];
  static void* g_AnimBin[AM_MAX_DATABASES];
  static int g_Ready;
  static const Vec3* g_BasePose;
  static int g_BasePoseCount;
  static AiLine g_AiLines[10];
  static int g_AiLineCount;

  static void Init();
  static int LoadBin(const char* path, int database);
  // What is wrong with a database file's layout: the message LoadBin stops the program
  // with, empty when the file can be bound. Reads nothing outside [file, file + size).
  static std::string BinProblem(const uint8_t* file, uint64_t size, bool compressed, const char* path);
  // Binds the clips, file infos and base pose of a file BinProblem passed, in place.
  static void BindBin(uint8_t* file, int size, int database, bool compressed);
  static int LoadBinSelective(const char* path, int database, int* indexList, int count, int stanceFlag);
  static void Load_AI_Lines();

  // The path a database was last loaded from (null before it was loaded).
  static const char* DatabasePath(int database);
  static AnimWrap* GetAnimSlot(int animId, int database);
  static FileInfo* GetFileInfo(int animId, int database);  // null for no file info or a bad pair
  static void GetAnimDisplacement(Vec3* out, const AnimSkel* skeleton, int animId, int database);
  // Part of the skeleton's play-back: starts a clip (see AnimSkel).
  static const Vec3* PlayAnim(AnimSkel* skeleton, int animId, int database, float blendTime);
  static int PredictTag(AnimSkel* skeleton, struct TagPrediction* result, int tag, int animId, int database,
                        float heading, float blendTime, int useHeading);

  // Memory of the loaders: the 20480-byte loader allocator and the stance and pitching
  // request arrays with their allocators.
  static Allocator s_loader;
  static int* s_stanceIndex;
  static int s_stanceCount;
  static Allocator* s_stanceAllocators;
  static int* s_pitchingIndex;
  static int s_pitchingCount;
  static Allocator* s_pitchingAllocators;
};

// The compressed key scheme (type 717): registration and its operations.
int CompressedKeyFrameScheme();
