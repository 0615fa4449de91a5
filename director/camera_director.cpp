#include "director/camera_director.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/program.h"
#include "director/director.h"
#include "director/director_world.h"
#include "director/shot_bank.h"
#include "osd/fe_system.h"
#include "platform/debug_log.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "scene/camera.h"
#include "scene/texture_kit.h"
#include "scene/world.h"
#include "src/Audio/random_mt.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/bamatrix.h"

uint32_t (*CameraDirector::random)() = Random_Next;

namespace {
float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Unit(const Vec3& v) {
  const float len = Length(v);
  return len != 0.0f ? Vec3{v.x / len, v.y / len, v.z / len} : v;
}
float PlanarDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
const MotionPreset* Preset(int n) { return n >= 0 ? &g_motionPresets[n] : nullptr; }

// How near the plate (feet along z) a replayed ball is when the contest's replay takes its
// shots.
constexpr float kReplayFollowReach = 8.0f;

// The events the camera director listens to (all at priority 2).
constexpr int kEvents[] = {0,  11, 12, 13, 15, 17, 20, 21, 22, 24, 25, 26, 28, 29, 30, 31, 33, 36, 37, 44,
                           47, 48, 49, 50, 51, 53, 55, 57, 59, 60, 66, 68, 69, 71, 82, 83, 96, 97, 98, 99, 101,
                           102, 112};

// Special stadiums: the home-run sequence's own fireworks shot and point.
struct SpecialStadium {
  int stadium, homeRunGroup;
  float x, y;
};
constexpr SpecialStadium kSpecial[] = {{8, 12, -50.0f, 100.0f}, {21, 13, 0.0f, 100.0f}, {10, 14, -50.0f, 50.0f},
                                       {5, 15, 0.0f, 100.0f},   {17, 16, 0.0f, 100.0f}, {26, 17, 0.0f, 100.0f},
                                       {35, 15, 0.0f, 100.0f}};
const SpecialStadium* SpecialFind(int stadium) {
  for (const SpecialStadium& s : kSpecial) {
    if (s.stadium == stadium) return &s;
  }
  return nullptr;
}
}  // namespace

bool CameraDirector::FrameRows(const Vec3& e, const Vec3& target, float pushIn, Vec3 rows[4]) {
  const Vec3 f = Unit(Vec3{target.x - e.x, target.y - e.y, target.z - e.z});
  const Vec3 eye{e.x + pushIn * f.x, e.y + pushIn * f.y, e.z + pushIn * f.z};
  const Vec3 at = Unit(Vec3{target.x - eye.x, target.y - eye.y, target.z - eye.z});
  const Vec3 right = Unit(Vec3{at.z, 0.0f, -at.x});
  const Vec3 up = Unit(Vec3{at.y * right.z - at.z * right.y, at.z * right.x - at.x * right.z,
                            at.x * right.y - at.y * right.x});
  if (Length(right) == 0.0f || Length(up) == 0.0f || !std::isfinite(eye.x + eye.y + eye.z)) return false;
  rows[0] = right, rows[1] = up, rows[2] = at, rows[3] = eye;
  return true;
}

void CameraDirector::Init(MainCamera* cameraArg, DirectorWorld* worldArg) {
  camera = cameraArg;
  world = worldArg;
  recorder.Init();
  replayPathFlag = mode = variant = subStep = pending = 0;
  followFlag = followReplay = 0;
  for (int32_t& w : followLanding) w = 0;
  dollyIndex = pickOffIndex = setPieceIndex = homeRunIndex = 0;
  basePlayIndex = -1;
  battingViewChoice = 0;
  clock = shotStart = modeStart = batViewStart = 0.0f;
  subject = -1;
  closeUpGroup = fadeRequest = replayTake = 0;
  chargeStart = -1.0f;
  chargeEnd = 0.0f;
  chargePending = 0;
  revealAt = -1.0f;
  swingFlag = hitByPitchFlag = hardHitFlag = 0;
  awardBases = 0;
  pauseFlag = stealFlag = pitchFlag = leftParkFlag = contactFlag = fireworksStopFlag = 0;
  homeRunFlag = bannerFlag = stadiumShowDone = 0;
  lookFlag = cutAwayActive = angleDirection = 0;
  angle = 0.0f;
  playStored = playThrower = playType = playBase = 0;
  mipBias = crowdBias = 0;
  ballPoint = runnerPoint = runnerBone = subjectPoint = heldPoint = playPoint = Vec3{};
  ShotBanksInit();
  DollyBank.Init();
  CloseUpBank.Init();
  HomeRunBank.Init();
  g_baseCamBank.Init();
  StepInBank.Init();
  for (int i = 0; i < 9; ++i) subjectBag[i] = i;
  subjectPosition = 0;
  SubjectShuffle();
  const int stadium = world ? world->SettingGet(kStadiumByte) : 0;
  const SpecialStadium* s = SpecialFind(stadium);
  specialStadium = s ? stadium : 0;
  specialStadiumFlag = s ? 1 : 0;
  // One camera director listens at a time: the last one started.
  Detach();
  for (int e : kEvents) EventMan::Subscribe(e, OnEvent, reinterpret_cast<uint64_t>(this), 2);
  s_listening = this;
  if (g_program == kProgramContest) {
    // The contest has no set pieces (see SetPieceSet): it opens on the batting view.
    ModeSet(CAMERA_BATTING_VIEW);
    battingViewChoice = world ? world->SettingGet(kBattingViewByte) : 0;
    if (battingViewChoice < 0 || battingViewChoice >= 5) battingViewChoice = 0;
    TakeShot(BatViewBank.Slot(battingViewChoice), -1);
  } else {
    SetPieceSet(0, 0, nullptr);
  }
  StepCameraRig(0.0f, 0.0f);
}

CameraDirector* CameraDirector::s_listening = nullptr;

CameraDirector::~CameraDirector() {
  if (s_listening == this) Detach();
}

void CameraDirector::Detach() {
  for (int e : kEvents) {
    while (EventMan::Unsubscribe(e, OnEvent, -1) != nullptr) {
    }
  }
  s_listening = nullptr;
}

int CameraDirector::OnEvent(int event, const void* payload, uint64_t user) {
  if (reinterpret_cast<CameraDirector*>(user) != s_listening) return 0;
  int32_t words[9] = {};
  if (payload) {
    const int32_t* p = static_cast<const int32_t*>(payload);
    // Only the words each event carries are read (an immediate post hands over the
    // poster's own buffer): the batter's team and place, a base, the landing record, the
    // thrower, receiver and base of a throw, the catching body.
    int count = 0;
    switch (event) {
      case EVENT_BATTER_UP: count = 2; break;
      case EVENT_PICKOFF: case EVENT_CATCHER_THROW: case 53: count = 1; break;
      case EVENT_LANDING_ANNOUNCED: count = 5; break;
      case EVENT_FIELDER_THROW: count = 3; break;
      default: break;
    }
    for (int i = 0; i < count; ++i) std::memcpy(&words[i], p + i, 4);
    if (event == EVENT_CATCH) {
      const Vec3* position = nullptr;
      std::memcpy(&position, reinterpret_cast<const char*>(payload) + offsetof(BallCatchEvent, position),
                  sizeof position);
      if (position) {
        std::memcpy(&words[4], position, sizeof(Vec3));
        words[7] = 1;
      }
    }
  }
  reinterpret_cast<CameraDirector*>(user)->Event(event, words);
  return 0;
}

// ---- the per-frame step ---------------------------------------------------------------

void CameraDirector::Update(float dt, float playerStep, int paused, int directorState) {
  clock += dt;
  phase = directorState;
  if (world) {
    ballPoint = world->BallPosGet();
    runnerPoint = world->BatterRunnerPosGet();
    runnerBone = world->BatterRunnerBoneGet();
    if (subject >= 0) subjectPoint = world->FielderBoneGet(subject);
  }
  StepCameraRig(mode == CAMERA_REPLAY_PATH && replayPathFlag ? replayClock : 0.0f, playerStep);
  // A cover is always followed by its reveal, whatever shot has been taken since: the
  // picture never stays dark.
  if (revealAt >= 0.0f && clock >= revealAt && fadeRequest == 0 && !paused) {
    revealAt = -1.0f;
    fadeRequest = 1;
    if (mode == CAMERA_HIT_BY_PITCH) BattingViewSet(world ? world->SettingGet(kBattingViewByte) : 0);
  }
  if (fadeRequest != 0 && !paused) {
    // The sound hears the camera's own fades as the director's (kind word 2): a cover from
    // clear to opaque in a second, a reveal already at its end.
    if (fadeRequest == 2) {
      FeSystem::FadeStart(1, nullptr, 0, 10, 1.0f);
      const struct {
        int32_t milliseconds;
        float start, target;
        int32_t kind;
      } started{1000, 0.0f, 1.0f, 2};
      EventMan::Post(EVENT_FADE_STARTED, &started, 0);
    } else {
      FeSystem::FadeStart(0, nullptr, 0, 10, 1.0f);
      const struct {
        float level;
        int32_t kind;
      } ended{1.0f, 2};
      EventMan::Post(EVENT_FADE_ENDED, &ended, 0);
      if (hardHitFlag) Post(EVENT_PITCHER_WORN_OUT, nullptr, 0);
    }
    fadeRequest = 0;
  }
  // The contest's replay follows its ball from the bat, as it was followed in the play.
  if (followReplay && world && ballPoint.z >= world->FieldPointGet(4).z - kReplayFollowReach) {
    followReplay = 0;
    AngleShot(followLanding);
  }
  ModeStep(paused);
  if (mode != CAMERA_CUT_AWAY && cutAwayActive) {
    cutAwayActive = 0;
    LookOff();
    ChalkLineFadeSet(0);
    Post(76, nullptr, 0);
  }
  if (mode != CAMERA_HOME_RUN && homeRunFlag) {
    if (bannerFlag) {
      const int32_t w[4] = {2, 0, 0, 0};
      Post(EVENT_FIREWORKS_STOP, w, 4);
    }
    bannerFlag = homeRunFlag = 0;
    Post(EVENT_HOME_RUN_SHOT_OVER, nullptr, 0);
  }
}

void CameraDirector::StepCameraRig(float t, float playerStep) {
  recorder.clock += playerStep;
  rig.Update(t);
  const CPhysic8d& o = rig.outputFollower;
  Vec3 e = o.eyePoint.GetValue(), target = o.target.GetValue();
  float s = o.pushIn.value, w = o.viewWindow.value;
  if (recorder.recording) recorder.RecordFrame(e, target, s, w);
  // The contest's replays keep the cameras' own shots rather than the recorded path.
  if (recorder.playing && g_program != kProgramContest) recorder.Play(t, e, target, s, w);
  if (!camera) return;
  camera->SetViewWindow(w);
  Vec3 rows[4];
  // An eye straight above, below or on the target gives no axes: the last matrix stays.
  if (!FrameRows(e, target, s, rows)) return;
  const Vec3 &right = rows[0], &up = rows[1], &at = rows[2], &eye = rows[3];
  camera->at = at;
  Frame* frame = camera->GetFrame();
  if (!frame) return;
  Matrix m{};
  m.right = Vector3{right.x, right.y, right.z};
  m.up = Vector3{up.x, up.y, up.z};
  m.at = Vector3{at.x, at.y, at.z};
  m.pos = Vector3{eye.x, eye.y, eye.z};
  m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(frame, &m, RwCombineReplace);
  RwFrameDirtyMark(frame);
}

void CameraDirector::ModeSet(int modeArg) {
  // The game may call the cameras away from a charge of the mound before its shot has run
  // (the next batter comes up): the charge ends there.
  if (chargePending && mode == CAMERA_HIT_BY_PITCH && modeArg != CAMERA_HIT_BY_PITCH) {
    plat::DebugPrint("Camera director: the charge of the mound cut short by camera mode %d after %.2f s of its shot\n",
                     modeArg, chargeStart >= 0.0f ? clock - chargeStart : 0.0f);
    ChargeEnd();
  }
  mode = modeArg;
  subStep = 0;
  pending = 0;
  modeStart = shotStart = clock;
}

void CameraDirector::TakeShot(CCameraView* shot, int preset) {
  if (!shot) return;
  rig.SetView(shot, Preset(preset));
  shotStart = clock;
}

void CameraDirector::ModeStep(int paused) {
  const float inMode = clock - modeStart, inShot = clock - shotStart;
  switch (mode) {
    case CAMERA_DOLLY_IDLE:
      if (pending) {
        variant ^= 1;
        pending = 0;
        TakeShot(DollyBank.Shot(dollyIndex, variant), 1);
      } else if (inShot > 20.0f) {
        DollySet();
      }
      break;
    case CAMERA_PRE_GAME:
      if (subStep == 1) {
        // The pitcher's close-up: he is the subject before the shot is aimed, not after
        // (the last cut-away's fielder would give the first half his bone and facing).
        subject = 0;
        CloseUpTake(5, static_cast<int>(random() & 1), -1);
        pending = 5;
        subStep = 2;
      } else if (subStep == 2) {
        if (pending) {
          pending = 0;
          CloseUpTake(5, variant ^ 1, 1);
        } else if (inShot > 60.0f) {
          subStep = 1;
        }
      } else if (subStep == 3) {
        variant = static_cast<int>(random() % 2);
        TakeShot(SetPieceBank.Shot(5, variant), -1);
        pending = 1;
        subStep = 4;
      } else if (subStep == 4 && pending) {
        pending = 0;
        TakeShot(SetPieceBank.Shot(15, variant), 2);
      }
      break;
    case CAMERA_CUT_AWAY:
      if (paused || ButtonHeld()) {
        BattingViewSet(world ? world->SettingGet(kBattingViewByte) : 0);
      } else if (pending) {
        pending = 0;
        if (subject >= 0) {
          CloseUpTake(closeUpGroup, variant ^ 1, 3);
        } else {
          variant ^= 1;
          TakeShot(DollyBank.Shot(dollyIndex, variant), 1);
        }
      } else if (inShot > 8.0f) {
        CutAwayPick();
      }
      break;
    case CAMERA_BATTING_VIEW: {
      // The batting view stays while the pitch is chosen and thrown (the director's pitch
      // selection and pitch), when the bat cursor is up. A paused game stays on it too: the
      // cut-aways leave at once while paused, so starting one would flip the modes (and post
      // 74 and 76) every paused frame.
      if (phase == DIRECTOR_PITCH_SELECTION || phase == DIRECTOR_PITCH || paused) break;
      if (ButtonHeld()) {
        modeStart = clock;
      } else if (clock - modeStart > 30.0f) {
        CutAwayStart();
      }
      break;
    }
    case CAMERA_BASE_PLAYS:
      if (pending == 6) {
        pending = 0;
        basePlayIndex = 11;
        static_cast<CCameraViewBaseCam*>(g_baseCamBank.Slot(11))->tracked = nullptr;
        TakeShot(g_baseCamBank.Slot(11), 3);
      }
      break;
    case CAMERA_PICK_OFF:
      if (subStep == 1 && inMode >= 1.0f) {
        subStep = 2;
        TakeShot(g_pickOffBank.Shot(PickOffBank::BaseGroup(playBase, playType), variant), -1);
      }
      break;
    case CAMERA_CATCH_AT_PLATE:
      if (subStep == 1) {
        subStep = 2;
        TakeShot(SetPieceBank.Shot(8, 0), 6);
      }
      break;
    case CAMERA_BATTER_TO_FIRST:
    case CAMERA_STRIKE_OUT:
      if (pending == 1) {
        pending = 0;
        TakeShot(SetPieceBank.Shot(setPieceIndex, 1), subStep == 2 ? 1 : 2);
      } else if (subStep == 1 && inMode >= 3.0f) {
        // Three seconds on, the pitcher; once the award leaves the bases full, the shot at
        // home plate instead (the next batter comes up about a second later, once the runners
        // have reached their bases). Where the runners stand by then does not tell a full
        // house: those who led off their bases reach the next one (or the plate) about then.
        // The bases taken at the award do: the batter takes first and every runner forced on
        // moves up one, so one more runner is on base after it, three at most.
        int runners = 0, homePlate = 0;
        if (mode == CAMERA_BATTER_TO_FIRST) {
          runners = awardBases < 3 ? awardBases + 1 : 3;
          homePlate = runners > 2;
          plat::DebugPrint("Camera director: the walked batter's shots turn with %d runners on base%s\n", runners,
                           homePlate ? ", to home plate" : "");
        }
        if (homePlate) {
          subStep = 3;
          basePlayIndex = 11;
          static_cast<CCameraViewBaseCam*>(g_baseCamBank.Slot(11))->tracked = nullptr;
          TakeShot(g_baseCamBank.Slot(11), -1);
        } else {
          subStep = 2;
          setPieceIndex = 5;
          TakeShot(SetPieceBank.Shot(5, 0), -1);
          pending = 1;
        }
      }
      break;
    case CAMERA_HIT_BY_PITCH:
      if (subStep == 0 && inMode >= 0.25f) {
        subStep = 1;
        variant = hardHitFlag ? 0 : static_cast<int>(random() % 2);
        TakeShot(SetPieceBank.Shot(3, variant), -1);
      } else if (subStep == 1 && inMode >= 3.75f) {
        subStep = 2;
        if (hardHitFlag) {
          TakeShot(SetPieceBank.Shot(4, static_cast<int>(random() % 2)), -1);
          chargeStart = clock;
          chargeEnd = clock + kChargeShotSeconds;
        } else {
          ModeSet(CAMERA_BATTER_TO_FIRST);
          subStep = 1;
          const uint32_t r = random() % 3;
          setPieceIndex = (r == 1 || (r == 2 && hitByPitchFlag)) ? 17 : 16;
          TakeShot(SetPieceBank.Shot(setPieceIndex, 0), -1);
          pending = 1;
        }
      } else if (subStep == 2 && chargePending && clock >= chargeEnd) {
        subStep = 3;
        plat::DebugPrint("Camera director: the charge of the mound was on screen %.2f s, then its cover\n",
                         clock - chargeStart);
        ChargeEnd();
      }
      break;
    case CAMERA_HOME_RUN:
      HomeRunStep();
      break;
    case CAMERA_GAME_OVER:
      if (subStep == 1 && inMode >= 1.0f) {
        subStep = 2;
        if (world && world->RunsGet(1) > world->RunsGet(0)) PostPoint(EVENT_HOME_RUN_SHOW, 0, defaultShowPoint);
      }
      break;
    default:
      break;
  }
}

// ---- shots --------------------------------------------------------------------------

void CameraDirector::SetPieceSet(int group, int variantArg, const Vec3* tracked) {
  // The contest has no walk to the plate, no line-up and no ball game's set pieces: where
  // the match would cut to one, it only goes on with a batter-to-first shot under way.
  if (g_program == kProgramContest) {
    if (mode == CAMERA_BATTER_TO_FIRST) ModeStep(0);
    return;
  }
  ModeSet(CAMERA_SET_PIECE);
  setPieceIndex = group;
  variant = variantArg;
  auto* shot = static_cast<CCameraViewFixed*>(SetPieceBank.Shot(group, variantArg));
  shot->tracked = tracked;
  TakeShot(shot, -1);
}

int CameraDirector::BatterSideGet(int team, int battingPosition) {
  if (!world) return 0;
  const int stance = world->LineupRecordByteGet(team, battingPosition, 53);
  if (stance != 2) return stance;
  return world->PitcherRecordByteGet(52) == 1 ? 0 : 1;
}

void CameraDirector::BattingViewSet(int choice) {
  ModeSet(CAMERA_BATTING_VIEW);
  battingViewChoice = choice >= 0 && choice < 5 ? choice : 0;
  batViewStart = clock;
  CCameraView* shot = BatViewBank.Slot(battingViewChoice);
  if (battingViewChoice == 3 && world) {
    shot->eye.y = BatterSideGet(world->OffenseSideGet(), world->BattingOrderPositionGet()) == 1 ? -4.0f : 4.0f;
  }
  TakeShot(shot, -1);
  Post(EVENT_CAMERA_IDLE, nullptr, 0);
}

void CameraDirector::DollySet() {
  ModeSet(CAMERA_DOLLY_IDLE);
  subject = -1;
  dollyIndex = DollyBank.Next(0);
  variant = 0;
  static_cast<CCameraViewDolly*>(DollyBank.Shot(dollyIndex, 0))->tracked = nullptr;
  static_cast<CCameraViewDolly*>(DollyBank.Shot(dollyIndex, 1))->tracked = nullptr;
  TakeShot(DollyBank.Shot(dollyIndex, 0), -1);
  pending = 2;
  ChalkLineAlphaSet(43);
}

void CameraDirector::SubjectShuffle() {
  for (int swap = 0; swap < 25; ++swap) {
    const uint32_t i = random() % 9, j = random() % 9;
    const int32_t held = subjectBag[i];
    subjectBag[i] = subjectBag[j];
    subjectBag[j] = held;
  }
}

int CameraDirector::SubjectNext() {
  const int result = subjectBag[subjectPosition];
  if (++subjectPosition >= 9) {
    subjectPosition = 0;
    SubjectShuffle();
  }
  // The catcher faces away from the broadcast cameras: another fielder instead.
  return result == 1 ? static_cast<int>(random() % 7) + 2 : result;
}

void CameraDirector::AngleOffset(int group, CCameraView* shot) {
  if (group < 0 || group > 3) return;
  float elevation = static_cast<float>(random() % 5) * 5.0f;
  if (group <= 2 && random() % 2 == 0) elevation = -elevation;
  shot->eye.x = elevation;
}

void CameraDirector::CloseUpTake(int group, int variantArg, int preset) {
  closeUpGroup = group;
  variant = variantArg & 1;
  auto* shot = static_cast<CCameraViewCloseUps*>(CloseUpBank.Shot(group, variant));
  if (world) subjectPoint = world->FielderBoneGet(subject >= 0 ? subject : 0);
  shot->tracked = &subjectPoint;
  // The close-up sees the fielder from the side he faces: the fielders' own default
  // facings, the first baseman's turned while he holds a runner.
  shot->azimuthOffset = g_defaultFacings[subject >= 0 && subject < 9 ? subject : 0];
  AngleOffset(group, shot);
  TakeShot(shot, preset);
}

void CameraDirector::CutAwayStart() {
  ModeSet(CAMERA_CUT_AWAY);
  LookOn(1);
  ChalkLineFadeSet(1);
  cutAwayActive = 1;
  Post(74, nullptr, 0);
  CutAwayPick();
}

void CameraDirector::CutAwayPick() {
  shotStart = clock;
  if (random() % 3 != 0) {
    subject = SubjectNext();
    const int group = subject == 0 ? 5 : CloseUpBank.Next(0);
    CloseUpTake(group, static_cast<int>(random() & 1), -1);
    pending = 5;
  } else {
    subject = -1;
    dollyIndex = DollyBank.Next(0);
    variant = static_cast<int>(random() % 2);
    TakeShot(DollyBank.Shot(dollyIndex, variant), -1);
    pending = 2;
  }
  const int32_t w[1] = {subject};
  Post(75, w, 1);
}

// The close-up look sharpens the stadium's textures and the crowd's: both mipmap biases
// go 16 levels toward the finest mipmap while it lasts.
void CameraDirector::LookOn(int biasFlag) {
  if (biasFlag) {
    mipBias = -16;
    crowdBias = -16;
    World::SetMipKBias(float(mipBias));
    MipTextureCamera::SetKValue(float(crowdBias));
  }
  lookFlag = 1;
}

void CameraDirector::LookOff() {
  mipBias = crowdBias = 0;
  World::RestoreMipK();
  MipTextureCamera::ResetKValue();
  lookFlag = 0;
}

void CameraDirector::ChalkLineAlphaSet(int alpha) {
  World::SetChalkLineAlpha(alpha);
}

void CameraDirector::ChalkLineFadeSet(int flag) {
  World::SetChalkLineFade(flag);
}

int CameraDirector::RunnersOnBool() { return world && world->BasePathBool(0, 6) ? 1 : 0; }

// The base paths count the bases and the ways between them: base n (1 first, 2 second,
// 3 third) is path 2n - 1, and a runner who has left it for the next base (path 2n) still
// counts as on it, as the runners in scoring position and the overlay's runner pages count
// him.
int CameraDirector::RunnerOnBase(int base) {
  return world && world->BasePathBool(2 * base - 1, 2 * base) ? 1 : 0;
}

int CameraDirector::BasesTakenGet() {
  int n = 0;
  for (int b = 1; b <= 3; ++b) n += RunnerOnBase(b);
  return n;
}

// The home-run shots follow the batter round the bases: the angle he has swept about the
// diamond's centre (halfway from the plate to second base), 0 at first base, 90 at second,
// 180 at third, the plate itself at -90. It grows all the way round to third; a heading
// seen from the plate would stay near 135 all down the line to first.
float CameraDirector::RunnerAngleGet() {
  const Vec3 h = world ? world->FieldPointGet(4) : Vec3{0.0f, 0.0f, 62.757f};
  const Vec3 second = world ? world->FieldPointGet(2) : Vec3{0.0f, 0.0f, -62.757f};
  const float x = runnerPoint.x - 0.5f * (h.x + second.x), z = runnerPoint.z - 0.5f * (h.z + second.z);
  if (x == 0.0f && z == 0.0f) return 0.0f;
  return AngleRadToDeg(static_cast<float>(std::atan2(static_cast<double>(-z), static_cast<double>(x))));
}

int CameraDirector::FastPlay() { return world && world->SettingGet(kFastPlayByte) != 0 ? 1 : 0; }
int CameraDirector::ButtonHeld() { return world && world->ButtonHeldBool() ? 1 : 0; }

void CameraDirector::Post(int event, const int32_t* words, int count) {
  int32_t payload[9] = {};
  for (int i = 0; i < count && i < 9; ++i) payload[i] = words[i];
  EventMan::Post(event, payload, 0, count > 0 ? count * 4 : 4);
}

void CameraDirector::PostPoint(int event, int kind, const Vec3& p) {
  struct {
    int32_t kind;
    float x, y, z;
  } e{kind, p.x, p.y, p.z};
  EventMan::Post(event, &e, 0);
}

void CameraDirector::TrackingTake(int row, const Vec3* point, int preset) {
  const int column = world ? world->SettingGet(kFieldingViewByte) : 0;
  auto* shot = static_cast<CCameraViewTracking*>(TrackingBank.Slot(3 * row + (column >= 0 && column < 3 ? column : 0)));
  shot->SetTracked(point);
  TakeShot(shot, preset);
}

// ---- the home run -------------------------------------------------------------------

// The rounding shots follow the batter's bone; the show's shots (the fireworks groups and
// the clubs' own) look where the show is, high over the outfield, from where they stand.
// Aimed at the runner, their eye would orbit him: under the field, looking up at the
// stands from behind them.
const Vec3* CameraDirector::HomeRunTracked(int group) const {
  return group >= kHomeRunShowFirst && group <= kHomeRunShowLast ? nullptr : &runnerBone;
}

void CameraDirector::HomeRunStep() {
  const float inMode = clock - modeStart;
  const float a = RunnerAngleGet();
  const int homeBatting = world && world->OffenseSideGet() == 1;
  switch (subStep) {
    case 1:
      if (inMode >= 2.0f) {
        if (FastPlay()) {
          BattingViewSet(world->SettingGet(kBattingViewByte));
          return;
        }
        subStep = 2;
      }
      break;
    case 2: {
      homeRunIndex = HomeRunBank.Next(0);
      auto* shot = static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(homeRunIndex, 0));
      shot->SetTracked(&runnerBone);
      TakeShot(shot, -1);
      pending = 1;
      subStep = 3;
      break;
    }
    case 3:
      if (pending) {
        pending = 0;
        auto* shot = static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(homeRunIndex, 1));
        shot->SetTracked(&runnerBone);
        TakeShot(shot, 4);
      }
      if (a > -60.0f && !bannerFlag && homeBatting) {
        Vec3 p = defaultShowPoint;
        if (specialStadium == 10) p = Vec3{-50.0f, 50.0f, -300.0f};
        if (specialStadium == 17) p = Vec3{0.0f, 100.0f, -400.0f};
        if (specialStadium == 8) p = Vec3{-50.0f, 100.0f, -400.0f};
        // The sound swaps its game-effects bank for the firework bank on this word; the
        // show's first launch comes two seconds after the show starts, time enough for the
        // bank to be in when the first shell goes up.
        Post(EVENT_FIREWORKS_START, nullptr, 0);
        PostPoint(EVENT_HOME_RUN_SHOW, 0, p);
        bannerFlag = 1;
      }
      if (a > -25.0f) {
        if (specialStadiumFlag && homeBatting && !stadiumShowDone) {
          const SpecialStadium* s = SpecialFind(specialStadium);
          PostPoint(EVENT_HOME_RUN_SHOW, 1, Vec3{s->x, s->y, defaultShowPoint.z});
          stadiumShowDone = 1;
        }
        subStep = 4;
      }
      break;
    case 4: {
      int group = HomeRunBank.Next(1);
      if (homeBatting) {
        const SpecialStadium* s = SpecialFind(specialStadium);
        group = s ? s->homeRunGroup : HomeRunBank.Next(3);
      }
      homeRunIndex = group;
      static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(group, 0))->SetTracked(HomeRunTracked(group));
      TakeShot(HomeRunBank.Shot(group, 0), -1);
      pending = 1;
      subStep = 5;
      break;
    }
    case 5:
    case 7:
      if (pending) {
        pending = 0;
        static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(homeRunIndex, 1))->SetTracked(HomeRunTracked(homeRunIndex));
        TakeShot(HomeRunBank.Shot(homeRunIndex, 1), 4);
      }
      if (subStep == 5 && a > 75.0f) subStep = 6;
      if (subStep == 7) {
        if (a > 140.0f && bannerFlag) {
          const int32_t w[4] = {2, 0, 0, 0};
          Post(EVENT_FIREWORKS_STOP, w, 4);
          bannerFlag = 0;
        }
        if (a > 155.0f && homeRunFlag) {
          Post(EVENT_HOME_RUN_SHOT_OVER, nullptr, 0);
          homeRunFlag = 0;
          bannerFlag = 0;
        }
      }
      break;
    case 6:
      homeRunIndex = HomeRunBank.Next(2);
      static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(homeRunIndex, 0))->SetTracked(&runnerBone);
      TakeShot(HomeRunBank.Shot(homeRunIndex, 0), -1);
      pending = 1;
      subStep = 7;
      break;
    case 8:
      if (pending && clock - shotStart >= 0.5f) {
        const uint32_t ra = random() % 100 / 26, rb = random() % 100;
        const int v = rb < 50 ? 0 : 1;
        if (std::fabs(angle) > 40.0f) {
          auto* shot = static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(18, v));
          shot->SetAzimuth(angle);
          shot->SetTracked(nullptr);
          TakeShot(shot, 5);
        } else {
          const int group = (ra == 0 ? 19 : ra == 1 ? 21 : 23) + (angleDirection > 0 ? 1 : 0);
          auto* shot = static_cast<CCameraViewHomeRun*>(HomeRunBank.Shot(group, v));
          shot->SetTracked(&ballPoint);
          TakeShot(shot, -1);
        }
      }
      break;
    default:
      break;
  }
}

void CameraDirector::AngleShot(const int32_t* words) {
  Vec3 landing;
  std::memcpy(&landing, &words[2], sizeof(Vec3));
  const Vec3 h = world ? world->FieldPointGet(4) : Vec3{};
  // The match keeps these shots for the long balls; the contest follows every batted ball.
  if (g_program != kProgramContest && PlanarDistance(landing, h) <= 380.0f) return;
  // The line from the landing point back through the plate: 0 for a ball to centre field,
  // as the home-plate shot's azimuth reads it. Headings just past the foul lines (45 to
  // 47.5) stay as they are.
  float heading = HeadingOf(Vec3{h.x - landing.x, 0.0f, h.z - landing.z});
  if (heading > 47.5f) heading = 47.5f;
  if (heading < -47.5f) heading = -47.5f;
  ModeSet(CAMERA_HOME_RUN);
  angle = heading;
  angleDirection = heading > 0.0f ? 1 : 0;
  subStep = 8;
  pending = 1;
  shotStart = clock - 0.5f;
}

// ---- base plays ---------------------------------------------------------------------

// The throw's release (event 59) carries the thrower's team and slot, the ball's start point
// and the speed: where the throw goes and what kind of play it is were given with the fielder's
// throw before it (event 57), stored as the play. So the play decides: the thrower's slot, the
// base thrown to and the kind of play. Throws of a pick-off never come here (a pick-off takes
// the pick-off shots and clears the play's flags), so every stored play is past the pick-off.
void CameraDirector::BasePlayPick(const int32_t* /*words*/) {
  const int thrower = playThrower, kind = playBase, type = playType;
  const Vec3& p = playPoint;
  auto base = [&](int e) {
    auto* s = static_cast<CCameraViewBaseCam*>(g_baseCamBank.Slot(e));
    s->tracked = nullptr;
    basePlayIndex = e;
    return s;
  };
  const Vec3 b1 = world ? world->FieldPointGet(1) : Vec3{};
  if (kind == 1 && type == 2 && (thrower == 4 || thrower == 5)) {
    const int e = g_baseCamBank.Next(0);
    CCameraViewBaseCam* s = base(e);
    if (e <= 2) {
      s->SetLine(b1, p);
    } else if (e == 3) {
      heldPoint = p;
      s->tracked = &heldPoint;
      s->eye = HeadingOf(Vec3{b1.x - p.x, b1.y - p.y, b1.z - p.z}) < 67.5f ? BaseCamBank::trackingEyeOne
                                                                            : BaseCamBank::trackingEyeTwo;
    } else {
      s->SetTarget(p);
      s->SetLine(p, b1);
    }
    TakeShot(s, -1);
  } else if (kind == 2 && (type == 3 || type == 5) && (thrower < 6 || thrower > 8) && RunnerOnBase(2) &&
             world->OutsGet() < 2) {
    TakeShot(base(random() & 1 ? 6 : 5), -1);
    subStep = 5;
    return;
  } else if (subStep == 5 && kind == 1) {
    if (basePlayIndex == 6) {
      TakeShot(base(7), 5);
    } else {
      TakeShot(base(random() & 1 ? 8 : 7), -1);
    }
  } else if (thrower >= 6 && thrower <= 8 && RunnersOnBool() && kind == 2 && RunnerOnBase(2)) {
    CCameraViewBaseCam* s = base(5);
    s->SetLine(world->FieldPointGet(2), p);
    TakeShot(s, -1);
  } else if (thrower >= 6 && thrower <= 8 && RunnersOnBool() && kind == 3 && RunnerOnBase(3)) {
    CCameraViewBaseCam* s = base(9);
    s->SetLine(world->FieldPointGet(3), p);
    TakeShot(s, -1);
  } else if (thrower >= 6 && thrower <= 8 && RunnersOnBool() && kind == 4 && type == 1) {
    CCameraViewBaseCam* s = base(10);
    s->SetLine(world->FieldPointGet(4), p);
    TakeShot(s, -1);
    pending = 6;
  } else {
    TrackingTake(1, &ballPoint, subStep == 0 ? 0 : -1);
  }
  if (subStep == 0) subStep = 1;
}

// ---- events -------------------------------------------------------------------------

// While the first tracking shot of a play is current, the camera stops following the
// moving object: it keeps looking where it was.
void CameraDirector::TrackingHold() {
  if (mode != CAMERA_BASE_PLAYS || subStep != 0 || !rig.view) return;
  for (int i = 0; i < 9; ++i) {
    if (TrackingBank.Slot(i) != rig.view) continue;
    auto* shot = static_cast<CCameraViewTracking*>(rig.view);
    heldPoint = *shot->trackedPoint;
    shot->SetTracked(&heldPoint);
  }
}

// Nobody else ends the charge of the mound: it closes under the cameras' own cover, and the
// reveal a second later is where the pitcher is found worn out (event 32, while the hard-hit
// flag holds).
void CameraDirector::ChargeEnd() {
  chargePending = 0;
  fadeRequest = 2;
  revealAt = clock + kCoverSeconds;
}

void CameraDirector::EventFlagsClear() {
  swingFlag = hitByPitchFlag = hardHitFlag = 0;
  pauseFlag = stealFlag = pitchFlag = leftParkFlag = contactFlag = fireworksStopFlag = 0;
}

void CameraDirector::WalkUp(const int32_t* words) {
  if (FastPlay()) {
    BattingViewSet(world->SettingGet(kBattingViewByte));
    return;
  }
  const int team = words[0] != 0 ? 1 : 0;
  const int d = world && world->DugoutCornerXGet(words[0] != 0 ? 0 : 1) < 0.0f;
  const int s = BatterSideGet(team, words[1]) == 1;
  int group, v;
  if (d && s) {
    group = 2, v = 0;
  } else if (d) {
    group = random() % 3 != 0 ? 1 : 0, v = 1;
  } else if (!s) {
    group = 2, v = 1;
  } else {
    group = random() % 3 != 0 ? 1 : 0, v = 0;
  }
  SetPieceSet(group, v, nullptr);
  LookOn(1);
}

void CameraDirector::Event(int event, const int32_t* w) {
  const int choice = world ? world->SettingGet(kBattingViewByte) : 0;
  switch (event) {
    case EVENT_BATTING_VIEW_CHANGED:
    case EVENT_BATTER_IN_BOX:
    case EVENT_BATTER_PRACTICE_SWINGS:
    case EVENT_NEW_PITCH:
    case EVENT_PITCH_SELECTED:
    case 83:
    case EVENT_DEAD_BALL_END:
      if (event == EVENT_NEW_PITCH) playStored = 0;
      BattingViewSet(choice);
      break;
    case EVENT_GAME_START:
      DollySet();
      break;
    case EVENT_HALF_INNING_START:
      ModeSet(CAMERA_PRE_GAME);
      ChalkLineAlphaSet(255);
      subStep = 1;
      break;
    case EVENT_LINEUP_SHOWN:
      ModeSet(CAMERA_PRE_GAME);
      ChalkLineAlphaSet(255);
      subStep = 3;
      break;
    case EVENT_PLAY_OVER:
    case EVENT_OUT:
      TrackingHold();
      break;
    case EVENT_GAME_OVER:
      ModeSet(CAMERA_GAME_OVER);
      setPieceIndex = 11;
      variant = 0;
      static_cast<CCameraViewFixed*>(SetPieceBank.Shot(11, 0))->tracked = nullptr;
      TakeShot(SetPieceBank.Shot(11, 0), -1);
      pending = 1;
      subStep = 1;
      break;
    case EVENT_PLAYER_OF_THE_GAME:
    case EVENT_POSTGAME_REPORT:
      if (mode == CAMERA_GAME_OVER) {
        if (event == EVENT_PLAYER_OF_THE_GAME && bannerFlag) {
          const int32_t p[4] = {2, 0, 0, 0};
          Post(EVENT_FIREWORKS_STOP, p, 4);
          bannerFlag = 0;
        }
        subStep = event == EVENT_PLAYER_OF_THE_GAME ? 2 : 3;
      }
      break;
    case EVENT_BATTER_UP:
      // A hard-hit batter's flag stays until the next pitch: the reveal that ends his charge
      // of the mound may come after the next batter is up.
      swingFlag = hitByPitchFlag = stealFlag = pitchFlag = leftParkFlag = contactFlag = 0;
      WalkUp(w);
      break;
    case EVENT_STRIKEOUT: {
      if (FastPlay()) {
        BattingViewSet(choice);
        break;
      }
      // Any other strike-out has no shots of its own: the camera stays on the catch at the
      // plate. The batting view's eye stands just behind the plate umpire, who stands up to
      // call it.
      if ((world && world->OutsGet() > 2) || RunnersOnBool()) break;
      ModeSet(CAMERA_STRIKE_OUT);
      // A left-handed batter's strike-out is seen from the first-base side, facing him. The
      // strike-out's own first word is always the booking code 36, so taking the first-base
      // view whenever it is not 0 would never show the third-base looks at all.
      const int firstBaseSide =
          world && BatterSideGet(world->OffenseSideGet(), world->BattingOrderPositionGet()) == 1;
      setPieceIndex = (swingFlag ? 22 : 20) - firstBaseSide;
      TakeShot(SetPieceBank.Shot(setPieceIndex, 0), -1);
      pending = 1;
      subStep = 1;
      break;
    }
    case EVENT_WALK:
      awardBases = BasesTakenGet();
      if (FastPlay()) {
        BattingViewSet(choice);
      } else if (!hitByPitchFlag) {
        ModeSet(CAMERA_BATTER_TO_FIRST);
        const uint32_t r = random() % 3;
        setPieceIndex = (r == 1 || (r == 2 && hitByPitchFlag)) ? 17 : 16;
        TakeShot(SetPieceBank.Shot(setPieceIndex, 0), -1);
        pending = 1;
        subStep = 1;
      }
      break;
    case EVENT_HIT_BY_PITCH:
      hitByPitchFlag = 1;
      awardBases = BasesTakenGet();
      if (FastPlay()) {
        BattingViewSet(choice);
      } else {
        ModeSet(CAMERA_HIT_BY_PITCH);
        chargeStart = -1.0f;
        chargePending = hardHitFlag;
      }
      break;
    case EVENT_HARD_HIT_BY_PITCH:
      hardHitFlag = 1;
      if (mode == CAMERA_HIT_BY_PITCH) chargePending = 1;
      break;
    case EVENT_SWING:
      swingFlag = 1;
      break;
    case EVENT_PAUSE_OPENED:
      pauseFlag = 1;
      break;
    case EVENT_STEAL_START:
      stealFlag = 1;
      break;
    case EVENT_PITCH_THROWN:
      pitchFlag = 1;
      break;
    case EVENT_BALL_LEFT_PARK:
      leftParkFlag = 1;
      break;
    case EVENT_BALL_CONTACT:
      contactFlag = 1;
      break;
    case EVENT_FIREWORKS_STOP:
      fireworksStopFlag = 1;
      break;
    case EVENT_BALL_IN_PLAY:
    case EVENT_FIELDER_THROW:
      ModeSet(CAMERA_BASE_PLAYS);
      if (event == EVENT_FIELDER_THROW) {
        playStored = 1;
        playThrower = w[0];
        playBase = w[2];
        // The kind of play: 1 a throw from the outfield, 2 an infielder's throw to first,
        // 3 an infielder's throw to another base (the start of a double play).
        playType = playThrower >= 6 && playThrower <= 8 ? 1 : playBase == 1 ? 2 : 3;
        playPoint = ballPoint;
      }
      TrackingTake(0, &ballPoint, -1);
      break;
    case EVENT_LANDING_ANNOUNCED:
      if (g_program == kProgramContest) std::memcpy(followLanding, w, sizeof followLanding);
      if (w[0] == 0 || g_program == kProgramContest) AngleShot(w);
      break;
    case EVENT_PITCH_RELEASE:
      // Each play starts with clean flags: what the last pitch brought (a swing, a hit
      // batter) says nothing about this one.
      EventFlagsClear();
      break;
    case EVENT_PICKOFF:
    case EVENT_CATCHER_THROW:
      EventFlagsClear();
      ModeSet(CAMERA_PICK_OFF);
      playBase = w[0];
      playType = event == EVENT_CATCHER_THROW ? 1 : 0;
      pickOffIndex = playType ? PickOffBank::CatcherGroup(playBase) : PickOffBank::PitcherGroup(playBase);
      variant = static_cast<int>(random() & 1);
      TakeShot(g_pickOffBank.Shot(pickOffIndex, variant), -1);
      subStep = 1;
      break;
    case 53:
      SetPieceSet(6, w[0] == 1 ? 1 : 0, nullptr);
      break;
    case 71:
      SetPieceSet(13, 0, nullptr);
      break;
    case 82:
      SetPieceSet(12, 0, nullptr);
      break;
    case EVENT_THROW_RELEASE:
      if (mode == CAMERA_BASE_PLAYS && playStored) BasePlayPick(w);
      break;
    case EVENT_CATCH:
      if (mode == CAMERA_BATTING_VIEW) {
        const int pitcherView = battingViewChoice == 4;
        ModeSet(CAMERA_CATCH_AT_PLATE);
        if (pitcherView) {
          TakeShot(BatViewBank.Slot(1), -1);
          subStep = 1;
        } else {
          subStep = 2;
          TakeShot(SetPieceBank.Shot(8, 0), 6);
        }
        break;
      }
      if (mode == CAMERA_BASE_PLAYS) {
        Vec3 at;
        std::memcpy(&at, &w[4], sizeof(Vec3));
        if (subStep == 0 && w[7]) {
          heldPoint = at;
          TrackingTake(2, &heldPoint, 0);
        } else if (subStep == 1 && basePlayIndex == 3 && w[7]) {
          heldPoint = at;
          static_cast<CCameraViewBaseCam*>(g_baseCamBank.Slot(3))->tracked = &heldPoint;
        }
      }
      break;
    case EVENT_HOME_RUN:
      if (FastPlay()) {
        BattingViewSet(choice);
        break;
      }
      // The tracking shot stays on until the sequence's first shot, looking where the ball
      // was as the home run was called.
      TrackingHold();
      ModeSet(CAMERA_HOME_RUN);
      homeRunFlag = 1;
      stadiumShowDone = 0;
      subStep = 1;
      break;
    case EVENT_REPLAY_START:
    case EVENT_REPLAY_VIEWER_START:
      // The contest's replays play back without the recorded camera path: the followed
      // ball is followed again.
      if (g_program == kProgramContest) {
        if (event == EVENT_REPLAY_START && followFlag) followReplay = 1;
        break;
      }
      ModeSet(CAMERA_REPLAY_PATH);
      break;
    case EVENT_REPLAY_END:
    case EVENT_REPLAY_VIEWER_END:
      // The recorded path has played out: back to the batting view, which the next event
      // of the game moves on from.
      if (mode == CAMERA_REPLAY_PATH) BattingViewSet(choice);
      break;
    default:
      break;
  }
}
