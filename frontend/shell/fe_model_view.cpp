/*
 * Keeps, for each model slot, a position, a heading, a timed move and turn, and a four-step
 * animation cycle. The start methods only record what is to happen; Update then advances each
 * active slot by one frame and goes to the next animation when its caller reports that the current
 * one has ended. RoleSet separately sets up the player's hand and equipment and the bat's grip.
 */
#include "frontend/shell/fe_model_view.h"

#include <algorithm>

#include "models/zor_player.h"
#include "scene/bat_object.h"

FeModelView* g_feModelView = nullptr;

namespace {

// Set 0: three times one pose (ids 26-50), then a short animation 0-3; set 1: animation
// 18; set 2: one of 18-25 four times; set 3: the three fixed rows.
int Set0(int row, int step) { return step < 3 ? 26 + row : row % 4; }
constexpr int kSet3[3][4] = {{13, 16, 13, 16}, {12, 17, 12, 17}, {18, 18, 18, 18}};

}  // namespace

int FeModelView::AnimationId(int set, int row, int step) {
  if (set < 0 || set >= kSets) return -1;
  // A bad row falls back to row 0, while a bad set gives -1. In set 0, row 6 plays 32 three times
  // and then 2.
  if (row < 0 || row >= kRows[set]) row = 0;
  step &= 3;
  switch (set) {
    case 0: return Set0(row, step);
    case 1: return 18;
    case 2: return 18 + row;
    default: return kSet3[row][step];
  }
}

void FeModelView::PositionSet(int slot, const float position[3]) {
  Slot& s = slots[slot];
  s.active = 1;
  // A move still running is not stopped and will write over this position at its next step.
  std::copy(position, position + 3, s.position);
}

void FeModelView::MoveStart(int slot, const float from[3], const float to[3], int frames, int delay, int endAction) {
  Slot& s = slots[slot];
  s.active = 1;
  std::copy(from, from + 3, s.move.from);
  std::copy(to, to + 3, s.move.to);
  // The model stands at the start of its path while the delay runs.
  std::copy(from, from + 3, s.position);
  // At least one frame, since Step divides by total.
  s.move.total = std::max(1, frames);
  s.move.left = s.move.total;
  s.move.delay = delay;
  s.move.endAction = endAction;
}

void FeModelView::TurnStart(int slot, int frames, int delay, int endAction, float heading) {
  Slot& s = slots[slot];
  // Turns from the present heading in a straight line to the new value, with no wrapping of
  // angles. Unlike MoveStart it does not make the slot active.
  s.turn.from[0] = s.heading;
  s.turn.to[0] = heading;
  s.turn.total = std::max(1, frames);
  s.turn.left = s.turn.total;
  s.turn.delay = delay;
  s.turn.endAction = endAction;
}

void FeModelView::AnimStart(int slot, int set, int row) {
  Slot& s = slots[slot];
  // Clamped first, because the set indexes kRows on the next line.
  s.set = std::clamp(set, 0, kSets - 1);
  s.row = row >= 0 && row < kRows[s.set] ? row : 0;
  s.step = 0;
  s.animating = 1;
  s.animId = AnimationId(s.set, s.row, 0);
}

void FeModelView::AnimStop(int slot) {
  slots[slot].animating = 0;
  slots[slot].animId = -1;
}

void FeModelView::AnimRowSet(int slot, int row) {
  Slot& s = slots[slot];
  if (row < 0 || row >= kRows[s.set]) row = 0;
  // Choosing the same row again lets its cycle run on instead of restarting it.
  if (row == s.row) return;
  s.row = row;
  s.step = 0;
  s.animId = AnimationId(s.set, s.row, 0);
}

void FeModelView::RoleSet(int slot, int role, int leftHanded) {
  Slot& s = slots[slot];
  s.role = role;
  s.leftHanded = leftHanded ? 1 : 0;
  s.batShown = role == 3;
  if (ZorPlayer* p = players_[slot]) {
    if (role == 3) p->info->SetBatHand(s.leftHanded);
    else p->info->SetThrowHand(s.leftHanded);
    p->SetEquipment(role, 1);
  }
  // There is one bat for all slots, so its visibility follows the latest call for whichever slot.
  if (bat_ != nullptr) bat_->SetAtomicVisible(0, s.batShown ? 1 : 0);
  if (!s.batShown) return;
  // The left-handed grip mirrors the sideways offset and uses the other hand's bone.
  s.batOffset[0] = leftHanded ? -kBatOffset[0] : kBatOffset[0];
  s.batOffset[1] = kBatOffset[1];
  s.batOffset[2] = kBatOffset[2];
  s.batBone = leftHanded ? kBatBoneLeft : kBatBoneRight;
  Matrix4& grip = batGrip_[slot];
  Matrix4Identity(&grip);
  grip.m[12] = s.batOffset[0], grip.m[13] = s.batOffset[1], grip.m[14] = s.batOffset[2];
}

// A timed change: nothing while the delay counts down, then one frame of the way each
// step, the last on the step that reaches the end.
void FeModelView::Step(Timed& t, float* value, int components, int32_t& active) {
  if (t.left <= 0) return;
  if (t.delay > 0) {
    --t.delay;
    return;
  }
  --t.left;
  // left has already been lowered, so the first step moves: over 4 frames from 0 to 8 the values
  // are 2, 4, 6 and 8.
  const float k = std::clamp(float(t.total - t.left) / float(t.total), 0.0f, 1.0f);
  for (int i = 0; i < components; ++i) value[i] = t.from[i] + (t.to[i] - t.from[i]) * k;
  // End action 1 switches the slot off, and Update skips it until something makes it active again.
  if (t.left == 0 && t.endAction == 1) active = 0;
}

void FeModelView::Update(float frameTime, const bool animationEnded[kSlots]) {
  s_frameTime = frameTime;
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots[i];
    if (!s.active) continue;
    Step(s.move, s.position, 3, s.active);
    Step(s.turn, &s.heading, 1, s.active);
    // With no array passed the current animation is simply kept; after step 3 the cycle returns to
    // 0.
    if (s.animating && animationEnded != nullptr && animationEnded[i]) {
      s.step = (s.step + 1) & 3;
      s.animId = AnimationId(s.set, s.row, s.step);
    }
  }
}
