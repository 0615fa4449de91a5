// The front end's player models: up to two players placed in front of the turning
// backdrop, each with a timed move, a timed turn and an animation sequence, and the bat
// in a batter's hands. Placement is relative to the stadium camera, so a player keeps his
// place on the screen while the park turns behind him.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class BatObject;
class Camera;
class Kinematics;
class ZorPlayer;
class ZorTeam;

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

  // The first created player's record, which both slots show until a screen sets another.
  static constexpr int kFirstCreated = 840;
  static constexpr const char* kAnimations = "data/models/fe_core.abn";

  FeModelView();
  ~FeModelView();
  FeModelView(const FeModelView&) = delete;
  FeModelView& operator=(const FeModelView&) = delete;

  // Loads the front end's animation set, the created players' uniform, the character
  // models and the bat, and builds both slots' players. Without the engine or the shared
  // models the view keeps its slots (they move and turn) but draws nothing.
  void Init();
  bool PlayersBuilt() const { return players_[0] != nullptr; }
  // A slot is active with a player to draw.
  bool AnyShown() const;

  // The animation of `set`, `row`, `step`; a row past the set's rows is row 0.
  static int AnimationId(int set, int row, int step);

  void PositionSet(int slot, const float position[3]);
  void MoveStart(int slot, const float from[3], const float to[3], int frames, int delay, int endAction);
  void TurnStart(int slot, int frames, int delay, int endAction, float heading);
  void AnimStart(int slot, int set, int row);
  void AnimStop(int slot);  // part of the view's set; the screens let a sequence run on
  void AnimRowSet(int slot, int row);
  // Shows another player (his record; created: a created player's head and face), his
  // head and face read again. The player keeps reading the record: it must outlive its use.
  void PlayerSet(int slot, const struct PlayerRecord* record, int created);
  // Equipment by role; role 3 (batter) puts the bat in the hand.
  void RoleSet(int slot, int role, int leftHanded);
  // Appearance while the user edits a created player: his skin tone (0-4), and his pants,
  // the uniform set's high pants when `high` is set, else its normal ones.
  void SkinSet(int slot, int tone);
  void PantsSet(int slot, int high);
  // The fielder's glove colour (0-2) on both hands.
  void GloveSet(int slot, int index);
  // The shared bat's colour: its wood ("bat00") shows bat texture 0-3 of the players'
  // dictionary. Part of the view's set; the screens show the bat as it was loaded.
  void BatTextureSet(int kind);
  // A step of each active slot: its move, its turn, and its sequence when `animationEnded`
  // says the slot's animation has run out (the character code's skeleton flags).
  void Update(float frameTime, const bool animationEnded[kSlots] = nullptr);
  // The frame time of the views' last step (0.016 before any), which paces the tuning
  // pages' held buttons in the front end.
  static float FrameTimeGet() { return s_frameTime; }
  // The frame's step with the stadium camera: the slots' steps (a sequence moves on when
  // its clip has run out), each player placed in front of the camera, animated and posed.
  void Update(Camera* camera, float frameTime);
  // Each active slot's player drawn with the camera, then the bat once per active slot.
  void Render(Camera* camera);
  // Where a slot's player stands in the world (after Update).
  const float* WorldPosition(int slot) const { return world_[slot]; }
  ZorPlayer* Player(int slot) const { return players_[slot]; }
  BatObject* Bat() const { return bat_; }
  ZorTeam* Uniforms() const { return uniforms_; }

  Slot slots[kSlots] = {};

 private:
  static void Step(Timed& t, float* value, int components, int32_t& active);
  static inline float s_frameTime = 0.016f;
  void Play(int slot);
  void Place(int slot, Camera* camera);

  ZorTeam* uniforms_ = nullptr;
  Kinematics* kins_[kSlots] = {};
  ZorPlayer* players_[kSlots] = {};
  BatObject* bat_ = nullptr;
  float world_[kSlots][3] = {};
  bool playing_[kSlots] = {};
  float clipTime_[kSlots] = {};
  Matrix4 batGrip_[kSlots] = {};  // the bat's offset under the hand's bone
};

// The created players' heads (head 1 and 2, skin tones 0-4) and faces (tones 0-4, parts
// "n", "m", "g"), read whole at start-up; a file that is missing leaves its entry empty.
struct CustomHeadFile {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
};
void CustomHeadsLoad();
const CustomHeadFile& CustomHead(int head, int tone);
const CustomHeadFile& CustomFace(int tone, int part);

extern FeModelView* g_feModelView;
