// Instant replay of poses: every frame each character's body transform is packed into a
// 16-byte record and every channel operation that made its pose into an 8-byte event.
// A past moment is rebuilt from the events its output pose depends on.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "models/anim_channel.h"

class AnimSkel;

constexpr int kReplayFrames = 300;
constexpr int kReplayEvents = 15000;
// Characters the replay holds: the twenty players, four umpires and two base coaches, with
// room to spare (an event keeps its character in six bits, so never more than 64). Later
// characters record nothing and stay live while a replay plays.
constexpr int kReplayCharacters = 32;
constexpr int SM_MAX_EVENTS_TO_FIND = 200;
constexpr int SM_MAX_EVENTS_PER_CHAR = 40;

struct ReplayCharRecord {
  uint32_t angles;
  float x, y, z;
};
static_assert(sizeof(ReplayCharRecord) == 16);

struct AnimEvent {
  uint16_t head;  // bits 0-4 type, 5-10 character, 11-15 channel
  uint16_t key;   // set: database << 11 | id; blend: sources; copy: source
  float value;
};
static_assert(sizeof(AnimEvent) == 8);

constexpr int kEventSet = 1;
constexpr int kEventBlend = 2;
constexpr int kEventCopy = 4;
constexpr int kEventCopyMirrored = 12;

struct ReplayFrame {
  float time;
  AnimEvent* firstEvent;
  int eventCount;
  ReplayCharRecord* records;
  ReplayFrame* prev;
  ReplayFrame* next;
};

struct ReplayFinder {
  struct Entry {
    int16_t character, channel;
    int32_t found;
  };
  Entry toFind[SM_MAX_EVENTS_TO_FIND];
  int toFindCount;
  AnimEvent* events[kReplayCharacters][SM_MAX_EVENTS_PER_CHAR];
  int eventCount[kReplayCharacters];

  static void Clear(ReplayFinder* finder);
  static void Collect(ReplayFinder* finder, ReplayFrame* frame);
};

class Replay {
 public:
  static void Init();
  static void Shutdown();
  static void MakeScratchChannels(const RpHAnimHierarchyObj* templ);
  static void StartRecording(int frames);
  static void RecordCharacter(int character, const Vec3* position, float heading, float tiltX, float tiltZ);
  static void RecordSet(AnimChannel* channel);
  static void RecordBlend(AnimChannel* out, AnimChannel* a, AnimChannel* b, float fraction);
  static void RecordCopy(AnimChannel* dest, AnimChannel* src, int mirrored);
  static void EndFrame();
  static void SwapRecordings();
  static float GetEarliestTime();
  static float GetLatestTime();
  static float SeekTime(int flags, float time);
  static void PoseCharacter(AnimChannel* channels, int character, Matrix4* rootOut, float time);
  static void ResetTime();
  static float AdvanceClock(int fullStep, float dt);
  static void PoseAll();
  static void SaveCharacters();
  static void RestoreCharacters();
  static void Found(ReplayFinder* finder, AnimEvent* event, ReplayFinder::Entry* entry);
  static void PlayEvents(ReplayFinder* finder, AnimChannel* channels, int character);

  static uint32_t PackAngles(float heading, float tiltX, float tiltZ);
  static void UnpackAngles(uint32_t packed, float* heading, float* tiltX, float* tiltZ);
  static uint16_t AnimKey(int database, int id) { return uint16_t((database << 11) | (id & 0x7FF)); }

  // Animation-event context, set by the skeleton before it touches its channels.
  static int s_contextCharacter;
  static AnimChannel* s_contextChannels;
  static int s_contextRecord;

  // State, visible to tests.
  static int s_counter;
  static float s_clock;
  static float s_playClock;
  static ReplayFrame* s_current;
  static int s_live;  // index of the recording being written
};

class ReplayControl {
 public:
  // Not replaying, at a step of 0.033 a frame. In the front end (frontEnd set), which never
  // replays, all three words are cleared: the step too, and any recording's start.
  static void Reset();
  static void StartRecording(int frames);
  static void SetActive(int on);
  static void PlayForward(float speed);
  static void PlayBackward(float speed);
  static void StepTime(float dt);
  static void Update() {}

  static int active;
  static float step;
  static int recordingStarted;
  static int frontEnd;
};
