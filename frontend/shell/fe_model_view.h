// The front end's player models: up to two players placed in front of the turning
// backdrop, each with a timed move, a timed turn and an animation sequence, and the bat
// in a batter's hands. Placement is relative to the stadium camera, so a player keeps his
// place on the screen while the park turns behind him.
#pragma once

#include <cstdint>

class FeModelView {
 public:
  static constexpr int kSlots = 2;
  static constexpr int kSets = 4;
  // Rows of each animation set; a row is four animation ids played in turn.
  static constexpr int kRows[kSets] = {25, 1, 8, 3};
  // The batter's bat: its grip offset under the hand's bone, x mirrored for a left-hander.
  static constexpr float kBatOffset[3] = {0.25f, -0.1f, 1.25f};
  static constexpr int kBatBoneLeft = 14;
  static constexpr int kBatBoneRight = 9;

  struct Timed {
    float from[3], to[3];
    int32_t total, left, delay, endAction;  // end action 1: the slot goes inactive at the end
  };
  struct Slot {
    int32_t active;
    float position[3];
    Timed move;
    float heading;  // radians, added to the camera's heading
    Timed turn;     // from[0] to to[0]
    int32_t set, row, step, animating;
    int32_t animId;  // the animation playing (-1 none)
    int32_t role, leftHanded;
    int32_t batShown;
    float batOffset[3];
    int32_t batBone;
  };

  // The animation of `set`, `row`, `step`; a row past the set's rows is row 0.
  static int AnimationId(int set, int row, int step);

  void PositionSet(int slot, const float position[3]);
  void MoveStart(int slot, const float from[3], const float to[3], int frames, int delay, int endAction);
  void TurnStart(int slot, int frames, int delay, int endAction, float heading);
  void AnimStart(int slot, int set, int row);
  void AnimStop(int slot);
  void AnimRowSet(int slot, int row);
  // Equipment by role; role 3 (batter) puts the bat in the hand.
  void RoleSet(int slot, int role, int leftHanded);
  // A step of each active slot: its move, its turn, and its sequence when `animationEnded`
  // says the slot's animation has run out (the character code's skeleton flags).
  void Update(float frameTime, const bool animationEnded[kSlots] = nullptr);

  Slot slots[kSlots] = {};

 private:
  static void Step(Timed& t, float* value, int components, int32_t& active);
};

extern FeModelView* g_feModelView;
