// The create-player screen's two rating pages (batting, and pitching for a pitcher) and the
// front end's player model on every page of the screen.
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"
#include "scene/bat_object.h"

namespace {

// Masks of the pad buttons this file adds to the shared kFeUp, kFeDown, kFeConfirm and kFeBack.
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
// Elements wait kInDelay and then fade for kFade, 45 in all, which is the wait RatingPageBuild
// gives before input. Lists sit at kDepth, texts and sliders one less, and the column box and name
// plate ten more, behind them.
constexpr int kFade = 15, kInDelay = 30, kDepth = 100;
// Where a model waits out of view: slides in start here, and slides out end here except for the
// batter of the kind page.
constexpr float kOut[3] = {20, -3.9f, 180};
constexpr float kBatterRight = 4.6f, kBatterLeft = 1.8f;
constexpr int kHeightByte = 40;
constexpr float kNameAt[2] = {348, 363};
constexpr int kNameColour = 9;
constexpr float kBatShine = 0.3f;  // a light shine on the bat

// The model's equipment kinds and animation sets.
enum { kFielder = 0, kPitcherKit = 1, kCatcherKit = 2, kBatterKit = 3 };
enum { kStances = 0, kPitcherIdle = 1, kFielding = 2, kStanding = 3 };

// True for the ratings paid for with points. RatingInput uses it only to tell a refusal for lack
// of points from other refusals.
bool Costs(CreateValue v) {
  switch (v) {
    case CreateValue::kBatAvg: case CreateValue::kPower: case CreateValue::kClutch: case CreateValue::kRun:
    case CreateValue::kArm: case CreateValue::kFielding: case CreateValue::kReaction: case CreateValue::kStamina:
    case CreateValue::kEra: case CreateValue::kPitchSpeed: case CreateValue::kPitchBreak:
    case CreateValue::kPitchAccuracy:
      return true;
    default: return false;
  }
}

// The budget a rating draws on, as CreatePointsCompute takes it: 0 for pitching, 1 for batting.
// Values that cost nothing also give 1, but RatingInput tests Costs first and never asks for them.
int Budget(CreateValue v) {
  switch (v) {
    case CreateValue::kStamina: case CreateValue::kEra: case CreateValue::kPitchSpeed: case CreateValue::kPitchBreak:
    case CreateValue::kPitchAccuracy:
      return 0;
    default: return 1;
  }
}

// Sets the heading at once; clearing turn.left keeps a turn still under way from carrying on past
// it.
void HeadingNow(int slot, float heading) {
  if (!g_feModelView) return;
  FeModelView::Slot& s = g_feModelView->slots[slot];
  s.heading = heading;
  s.turn.left = 0;
}

}  // namespace

// Builds either page from nothing: texts, boxes, lists, sliders, then the model. The delivery code
// goes into the copy first because ModelRatingIn, further down, dresses the model from that copy.
// Each widget manager may be absent, and its part is then left out.
void CreateScreen::RatingPageBuild(int batting) {
  if (!batting) {
    // The delivery shown is the one the record plays.
    reinterpret_cast<PlayerRecord*>(editor.copy)->Int16Set(58, kDeliveryRows[editor.deliveryRow].code);
  }
  CreatePointsCompute(&editor, batting);
  PageTitle(batting ? "Modify Batting Attributes" : "Modify Pitching Attributes", kTitleEnd, 2, kInDelay);
  // The last name stands over the sky past the rod's end: light blue on a dark plate.
  const char* last = Name(1)[0] ? Name(1) : " ";
  // An empty last name is drawn as a single space, which is also the mark tested below to leave
  // out the plate.
  texts[1] = osdw::Text(last, kNameAt[0], kNameAt[1], 0, 1, kNameColour, kDepth - 1);
  char points[128];
  PointsFormat(batting, points);
  texts[2] = batting ? osdw::Text(points, 480, 70, 0, 1, 0, kDepth - 1) : osdw::Text(points, 490, 75, 0, 1, 0, kDepth - 1);
  for (int i = 1; i < 3; ++i) osdw::TextFadeIn(texts[i], kFade, kInDelay);
  if (g_feBoxMan) {
    // The left column's panel opens from a line.
    Panel(60, 275, 300, 10);
    // The panel grows from 10 to 70 high while its width stays 300.
    g_feBoxMan->BoxSet(box, 0, kFade, kInDelay, nullptr, 0, 0, 60, 275, 300, 10, 300, 70);
    // The right-hand column: the lists, their sliders and the points string.
    columnBox = g_feBoxMan->Create(283, 284, 0, 1, kSolidBody, kDepth + 10);
    g_feBoxMan->CornerSet(columnBox, 352, 50);
    g_feBoxMan->FadeStart(columnBox, 0, 255, 0, kFade, kInDelay, nullptr, 0, 0);
    if (last[0] != ' ' && g_feFontEngine) {
      // The plate is cut to the measured width of the name, so it needs the font engine as well as
      // the box manager.
      namePlate = osdw::PlateBehind(kNameAt[0], kNameAt[1], g_feFontEngine->TextWidthGet(last, 1), 1, kDepth + 10);
      g_feBoxMan->FadeStart(namePlate, 0, 255, 0, kFade, kInDelay, nullptr, 0, 0);
    }
  }
  if (g_feListMan) {
    if (batting) {
      // scrolls is indexed by the scroll id minus one, but selected and listScroll work with the
      // id itself.
      lists[0] = g_feListMan->Create(kLooksRows, 2, 0, 1, kDepth, &scrolls[kLooksScroll - 1], 0, 300, 3, 40, 300);
      lists[1] = g_feListMan->Create(kSplitRows, kSplitRows, 0, 0, kDepth, &scrolls[kSplitScroll - 1], 0, 250, 3, 360, 310);
      lists[2] = g_feListMan->Create(kAttributeRows, kAttributeRows, 0, 1, kDepth, &scrolls[kAttributeScroll - 1], 0, 250,
                                     3, 360, 220);
      // listScroll runs parallel to lists; RatingInput searches it to find the list that shows the
      // focused scroll.
      listScroll[0] = kLooksScroll, listScroll[1] = kSplitScroll, listScroll[2] = kAttributeScroll;
    } else {
      lists[0] = g_feListMan->Create(kPitcherRows, 2, 0, 1, kDepth, &scrolls[kPitcherScroll - 1], 0, 350, 3, 40, 305);
      lists[1] = g_feListMan->Create(kPitchRows, 11, 0, 1, kDepth, &scrolls[kPitchScroll - 1], 0, 260, 3, 370, 305);
      listScroll[0] = kPitcherScroll, listScroll[1] = kPitchScroll;
    }
    // The pitching page makes only two lists, so a negative handle is passed over. The rows come
    // from selected, which brings the cursor back to where it stood.
    for (int i = 0; i < 3; ++i) {
      if (lists[i] < 0) continue;
      g_feListMan->SelectSetQuiet(lists[i], selected[listScroll[i]]);
      g_feListMan->FadeStart(lists[i], 0, 255, 1, kFade, kInDelay, nullptr, 0, 0);
    }
  }
  if (batting && g_feSliderMan) {
    // Each slider lines up with its list row, 19 apart: row 0 at 313, row 1 at 294. The attribute
    // sliders below step by 21 and are stored after the split ones, from index kSplitRows.
    for (int i = 0; i < kSplitRows; ++i) {
      const float at[2] = {430, 313.0f - 19.0f * float(i)};
      sliders[i] = g_feSliderMan->CreateReversed(at, 0, 100, 50, 120, kDepth - 1);
    }
    for (int i = 0; i < kAttributeRows; ++i) {
      const float at[2] = {480, 223.0f - 21.0f * float(i)};
      sliders[kSplitRows + i] = g_feSliderMan->Create(at, 0, 100, 40, 0, 100, kDepth - 1);
    }
    for (int32_t s : sliders)
      if (s >= 0) {
        // The figure stands on the slider's dark red fill: near-white reads there.
        if (g_feFontEngine) g_feFontEngine->StringColorCodeSet(g_feSliderMan->sliders[s].valueString, kFeRodTextPlain);
        // The fade begins only after kInDelay, so the slider is made invisible now.
        g_feSliderMan->AlphaSet(s, 0, 0, 0, 0);
        g_feSliderMan->FadeStart(s, 0, 255, kFade, kInDelay, nullptr, 0, 0);
      }
  }
  focus = 0;
  activeRight = 0;
  ModelRatingIn(batting);
  if (g_feButtonBar) g_feButtonBar->LegendSet(batting ? 46 : 33);
  const int input = batting ? 9 : 7;
  state = input;  // the lists are drawn for the page they belong to
  ListsRefresh();
  // 45 is kInDelay plus kFade: input starts once everything has faded in.
  Wait(45, input);
}

// Handles one kind of press per call, in the order of the branches. Changing a value, confirming
// and going back return early; moving the cursor, or no press at all, ends in ListFocus.
void CreateScreen::RatingInput(int batting) {
  const int left = batting ? kLooksScroll : kPitcherScroll;
  // The batting page's right column is two lists used as one, and activeRight tells which of them
  // has the cursor.
  const int right = batting ? (activeRight ? kAttributeScroll : kSplitScroll) : kPitchScroll;
  const int scroll = focus ? right : left;
  // A reference, so moving the cursor below writes straight into selected and is remembered.
  int32_t& row = selected[scroll];
  if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
    focus = focus ? 0 : 1;
    osdw::Sound(1);
  } else if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
    const bool down = FePressed(-1, kFeDown) != 0;
    // Up from the first attribute row crosses to the split list, and Down from the last split row
    // crosses back. Neither list's row is changed, so the cursor lands on the row that list last
    // held.
    if (batting && focus && !down && activeRight == 1 && row == 0) {
      activeRight = 0;
      osdw::Sound(2);
    } else if (batting && focus && down && activeRight == 0 && row == kSplitRows - 1) {
      activeRight = 1;
      osdw::Sound(2);
    } else {
      const int rows = scroll == kLooksScroll ? kLooksRows : scroll == kPitcherScroll ? kPitcherRows
                     : scroll == kPitchScroll ? kPitchRows : scroll == kSplitScroll ? kSplitRows : kAttributeRows;
      int list = -1;
      for (int i = 0; i < 3; ++i)
        if (lists[i] >= 0 && listScroll[i] == scroll) list = lists[i];
      const int before = row;
      // The cursor stops at both ends instead of wrapping, and the list is told to move only when
      // the row really changed.
      row = down ? (row + 1 < rows ? row + 1 : row) : (row > 0 ? row - 1 : row);
      if (g_feListMan && list >= 0 && row != before) g_feListMan->SelectMove(list, down ? 1 : 0);
    }
  } else if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    // With both buttons pressed, R1 wins and the value goes up.
    const int increase = FePressed(-1, kR1) ? 1 : 0;
    int pitch = 0;
    const CreateValue v = RowValue(scroll, row, &pitch);
    // A rating increase with no points left is refused by the rules, which sound it.
    const bool refusedForPoints = increase && Costs(v) && CreatePointsCompute(&editor, Budget(v)) <= 0;
    // The check for points has to come before this call, which may spend them. A change sounds 3;
    // a refusal sounds 10 unless the rules have already sounded it.
    if (CreateValueChange(&editor, v, pitch, increase)) {
      osdw::Sound(3);
      // The looks list can change the batting side, the stance or the bat, so the model is posed
      // again.
      if (batting && scroll == kLooksScroll) ModelBattingSide();
    } else if (!refusedForPoints) {
      osdw::Sound(10);
    }
    // The points are worked out again for this page's own budget before the lists and the points
    // string are redrawn.
    CreatePointsCompute(&editor, batting);
    ListsRefresh();
    PointsRefresh();
    return;
  } else if (FePressed(-1, kFeConfirm)) {
    osdw::Sound(7);
    if (!batting) {
      // The second argument is the state to go to: 8 after the pitching page. Going back, a
      // pitcher's batting page leaves for 6, and every other case for 10.
      PageLeave(45, 8);
    } else if (careerFlag == 1 || kind == kSpringPlayer) {
      // In these two cases no save question is asked; the page leaves for state 18 with the exit
      // code set.
      BattingCross();
      exitCode = 1;
      PageLeave(30, 18);
    } else {
      // The question is put before the page leaves, and its message picks the next state: 12 for
      // message 9, otherwise 14.
      PageLeave(30, SaveQuestion() == 9 ? 12 : 14);
    }
    return;
  } else if (FePressed(-1, kFeBack)) {
    osdw::Sound(9);
    PageLeave(45, batting && kind == kPitcher ? 6 : 10);
    return;
  }
  ListFocus();
}

// ---- the player model ----

// The copy's looks on a slot; `standard` dresses him at 74 in and 200 lbs, as the rating
// pages and the kind page show every player.
void CreateScreen::ModelLooks(int slot, int standard) {
  if (!g_feModelView) return;
  PlayerRecord& shown = *reinterpret_cast<PlayerRecord*>(modelRecords_[slot]);
  // The model wears a copy, so the standard size set below never reaches the record being edited.
  std::memcpy(shown.b, editor.copy, sizeof editor.copy);
  if (standard) {
    shown.b[kHeightByte] = 74;
    // The 200 lbs are stored as 100.
    shown.Int16Set(38, 100);
  }
  g_feModelView->PlayerSet(slot, &shown, 1);
  g_feModelView->SkinSet(slot, shown.b[44]);
  g_feModelView->GloveSet(slot, CreateValueGet(&editor, CreateValue::kGlove, 0));
  g_feModelView->PantsSet(slot, shown.b[49]);
}

void CreateScreen::ModelSlideOut(int slot) {
  // modelShown_ has one bit per slot. A slot that is not shown is left alone, so a second call
  // does nothing.
  if (!g_feModelView || !(modelShown_ & (1 << slot))) return;
  const float* at = g_feModelView->slots[slot].position;
  // The position is copied out first, because at points into the very slot that is about to move.
  const float from[3] = {at[0], at[1], at[2]};
  // In state 3 the batter leaves by the left, at -30, the side ModelKindIn brought him from.
  const float to[3] = {slot == 1 && state == 3 ? -30.0f : kOut[0], kOut[1], kOut[2]};
  g_feModelView->MoveStart(slot, from, to, kFade, 0, 1);
  modelShown_ &= ~(1 << slot);
}

void CreateScreen::ModelKindIn() {
  if (!g_feModelView) return;
  // Both records are built from zero: rookieLooks fills them from byte 4 on, and then the standard
  // height and weight go in.
  for (auto& record : modelRecords_) {
    PlayerRecord& shown = *reinterpret_cast<PlayerRecord*>(record);
    std::memset(shown.b, 0, sizeof shown.b);
    std::memcpy(shown.b + 4, rookieLooks, sizeof rookieLooks);
    shown.b[kHeightByte] = 74;
    shown.Int16Set(38, 100);
  }
  const PlayerRecord* shown[2] = {reinterpret_cast<PlayerRecord*>(modelRecords_[0]),
                                  reinterpret_cast<PlayerRecord*>(modelRecords_[1])};
  const float pitcherTo[3] = {4, -3.9f, 30}, batterFrom[3] = {-30, -3.9f, 180}, batterTo[3] = {-6, -3.9f, 30};
  g_feModelView->PlayerSet(0, shown[0], 1);
  g_feModelView->SkinSet(0, 3);
  g_feModelView->RoleSet(0, kPitcherKit, 0);
  // The pitcher comes in from the right, x 20 to 4, and the batter from the left, -30 to -6, both
  // moving from 180 to 30 in the third coordinate.
  g_feModelView->MoveStart(0, kOut, pitcherTo, kFade, kInDelay, 0);
  g_feModelView->AnimStart(0, kPitcherIdle, 0);
  g_feModelView->PlayerSet(1, shown[1], 1);
  g_feModelView->SkinSet(1, 0);
  g_feModelView->RoleSet(1, kBatterKit, 0);
  g_feModelView->MoveStart(1, batterFrom, batterTo, kFade, kInDelay, 0);
  HeadingNow(1, kBatterRight);
  g_feModelView->AnimStart(1, kStances, 0);
  // Bits 0 and 1: both slots are now in view.
  modelShown_ = 3;
}

void CreateScreen::ModelKindOut() {
  ModelSlideOut(0);
  ModelSlideOut(1);
}

void CreateScreen::ModelGeneralIn() {
  if (!g_feModelView) return;
  const float to[3] = {3, -4.5f, 30};
  // Unlike the rating pages, this page shows him at his own height and weight.
  ModelLooks(1, 0);
  g_feModelView->RoleSet(1, kFielder, editor.copy[52]);
  g_feModelView->MoveStart(1, kOut, to, kFade, kInDelay, 0);
  HeadingNow(1, 0);
  g_feModelView->AnimStart(1, kStanding, 2);
  modelShown_ |= 2;
}

// The general page's model follows the selected row: a fielder's pose for his position, and
// his looks as they change.
void CreateScreen::ModelGeneralRow() {
  if (!g_feModelView) return;
  const int throws = editor.copy[52], position = editor.copy[PlayerRecord::kPosition];
  HeadingNow(1, 0);
  // With the left list focused he just stands; only its row 1 needs his looks applied again.
  if (focus == 0) {
    g_feModelView->RoleSet(1, kFielder, throws);
    g_feModelView->AnimStart(1, kStanding, 2);
    if (selected[kNameScroll] == 1) ModelLooks(1, 0);
    return;
  }
  // The catcher's kit goes to position 1 with a throwing value of 0; everyone else gets the
  // fielder's.
  g_feModelView->RoleSet(1, position == 1 && throws == 0 ? kCatcherKit : kFielder, throws);
  switch (selected[kGeneralScroll]) {
    case 0: {
      // Indexed by position: 0 gives variant 5, 3 gives 1, and 6 to 9 share 6. A position above 9
      // is read as 9, which keeps the index inside the table.
      static constexpr int kVariant[10] = {5, 4, 0, 1, 2, 3, 6, 6, 6, 6};
      g_feModelView->AnimStart(1, kFielding, kVariant[position < 10 ? position : 9]);
      break;
    }
    // Glove and pants are changed on their own; rows without a case of their own apply the whole
    // looks again.
    case 7: g_feModelView->GloveSet(1, CreateValueGet(&editor, CreateValue::kGlove, 0)); break;
    case 8: g_feModelView->PantsSet(1, editor.copy[49]); break;
    default: ModelLooks(1, 0); break;
  }
}

void CreateScreen::ModelRatingIn(int batting) {
  if (!g_feModelView) return;
  // The batter uses slot 1 and the pitcher slot 0, so one can slide out while the other slides in.
  const int slot = batting ? 1 : 0;
  const float to[3] = {3, -5, 30};
  ModelLooks(slot, 1);
  g_feModelView->MoveStart(slot, kOut, to, kFade, kInDelay, 0);
  modelShown_ |= 1 << slot;
  if (!batting) {
    g_feModelView->RoleSet(0, kPitcherKit, editor.copy[52]);
    HeadingNow(0, 0);
    g_feModelView->AnimStart(0, kStanding, 0);
    return;
  }
  g_feModelView->AnimStart(1, kStances, editor.stanceRow);
  // The role, heading and bat colour are set here, by the same call that RatingInput makes after a
  // change of looks.
  ModelBattingSide();
}

// A batter faces the plate from his own side; a switch hitter is shown from the left.
void CreateScreen::ModelBattingSide() {
  if (!g_feModelView) return;
  // Any value of byte 53 other than 0 counts as left, which is how a switch hitter ends up on that
  // side.
  const int left = editor.copy[53] != 0 ? 1 : 0;
  HeadingNow(1, left ? kBatterLeft : kBatterRight);
  g_feModelView->RoleSet(1, kBatterKit, left);
  g_feModelView->AnimRowSet(1, editor.stanceRow);
  // There may be no bat to colour, so the pointer is tested first.
  if (BatObject* bat = g_feModelView->Bat()) bat->SetColor(CreateValueGet(&editor, CreateValue::kBatColour, 0), kBatShine);
}
