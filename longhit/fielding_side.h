// The contest's fielding side: the nine bodies of team 1 stand at their places in the
// field, turned to their positions' headings, with the centre fielder watching the plate.
// Every body but the pitcher and the catcher (whom the pitching side takes over) runs its
// fielder task: a ball that stays in the park is chased and fielded by the task's own catch
// planning, the fielder who has it throws it in to the nearer middle infielder, and once
// the ball is back in the pitcher's hand everyone who left his place runs back to it and
// turns to his heading again.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CPlayerMotion;
class ContestWorld;

// The fielding side's heading record: where its watching fielder looks from and turns to.
struct HeadingRecord {
  // Every field to its resting value: zeros, the fourth point 5 high, 20 and 15 and 1 for
  // its three distances, identity matrices, no source.
  void Init();
  // Init, then the record's index and the object it follows.
  void InitFor(uint8_t indexArg, const void* sourceArg);

  int16_t index = 0;
  int32_t words[6] = {};
  Vec3 points[4] = {};
  float angles[3] = {};
  float reach = 0.0f;
  float weights[7] = {};
  uint8_t mode = 0;
  float scale = 0.0f;
  int32_t spare[3] = {};  // kept by Init
  Matrix4 matrices[2] = {};
  const void* source = nullptr;
  int32_t last = 0;
};

struct FieldingSide {
  static constexpr int kFielders = 9;  // line-up slots 0-8 of team 1
  static constexpr int kWatcher = 7;   // the centre fielder
  static constexpr int kTeam = 1;
  // Each position's heading in degrees, by line-up slot (0 faces home plate).
  static const float kHeadings[kFielders];

  // Places the side (Place), wires every fielder but the battery to its command word with
  // the fielder role and turns him to his heading, clears the ball's words, makes the
  // centre fielder the watcher and readies the side.
  void Init(ContestWorld* worldArg, const Vec3& origin);
  // Every body of slots 0-8 that stands parked with a model goes to its field position
  // (offset by the origin) turned to its heading.
  void Place(const Vec3& origin);
  // Turns a fielder toward a heading (degrees): a ready fielder far off it is told to
  // play his turn; a nearer one is blended round by `fraction` of what remains. The
  // remaining angle is compared in double precision, so a fielder already on his heading
  // is left alone.
  static void TurnToHeading(CPlayerMotion* body, int32_t* command, float degrees, float fraction, int readyState,
                            int turnCode);
  // The watching fielder: the look-at matrix is his model's; with `clearBall` the ball's
  // flag word, marks and holder are cleared too.
  void WatcherSet(int slot, int clearBall);
  // One frame of the side: the throw-in of a fielded ball, the way back to the places,
  // and each fielder's step.
  void Update(float dt);

  int32_t ready = 0;
  int32_t commands[kFielders] = {};
  CPlayerMotion* bodies[kFielders] = {};
  Vec3 spots[kFielders] = {};
  int32_t watcher = kWatcher;
  Matrix4 lookAt{};
  float watchDistance = 0.0f;  // 80 ft, set with the watcher; the camera frames the play itself
  HeadingRecord heading;
  // The throw-in under way: the thrower and the receiver's slot (-1 none).
  int32_t thrower = -1;
  int32_t receiver = -1;
  // The fielder running for a batted ball (-1 none) and where he runs to.
  int32_t chaser = -1;
  Vec3 chasePoint{};

 private:
  int FielderBool(int slot) const;
  void ThrowIn(int slot);
  void ChaseUpdate(class CBallManager* ball, int holder);
  ContestWorld* world = nullptr;
};
