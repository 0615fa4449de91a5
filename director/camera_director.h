// The broadcast camera director as the director embeds it: the camera "operator". Game
// events switch its mode (0-14) and pick scripted shots from the shot banks; every frame it
// steps the camera rig (which writes the main camera and feeds the camera path recorder)
// and runs its mode's body. Shots come in pairs: it cuts to one variant and, a step later,
// sets the other with a motion preset, so the camera drifts from one framing to the other.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "director/camera_path_recorder.h"
#include "director/camera_rig.h"
#include "director/camera_view.h"

class Camera;
class MainCamera;
class DirectorWorld;

enum CameraMode : int {
  CAMERA_DOLLY_IDLE = 0,
  CAMERA_PRE_GAME = 1,
  CAMERA_CUT_AWAY = 2,
  CAMERA_BATTING_VIEW = 3,
  CAMERA_BASE_PLAYS = 4,
  CAMERA_PICK_OFF = 5,
  CAMERA_CATCH_AT_PLATE = 6,
  CAMERA_SET_PIECE = 7,
  CAMERA_BATTER_TO_FIRST = 8,
  CAMERA_STRIKE_OUT = 9,
  CAMERA_HIT_BY_PITCH = 10,
  CAMERA_HOME_RUN = 11,
  CAMERA_REPLAY_PATH = 12,
  CAMERA_GAME_OVER = 14,
};

class CameraDirector {
 public:
  // Settings bytes the cameras read.
  static constexpr int kBattingViewByte = 9, kFieldingViewByte = 10, kStadiumByte = 27, kFastPlayByte = 68;

  CameraDirector() = default;
  ~CameraDirector();
  CameraDirector(const CameraDirector&) = delete;
  CameraDirector& operator=(const CameraDirector&) = delete;

  void Init(MainCamera* camera, DirectorWorld* world);
  // Stops listening to the match's events.
  void Detach();
  // dt: this frame's time (it runs while paused too); playerStep: the time step of this
  // frame's player update (0 while paused); directorState: the director's state this frame.
  void Update(float dt, float playerStep, int paused, int directorState);
  // One frame of the rig: t goes to the followers (and is the play-back time while the
  // recorder plays); the result is written into the render camera's frame.
  void StepCameraRig(float t, float playerStep);
  // The camera's right, up, at and position rows for eye e, target and push-in; false when
  // the eye is straight above, below or on the target (no axes).
  static bool FrameRows(const Vec3& e, const Vec3& target, float pushIn, Vec3 rows[4]);

  // ---- shots and modes ----
  void SetPieceSet(int group, int variant, const Vec3* tracked);
  void BattingViewSet(int choice);
  void CutAwayStart();
  void DollySet();
  int BatterSideGet(int team, int battingPosition);
  int RunnersOnBool();
  // 1 when the batting side has a runner on base 1-3, or gone on from it.
  int RunnerOnBase(int base);
  // How many of the bases 1-3 have a runner on them, or gone on from them.
  int BasesTakenGet();
  void LookOn(int biasFlag);
  void LookOff();
  // The stadium's chalk lines: their alpha, and their fade to the tuned alpha.
  void ChalkLineAlphaSet(int alpha);
  void ChalkLineFadeSet(int flag);
  // How far round the bases the batter running them is, in degrees about the diamond's
  // centre: -90 at the plate, 0 at first base, 90 at second, 180 at third.
  float RunnerAngleGet();
  // The next close-up subject 0-8 (never 1).
  int SubjectNext();
  void AngleOffset(int group, CCameraView* shot);

  // Event handlers (user: the camera director).
  static int OnEvent(int event, const void* payload, uint64_t user);
  void Event(int event, const int32_t* words);

  // The random numbers the director draws (the shared generator; tests script it).
  static uint32_t (*random)();

  CCameraPhysic rig;
  Camera* camera = nullptr;
  DirectorWorld* world = nullptr;
  CameraPathRecorder recorder;
  int replayPathFlag = 0;
  int mode = 0;
  int variant = 0;
  int subStep = 0;
  int dollyIndex = 0, pickOffIndex = 0, setPieceIndex = 0, basePlayIndex = -1, homeRunIndex = 0;
  int battingViewChoice = 0;
  int pending = 0;  // which second half is due: 1, 2, 5 or 6
  float clock = 0.0f;  // seconds of frame time since Init
  float shotStart = 0.0f, modeStart = 0.0f, batViewStart = 0.0f;
  int32_t subjectBag[9] = {};
  int subjectPosition = 0;
  int subject = -1;  // -1 a dolly cut-away, else the close-up subject
  int closeUpGroup = 0;
  int fadeRequest = 0;  // 1 reveal, 2 cover
  // The charge of the mound: how long its shot holds before the cover, and how long the
  // cover takes before the reveal.
  static constexpr float kChargeShotSeconds = 3.0f, kCoverSeconds = 1.0f;
  float chargeStart = -1.0f;  // when the charge shot was taken; -1 not yet
  float chargeEnd = 0.0f;  // when the charge shot closes
  int chargePending = 0;   // a hard-hit batter's charge of the mound has not ended yet
  float revealAt = -1.0f;  // when the cover's reveal is due; -1 none
  int replayTake = 0;  // the take the instant replay plays, as it tells the cameras
  float replayClock = 0.0f;  // the instant replay's play-back clock
  // What the last pitch brought: a swing (event 33), a hit batter (30), hit hard (31).
  int swingFlag = 0, hitByPitchFlag = 0, hardHitFlag = 0;
  // The bases taken (0-3) as the last walk or hit batter was awarded, before the runners
  // forced on left them. The walked batter's shots turn on it: three seconds on, a runner
  // who started from his lead may already stand on the next base or have crossed the plate.
  int awardBases = 0;
  // The rest of the play's flags, kept as the cameras hear them: the pause (22), a steal (44),
  // the pitch thrown (49), the ball leaving the park (68), a contact (69), the fireworks'
  // end (112). No shot is chosen by them.
  int pauseFlag = 0, stealFlag = 0, pitchFlag = 0, leftParkFlag = 0, contactFlag = 0, fireworksStopFlag = 0;
  int homeRunFlag = 0, bannerFlag = 0, stadiumShowDone = 0;
  int specialStadium = 0, specialStadiumFlag = 0;
  int lookFlag = 0;  // the close-up look is on
  int cutAwayActive = 0;  // a cut-away has started and not yet been left
  int phase = 0;  // the director's state, as this frame's step was given it
  int angleDirection = 0;  // event 37's direction for the angle shots
  float angle = 0.0f;      // event 37's heading
  // The contest's flow sets the follow flag as a ball is hit and clears it as the next
  // pitch comes; while it is set, a replay of the play takes the home-run shots again on the
  // landing last announced (`followLanding`, event 37's words), from the moment the replayed
  // ball reaches the plate.
  int followFlag = 0;
  int32_t followLanding[5] = {};
  int followReplay = 0;  // a replay waits for its ball to reach the plate
  // What the shots follow: copies refreshed every frame, so no shot holds a pointer into
  // the match.
  Vec3 ballPoint{}, runnerPoint{}, runnerBone{}, subjectPoint{}, heldPoint{}, playPoint{};
  Vec3 defaultShowPoint{0.0f, 100.0f, -400.0f};
  // The stored play of mode 4 (event 57): the thrower's position, the play's kind and the
  // base the ball goes to.
  int playStored = 0, playThrower = 0, playType = 0, playBase = 0;
  // The look last given to the stadium: the mipmap bias of its textures and of the crowd's.
  int mipBias = 0, crowdBias = 0;

 private:
  static CameraDirector* s_listening;
  void ModeStep(int paused);
  void ModeSet(int modeArg);
  void TakeShot(CCameraView* shot, int preset);
  void CloseUpTake(int group, int variantArg, int preset);
  void CutAwayPick();
  // 25 swaps of two subjects drawn by random mod 9.
  void SubjectShuffle();
  void HomeRunStep();
  // The home-run bank's show groups: the fireworks shots and the clubs' own.
  static constexpr int kHomeRunShowFirst = 9, kHomeRunShowLast = 17;
  const Vec3* HomeRunTracked(int group) const;
  void AngleShot(const int32_t* words);
  void BasePlayPick(const int32_t* words);
  void TrackingTake(int row, const Vec3* point, int preset);
  void WalkUp(const int32_t* words);
  // The flags of events 22, 30, 31, 33, 44, 49, 68, 69 and 112, cleared at every play start
  // and pick-off.
  void EventFlagsClear();
  void ChargeEnd();
  void TrackingHold();
  int FastPlay();
  int ButtonHeld();
  void Post(int event, const int32_t* words, int count);
  void PostPoint(int event, int kind, const Vec3& p);
};
