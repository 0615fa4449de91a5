// Writes the sample animation set: the core clip database, the batting-stance and
// pitching-motion databases (".xbn", compressed keys, file infos with tags, base pose)
// and the three base-path AI line files. Clips are simple poses of the 23-bone skeleton;
// their timing (durations, loops, exit leads, root velocities, tag times) is what the
// game runs on, and every tag position is computed from the pose at the tag's time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/vector_math.h"
#include "models/skeleton_desc.h"

namespace animset {

// A pose: each bone's rotation and the root's translation.
struct Pose {
  Quat rot[kSkeletonBones];
  Vec3 root;
};

struct TagDef {
  uint32_t code;
  uint32_t bodyPoint;
  float time;
};

struct ClipDef {
  float duration = 1.0f;
  float keyStep = 0.1f;
  uint32_t options = 0;  // file-info flags (0x4 loop, ...)
  float blendIn = 0.2f;
  float exitLead = 0.1f;
  float velocityX = 0.0f;
  float velocityZ = 0.0f;
  std::vector<TagDef> tags;
  std::function<void(Pose*, float)> pose;  // the pose at a time
};

// The standing pose.
void PoseRest(Pose* p);
// World position of every bone of a pose in the skeleton's own frame.
void PoseBones(const Pose& p, Vec3 out[kSkeletonBones]);
// World matrix of every bone of a pose in the skeleton's own frame.
void PoseMatrices(const Pose& p, Matrix4 out[kSkeletonBones]);

// One clip in the clip layout (compressed keys of type 717, or standard keys).
std::vector<uint8_t> ClipBytes(const ClipDef& clip, bool compressed);
// One file info with its tags, their positions computed from the pose.
std::vector<uint8_t> FileInfoBytes(const ClipDef& clip);
// A whole database: clips, file infos and (compressed) the base pose.
std::vector<uint8_t> DatabaseBytes(const std::vector<ClipDef>& clips, bool compressed);

// The three databases and their clip counts.
std::vector<ClipDef> CoreClips();      // 600 clips, database 0
std::vector<ClipDef> StanceClips();    // the 26 batting stances, database 1
std::vector<ClipDef> PitchingClips();
std::vector<ClipDef> FrontendClips();  // the front end's 51 clips ("fe_core.abn")  // 14 motions per pitching style, database 2
constexpr int kPitchingStyles = 57;     // covers the home-run contest's fixed motions 784 to 797

// Pitching motion k of a set (0 set, 1 set hold, 2 delivery, 3 post-pitch, 4 receive,
// 5 catch-ready, 6 catch); the stretch set is motions 0-6, the windup set 7-13.
ClipDef PitchingMotion(int k, int style);

// The base-path lines: 0 around the bases, 1 a wider turn, 2 the home-run trot.
std::vector<Vec3> AiLinePoints(int line);
std::vector<uint8_t> AiLineBytes(const std::vector<Vec3>& points);

// Every file of the set, by its path under the data archive ("data/models/...").
struct File {
  std::string path;
  std::vector<uint8_t> bytes;
};
std::vector<File> SampleSet();

// Writes the set below `root` (root/data/models/...); false with a reason.
bool WriteSampleSet(const std::string& root, std::string* error);

}  // namespace animset
