#include "longhit/fielding_side.h"

#include <cmath>
#include <cstring>

#include "longhit/contest_world.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/action.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr double kPi = 3.14159265358979323846;
// The fielder task's command slots 1-14 answer the words 1-14.
constexpr int kCodesWired = 14;
constexpr int kRunCode = 0, kThrowCode = 1;
constexpr int kReadyState = 5;
constexpr int kTurnCodeIndex = 11;
// A fielder more than this off his place runs back to it.
constexpr float kHomeSlack = 1.0f;
// An unhurried throw-in, as the match's fielders make one with no runner to play.
constexpr float kThrowInMph = 70.0f;
constexpr int kThrowInKind = 1;
constexpr int kSecondBase = 3, kShortstop = 5;
// Home plate in the field frame.
constexpr float kPlateZ = 62.757f;
// How much nearer a rolling ball must be to another fielder before he takes it over.
constexpr float kTakeOver = 30.0f;

double Remaining(double wanted, double now) {
  double r = std::fmod(wanted - now, 2.0 * kPi);
  if (r > kPi) r -= 2.0 * kPi;
  if (r < -kPi) r += 2.0 * kPi;
  return r;
}

}  // namespace

const float FieldingSide::kHeadings[kFielders] = {0, 180, -45, -22, 45, 22, 30, 0, -30};

// ---- the heading record ---------------------------------------------------------------------

void HeadingRecord::Init() {
  int32_t kept[3];
  std::memcpy(kept, spare, sizeof kept);
  *this = HeadingRecord{};
  std::memcpy(spare, kept, sizeof kept);
  points[3].y = 5.0f;
  reach = 20.0f;
  scale = 1.0f;
  for (Matrix4& m : matrices) Matrix4Identity(&m);
}

void HeadingRecord::InitFor(uint8_t indexArg, const void* sourceArg) {
  Init();
  index = indexArg;
  source = sourceArg;
}

// ---- the side ---------------------------------------------------------------------------------

int FieldingSide::FielderBool(int slot) const {
  const CPlayerMotion* b = bodies[slot];
  return b != nullptr && b->role == BODY_FIELDER;
}

void FieldingSide::Place(const Vec3& origin) {
  for (int slot = 0; slot < kFielders; ++slot) {
    spots[slot] = Vec3{FieldSpots::spots[kTeam][slot].x + origin.x, FieldSpots::spots[kTeam][slot].y + origin.y,
                       FieldSpots::spots[kTeam][slot].z + origin.z};
    CPlayerMotion* body = world->FielderBodyGet(slot);
    bodies[slot] = body;
    // Only a body with a character to show is placed.
    if (body == nullptr || (body->model == nullptr && !SkelAnimatedBool(&body->skeleton))) continue;
    SkeletonPlaceAt(&body->skeleton, spots[slot]);
    AnimSkel::SetHeading(&body->skeleton.skel, kHeadings[slot] * kDegToRad, 1.0f);
  }
}

void FieldingSide::TurnToHeading(CPlayerMotion* body, int32_t* command, float degrees, float fraction,
                                 int readyState, int turnCode) {
  if (body == nullptr) return;
  CActionFielder& a = body->fielderTask.action;
  const float wanted = degrees * kDegToRad;
  a.wantedHeading = wanted;
  AnimSkel& s = body->skeleton.skel;
  const double remaining = Remaining(static_cast<double>(wanted), static_cast<double>(s.heading));
  if (std::fabs(remaining) < 1.0e-4) return;
  // A turn the fielder can play (he stands ready and it is more than a step round) is his
  // own motion; anything less he is blended round by.
  if (a.state == readyState && std::fabs(remaining) > 0.15707964 && command != nullptr) {
    *command = body->fielderTask.commandCodes[turnCode];
  } else {
    AnimSkel::SetHeading(&s, static_cast<float>(static_cast<double>(s.heading) + remaining * fraction), 1.0f);
  }
}

void FieldingSide::WatcherSet(int slot, int clearBall) {
  watcher = slot;
  CPlayerMotion* body = slot >= 0 && slot < kFielders ? bodies[slot] : nullptr;
  if (body != nullptr && body->model != nullptr) {
    lookAt = body->skeleton.skel.orientation;
  } else {
    Matrix4Identity(&lookAt);
  }
  watchDistance = 80.0f;
  if (clearBall) world->BallReset();
}

void FieldingSide::Init(ContestWorld* worldArg, const Vec3& origin) {
  world = worldArg;
  ready = 0;
  thrower = receiver = -1;
  Place(origin);
  for (int slot = 0; slot < kFielders; ++slot) {
    commands[slot] = 0;
    CPlayerMotion* body = bodies[slot];
    // The pitcher and the catcher are the pitching side's.
    if (body == nullptr || slot < 2) continue;
    CTaskFielder& task = body->fielderTask;
    CPlayerMotion::AssignTask(body, BODY_FIELDER, &spots[slot], 1);
    task.command = &commands[slot];
    for (int i = 0; i < CTaskFielder::kCodes; ++i) task.commandCodes[i] = i < kCodesWired ? i + 1 : -1;
    task.action.goal = &spots[slot];
    TurnToHeading(body, &commands[slot], kHeadings[slot], 0.9f, kReadyState, kTurnCodeIndex);
  }
  heading.InitFor(1, nullptr);
  // The side faces the plate from centre field.
  heading.angles[0] = 90.0f;
  heading.angles[1] = -1.5707964f;
  heading.angles[2] = 100.0f;
  Matrix4Identity(&lookAt);
  world->BallReset();
  WatcherSet(kWatcher, 0);
  ready = 1;
}

void FieldingSide::ThrowIn(int slot) {
  // The ball goes to the middle infielder on its side of the field.
  CPlayerMotion* body = bodies[slot];
  CBallManager* ball = body->ballManager;
  const int to = body->skeleton.skel.position.x > 0.0f ? kSecondBase : kShortstop;
  if (!FielderBool(to) || to == slot) return;
  CPlayerMotion* rb = bodies[to];
  CPlayerMotion::ThrowReceiverSet(body, rb);
  Vec3 target;
  CPlayerMotion::ThrowTargetGet(&target, rb);
  ball->ThrowSetup(ball->BallPosition(), target, &rb->skeleton, kThrowInKind, kThrowInMph, 1.0f);
  commands[slot] = body->fielderTask.commandCodes[kThrowCode];
  thrower = slot;
  receiver = to;
}

void FieldingSide::Update(float dt) {
  if (!ready) return;
  CBallManager* ball = nullptr;
  for (CPlayerMotion* b : bodies)
    if (b != nullptr && b->ballManager != nullptr) ball = b->ballManager;
  if (ball == nullptr) return;
  const uint32_t flags = ball->flags;
  int holder = -1;
  for (int slot = 0; slot < kFielders; ++slot)
    if (bodies[slot] != nullptr && ball->holder == &bodies[slot]->skeleton) holder = slot;
  // The throw-in ends when somebody other than the thrower has the ball.
  if (thrower >= 0 && !(flags & STATE_IN_THROW) && holder != thrower) thrower = receiver = -1;
  ChaseUpdate(ball, holder);
  // An outfielder with the ball throws it in, once: his task waits for his catch to
  // finish by itself.
  if (holder >= 6 && FielderBool(holder) && thrower != holder && !(flags & STATE_IN_THROW)) ThrowIn(holder);
  // The ball is dead in the battery's hands: everyone away from his place goes back to it
  // and turns to his heading there.
  const int dead = (holder == 0 || holder == 1) && !(flags & (STATE_IN_HIT | STATE_IN_THROW));
  if (dead) chaser = -1;
  for (int slot = 2; slot < kFielders; ++slot) {
    if (!FielderBool(slot)) continue;
    CPlayerMotion* body = bodies[slot];
    CTaskFielder& task = body->fielderTask;
    if (dead) {
      task.action.goal = &spots[slot];
      task.action.wantedHeading = kHeadings[slot] * kDegToRad;
      const Vec3 p = body->skeleton.skel.position;
      const float dx = p.x - spots[slot].x, dz = p.z - spots[slot].z;
      const int away = dx * dx + dz * dz > kHomeSlack * kHomeSlack;
      if (!task.running && away && task.action.state == kReadyState) {
        commands[slot] = task.commandCodes[kRunCode];
      } else if (!task.running && !away) {
        TurnToHeading(body, &commands[slot], kHeadings[slot], 0.9f, kReadyState, kTurnCodeIndex);
      }
    }
    CPlayerMotion::Update(body, dt);
    commands[slot] = 0;
  }
  if (bodies[watcher] != nullptr) lookAt = bodies[watcher]->skeleton.skel.orientation;
}

// A batted ball that stays fair in the park: the fielder nearest where it comes down runs
// for it, to its landing point while it is in the air and after it as it rolls; near it,
// his task's catch planning fields it.
void FieldingSide::ChaseUpdate(CBallManager* ball, int holder) {
  const uint32_t flags = ball->flags;
  const int live = (flags & STATE_IN_HIT) && !(flags & (STATE_HOME_RUN | STATE_FOUL_BALL | STATE_GROUND_RULE_DOUBLE)) &&
                   holder < 0;
  if (!live) {
    chaser = -1;
    return;
  }
  const Vec4& landing = ball->predictedGroundPoint;
  const int inAir = (ball->hitMarks & STATE_HIT_GROUND) && ball->pathTime < landing.w;
  const Vec3 at = inAir ? Vec3{landing.x, 0.0f, landing.z} : ball->BallPosition();
  // Fair ground: inside the lines from home plate.
  const float depth = kPlateZ - at.z;
  if (!(ball->hitMarks & STATE_HIT_GROUND) || at.x > depth || -at.x > depth) return;
  chasePoint = Vec3{at.x, 0.0f, at.z};
  // The nearest goes; once the ball rolls, a fielder it comes much nearer to takes over and
  // the one who had it goes back toward his place.
  int nearest = -1;
  float best = 1.0e30f, current = 1.0e30f;
  for (int slot = 2; slot < kFielders; ++slot) {
    if (!FielderBool(slot)) continue;
    const Vec3 p = bodies[slot]->skeleton.skel.position;
    const float d = std::sqrt((p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z));
    if (slot == chaser) current = d;
    if (d < best) {
      best = d;
      nearest = slot;
    }
  }
  if (nearest < 0) return;
  if (chaser < 0 || (!inAir && nearest != chaser && best + kTakeOver < current)) {
    if (chaser >= 0) bodies[chaser]->fielderTask.action.goal = &spots[chaser];
    chaser = nearest;
  }
  CTaskFielder& task = bodies[chaser]->fielderTask;
  const int a = task.action.state;
  // Fielding it already (the catch plan, a catch, a pick-up) or on his way: let him be.
  if (a != kReadyState && a != 14 && a != 19 && a != 20) return;
  task.action.goal = &chasePoint;
  if (!task.running) commands[chaser] = task.commandCodes[kRunCode];
}
