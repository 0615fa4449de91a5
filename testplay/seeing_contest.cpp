#include "testplay/seeing_contest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/game.h"
#include "core/league_data.h"
#include "longhit/contest_overlay.h"
#include "longhit/contest_play_manager.h"
#include "longhit/contest_program.h"
#include "motion/batter_action.h"
#include "motion/player_motion.h"
#include "platform/pad.h"
#include "sim/ball_manager.h"

namespace seeing {
// Named, not anonymous: the unity build compiles this file with the match's seeing player,
// whose own names (kCross, Play...) would otherwise meet these.
namespace contest_hands {

constexpr uint16_t kCross = 0x0040, kUp = 0x1000;
constexpr float kPlateZ = 63.0f;
// What he knows of his own swing: the bat comes over the plate this long after it starts.
constexpr float kSwingToPlate = 0.13f;
// How a ball he met tells him his timing: a ball sent out along the line to his pull side
// came from a swing about 40 ms early, one along the other line from a swing as late.
constexpr float kDegreesPerSecond = 45.0f / 0.04f;
// A home-run hitter pulls: he means to send the ball out this far to his pull side of
// straightaway centre field, toward the nearer fence.
constexpr float kPullAim = 35.0f;
constexpr int kPressFrames = 3;

// His own generator (a small xorshift), so that his draws leave the game's rolls alone.
struct Draw {
  uint64_t s = 0x2545F4914F6CDD1Dull;
  uint32_t Next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 32);
  }
  float Between(float a, float b) { return a + (b - a) * static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }
};

struct Player {
  Draw draw;
  float spread = 0.05f;  // seconds either way
  float frame = 1.0f / 30.0f;
  // The pitch in front of him.
  int inPitch = 0, releaseFrame = -1, crossed = 0, pressAt = -1, swingSeenAt = -1, judged = 0;
  float lastZ = 0.0f;
  int lastFrame = -1;
  // What the pitches he has seen taught him.
  float flightSum = 0.0f;
  int flightsSeen = 0;
  float bias = 0.0f;  // seconds he now presses later than his reckoning
  // The turn and what the meter shows.
  int entrant = -1, outs = 0, homeRunThisPitch = 0, homeRunThisTurn = 0;
  // Leaving at the end menu.
  int boardAt = -1, endMenuAt = -1, reported = 0;
  ContestTally tally;
};

Player g_player;

int HostPad(int controller) { return controller == 1 ? 4 : 0; }

void TurnFollow(Player& p) {
  const HomeRunContest& c = g_managerTest.contest;
  const int state = g_managerTest.playState;
  if (!c.batterUp || c.current >= c.entrantCount || state == 16 || state == 19) return;
  const int outs = c.entrants[c.current].outs;
  if (c.current != p.entrant || outs < p.outs) {
    p.entrant = c.current;
    p.homeRunThisTurn = 0;
    p.tally.turns++;
  }
  p.outs = outs;
}

// The batter stands on the plate's +x side for batting-side flag 0; he pulls the ball to his
// own side of the field.
float PullSign() { return g_managerTest.contest.battingSide == 0 ? 1.0f : -1.0f; }

void PitchWatch(Player& p, int frame) {
  const uint32_t flags = g_ballManager.flags;
  const Vec3 ball = g_ballManager.BallPosition();
  const int inPitch = (flags & STATE_IN_PITCH) ? 1 : 0;
  if (inPitch && !p.inPitch) {
    // The ball has left the pitcher's hand: he reckons when to press.
    p.releaseFrame = frame;
    p.crossed = 0;
    p.swingSeenAt = -1;
    p.judged = 0;
    p.homeRunThisPitch = 0;
    p.pressAt = -1;
    if (p.flightsSeen > 0) {
      const float flight = p.flightSum / static_cast<float>(p.flightsSeen);
      const float when = flight - kSwingToPlate + p.bias + p.draw.Between(-p.spread, p.spread);
      p.pressAt = frame + static_cast<int>(std::lround(when / p.frame));
      if (p.pressAt <= frame) p.pressAt = frame + 1;
    }
  }
  p.inPitch = inPitch;
  // The plate crossing of a pitch nobody hit: its flight, and for a swing that missed, how
  // far apart the bat and the ball came over the plate.
  if (inPitch && !p.crossed && p.releaseFrame >= 0 && !(flags & STATE_IN_HIT) && ball.z >= kPlateZ &&
      p.lastFrame == frame - 1 && ball.z > p.lastZ) {
    p.crossed = 1;
    const float at = static_cast<float>(frame - 1) + (kPlateZ - p.lastZ) / (ball.z - p.lastZ);
    p.flightSum += (at - static_cast<float>(p.releaseFrame)) * p.frame;
    p.flightsSeen++;
    if (p.swingSeenAt >= 0) {
      const float batOver = static_cast<float>(p.swingSeenAt) * p.frame + kSwingToPlate;
      p.bias += 0.5f * (at * p.frame - batOver);
    }
  }
  p.lastZ = ball.z;
  p.lastFrame = frame;
  // He sees his own swing start.
  if (p.swingSeenAt < 0 && p.releaseFrame >= 0) {
    const HomeRunContest& c = g_managerTest.contest;
    const CPlayerMotion* batter = c.batterUp ? CPlayerMotion::GetPlayer(0, c.current) : nullptr;
    if (batter && batter->batterTask.action.state == batter_state::kSwing) {
      p.swingSeenAt = frame;
      p.tally.swings++;
      if (std::getenv("SEEING_DEBUG"))
        std::fprintf(stderr, "SWING frame %d release %d press %d c %.3f accepted %d bias %.3f\n", frame, p.releaseFrame,
                     p.pressAt, g_ballManager.batContact.contactOffset, g_ballManager.contactAccepted, p.bias);
    }
  }
  // A ball he met: once it is well out, its direction tells him how early or late he was.
  if ((flags & STATE_IN_HIT) && !p.judged) {
    const float out = kPlateZ - ball.z;
    if (out > 30.0f) {
      p.judged = 1;
      const float degrees = std::atan2(ball.x * PullSign(), out) * 57.29578f;
      p.bias += 0.5f * (degrees - kPullAim) / kDegreesPerSecond;
      if (std::getenv("SEEING_DEBUG")) std::fprintf(stderr, "HIT degrees %.1f bias %.3f\n", degrees, p.bias);
    }
  }
  if ((flags & STATE_HOME_RUN) && (flags & STATE_IN_HIT) && !p.homeRunThisPitch) {
    p.homeRunThisPitch = 1;
    p.tally.homeRuns++;
    if (!p.homeRunThisTurn) p.tally.turnsWithHomeRun++;
    p.homeRunThisTurn = 1;
  }
  if (p.homeRunThisPitch && g_managerTest.contest.distanceReadout > p.tally.longest) {
    p.tally.longest = g_managerTest.contest.distanceReadout;
  }
}

void Report(const Player& p) {
  const ContestTally& t = p.tally;
  std::printf("Seeing batter (spread %.0f ms): %d turns, %d with a home run; %d swings, %d home runs; longest %.0f ft\n",
              static_cast<double>(p.spread * 1000.0f), t.turns, t.turnsWithHomeRun, t.swings, t.homeRuns,
              static_cast<double>(t.longest));
  std::fflush(stdout);
}

void Play(int frame) {
  Player& p = g_player;
  if (Game_FrameTime > 0.001f && Game_FrameTime < 0.2f) p.frame = Game_FrameTime;
  const uint8_t* settings = LowMem_Settings();
  uint16_t held[2] = {0, 0};
  TurnFollow(p);
  PitchWatch(p, frame);
  const HomeRunContest& c = g_managerTest.contest;
  if (std::getenv("SEEING_DEBUG") && frame % 30 == 0) {
    const CPlayerMotion* b = c.batterUp ? CPlayerMotion::GetPlayer(0, c.current) : nullptr;
    const CPlayerMotion* pt = CPlayerMotion::GetPlayer(1, 0);
    std::fprintf(stderr, "SEE %d play %d screen %d batter %d pitcher %d flags %x press %d flights %d bias %.3f cur %d outs %d\n", frame,
                 g_managerTest.playState, ContestProgram_OverlayScreenGet(), b ? b->batterTask.action.state : -1,
                 pt ? pt->pitcherTask.action.state : -1, g_ballManager.flags, p.pressAt, p.flightsSeen, p.bias, c.current,
                 c.entrants[c.current].outs);
  }
  const int pad = c.pad == 1 ? 1 : 0;
  if (p.pressAt >= 0 && frame >= p.pressAt && frame < p.pressAt + kPressFrames) held[pad] |= kCross;
  // The standings after a round wait for him: he reads them a moment and goes on.
  if (ContestProgram_OverlayScreenGet() == ContestOverlay::kStandingsRound) {
    if (p.boardAt < 0) p.boardAt = frame;
    if ((frame - p.boardAt) % 120 == 90) held[0] |= kCross;
  } else {
    p.boardAt = -1;
  }
  // The end menu: Quit (one up from the first choice), then yes on the confirmation.
  if (ContestProgram_OverlayScreenGet() == ContestOverlay::kEndMenu || g_managerTest.playState == 19) {
    if (!p.reported) {
      p.reported = 1;
      Report(p);
    }
    if (ContestProgram_OverlayScreenGet() == ContestOverlay::kEndMenu && p.endMenuAt < 0) p.endMenuAt = frame;
    if (p.endMenuAt >= 0) {
      const int since = (frame - p.endMenuAt) % 300;
      if (since == 60) held[0] |= kUp;
      if (since == 65 || since == 120) held[0] |= kCross;
    }
  }
  // Every controller an entrant plays is in his hands.
  const int entrants = ContestEntrantCountGet(settings);
  int used[2] = {0, 0};
  for (int i = 0; i < entrants; ++i) used[ContestControllerGet(settings, i) - 1] = 1;
  used[0] = 1;
  const uint8_t sticks[4] = {128, 128, 128, 128};
  for (int k = 0; k < 2; ++k) {
    if (used[k]) plat::PadHostHold(HostPad(k), held[k], sticks);
  }
}

}  // namespace contest_hands

using contest_hands::g_player;

void ContestInstall(uint32_t seed, float spreadMs) {
  contest_hands::Player& p = g_player;
  p.draw.s ^= static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1;
  for (int i = 0; i < 8; ++i) p.draw.Next();
  p.spread = spreadMs / 1000.0f;
  plat::PadHostPlayerSet(&contest_hands::Play);
}

const ContestTally& ContestTallyGet() { return g_player.tally; }

}  // namespace seeing
