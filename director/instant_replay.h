// The instant replay: records every play (the characters' poses through the character
// replay, the broadcast camera through the camera path recorder, and the ball and bat
// models' frames here), judges each play, and plays it back: automatically after a play
// worth showing (AUTO REPLAY), as the game highlight after the game, and in the pause
// menu's viewer. While it plays (kind != 0) the match rules do not step and the game flow
// waits for done.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CDirector;
class DirectorWorld;

// One frame of a model: position, axis lengths, rotation and the replay clock's time
// (-1 for a record not yet written).
struct ReplayObjectFrame {
  Vec3 position;
  Vec3 scale;
  Quat rotation;
  float time;
};
static_assert(sizeof(ReplayObjectFrame) == 44);

// The play kept for the game highlight.
struct ReplayHighlight {
  int32_t has;
  int32_t take;
  int32_t priority;
  // Who was in the play kept: both sides and the batting places of the batter and the
  // runners then on base (the take itself shows them).
  int32_t fieldingTeam, battingTeam;
  int32_t count;
  int32_t places[4];
};

// What happened in the play: fielding starts, tags and a throw that beat a runner.
struct ReplayPlayLog {
  struct Fielding {
    int32_t kind, player, flag, frame;
  };
  struct Tag {
    int32_t player, frame;
  };
  Fielding fielding[5];
  int32_t fieldingCount;
  Tag tags[3];
  int32_t tagCount;
  int32_t throwFlag, throwFrame;  // a throw that beat a runner, and when in the play
  int32_t batter, battingPlace;
};

class InstantReplay {
 public:
  static constexpr int kFrames = 300;
  static constexpr float kFrameStep = 0.033f;
  static constexpr int kAutoReplayByte = 69;
  enum Flag : uint64_t {
    kFlagHomeRun = 0x1,
    kFlagGroundRuleDouble = 0x2,
    kFlagFair = 0x4,
    kFlagOneRunLead = 0x8,
    kFlagBusy = 0x10,
    kFlagHighlightPlay = 0x20,
    kFlagAutoReplay = 0x40,
    kFlagReplayMode = 0x80,
  };
  enum Direction : int { kHold = 0, kForward = 2, kBackward = 3 };

  InstantReplay() = default;
  ~InstantReplay();
  InstantReplay(const InstantReplay&) = delete;
  InstantReplay& operator=(const InstantReplay&) = delete;

  void Init(CDirector* director);
  // Stops listening to the match's events.
  void Detach();
  // Every frame, also while paused.
  void Update(float dt);
  // kind 2: the sequence (the automatic replay, or the highlight when highlightArg); kind
  // 1: the viewer. Does nothing without a complete recording.
  void Start(int kind, int highlightArg);
  void SpeedSet(int code);
  void Pause() { SpeedSet(0); }
  void PlayBackward(int code);
  void PlayForward(int code);
  void ViewerEnd();
  int AvailableBool() const;
  int AutoPendingBool() const;
  int HighlightReadyBool() const { return highlight.has; }
  int DoneBool() const { return done; }

  void PlayStart();
  void PlayEnd(int judge);
  void Judge();
  void RecordFrame();
  // Poses the ball and bat models from the current take at the clock's time.
  void Pose();
  // The model matrix of a take at a time: the records around it interpolated (position
  // and scale linearly, rotation spherically). False when no record lies beyond the
  // time's lower neighbour's search (an unwritten record ends it).
  static bool Interpolate(const ReplayObjectFrame* take, float time, Matrix4* out);
  // The index of the last record at or before the time (the first when all are later);
  // -1 when the take holds none.
  static int RecordAt(const ReplayObjectFrame* take, float time);
  static ReplayObjectFrame Decompose(const Matrix4& m, float time);

  static int OnEvent(int event, const void* payload, uint64_t user);
  void Event(int event, const int32_t* words);

  // ---- play-back clock (the character replay's control lives in models/replay.*) ----
  float clock = 0.0f;
  float speed = 1.0f;
  int direction = kHold;
  float step = 0.0f;  // the replay's time step this frame, read by the particle render

  int recording = 0;
  int kind = 0;  // 0 idle, 1 viewer, 2 sequence
  float delay = 0.0f;
  int startFrame = 0, playLength = 0;
  int frameRecorderOn = 0;
  int take = 0;        // the take being played
  int recordTake = 0;  // the take being recorded
  int framesRecorded = 0;
  int complete = 0;  // a recording was ended with frames in it
  ReplayObjectFrame ball[2][kFrames];
  ReplayObjectFrame bat[2][kFrames];
  // What the live picture showed of the players, per take: the fielding side's catcher's
  // alpha and the bat's visibility every recorded frame (the batting view looks past the
  // catcher), the fielding side, and which players of both teams were shown when the play
  // started (the batter and the runners then on base, who may have left the field by the
  // time the replay plays).
  int16_t catcherAlphas[2][kFrames] = {};
  uint8_t batShown[2][kFrames] = {};  // the bat drawn (it is hidden once put away)
  int32_t catcherTeam[2] = {0, 0};
  uint8_t shownAtStart[2][2][10] = {};
  uint8_t shownSaved[2][10] = {};
  Matrix4 ballPose{}, batPose{};
  ReplayHighlight highlight{};
  int autoPending = 0;
  int done = 1;
  int subjectTeam = 0, subjectPlayer = -1, subjectPlace = 0;
  int shotCode = 0;
  int sequenceStep = 0;
  int reason = 0;
  ReplayPlayLog log{};
  uint64_t flags = 0;
  int starts = 0;
  int candidatesCount = 0;
  int32_t candidates[4] = {};
  int becameHighlight = 0;  // the last judged play became the highlight
  int playTake = -1;        // the take the last play was recorded into (-1: none yet)
  float endTime = 0.0f;

 private:
  void LogReset();
  void FramesClear();
  void StateSave();
  void StateRestore();
  void SequenceStep();
  void SequenceEnd();
  void ClockMove(float delta);
  void CharacterTakeSet(int t);

  CDirector* director = nullptr;
  DirectorWorld* world = nullptr;
  static InstantReplay* s_listening;
  // The saved state of the models and the catcher.
  struct Saved {
    int ballMode;
    const Matrix4* ballHold;
    const Matrix4* ballParent;
    Matrix4 ballMatrix;
    const Matrix4* batHold;
    int batFree;
    float batDropTimer;
    int batLanded;
    int batShown, batAtomicVisible;
    Matrix4 batMatrix;
    int catcherAlpha;
  } saved{};
  int savedValid = 0;
};

// The director's embedded replay controller.
extern InstantReplay& g_instantReplay;
