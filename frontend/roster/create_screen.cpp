// The create-player screen's pages and its state machine. The rules each step follows are in
// create_rules.cpp and created_player.cpp; this file draws the pages and reads the pads.
#include "frontend/roster/create_screen.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/roster/roster_messages.h"
#include "frontend/season/player_ratings.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

// Pad bits this file tests directly; confirm, back, up and down come from the shared kFe masks.
// The circle bit must agree with the one SaveAnswerTake uses.
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kCircle = 0x20;
// The first three are frame counts. Depth grows away from the viewer: titles stand at kDepth - 1,
// rods and lists at kDepth, and the panel behind the rows at kDepth + 10.
constexpr int kFade = 15, kPageWait = 45, kMessageWait = 15, kDepth = 100;
constexpr float kRodY = 345, kTitleY = 333;
constexpr int kNameListY = 300;  // the name list's first row
constexpr int kHeightByte = 40;

// These tables are indexed by the value stored in the record, so their order is part of the data's
// meaning: position 0 is the pitcher and 2 the first baseman. Reordering a table would relabel
// existing players.
const char* const kPositions[10] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
const char* const kHands[3] = {"Right", "Left", "Switch"};
const char* const kSkins[5] = {"Light", "Medium", "Tanned", "Brown", "Dark"};
const char* const kFaces[3] = {"Bare", "Mustache", "Goatee"};
const char* const kGloves[3] = {"Brown", "Black", "Blue"};
const char* const kSocks[2] = {"Low Socks", "High Socks"};
const char* const kBats[4] = {"Pine", "Black", "Red", "Brown"};
const char* const kRoles[3] = {"Starting Pitcher", "Relief Pitcher", "Closing Pitcher"};
const char* const kPitchTypes[8] = {"Fast Ball", "Sinker", "Curve Ball", "Slider",
                                    "Slurve",    "Splitter", "Change Up", "Knuckle"};

// A stored value outside its table prints as an empty string, so a strange record cannot read past
// the names.
const char* Pick(const char* const* names, int count, int index) {
  return index >= 0 && index < count ? names[index] : "";
}

const PlayerRecord* Rec(const CreateEditor& e) { return reinterpret_cast<const PlayerRecord*>(e.copy); }

// How many rows each row source has, and the list geometry of each.
int RowsOf(int scroll) {
  // The scroll's number is the index, so the order here must follow the k...Scroll constants.
  // Entry 0 stands for no list, and the closing 2 is the first and last name.
  constexpr int kRows[9] = {0, kCreatedSlots, CreateScreen::kGeneralRows, CreateScreen::kSplitRows,
                            CreateScreen::kAttributeRows, CreateScreen::kLooksRows, CreateScreen::kPitchRows,
                            CreateScreen::kPitcherRows, 2};
  return scroll >= 1 && scroll <= 8 ? kRows[scroll] : 0;
}

// Value colours: 4 selected, else the given plain colour. The rows stand on the page's dark
// panels, so labels take the light blue of headings and values near-white; a value the player
// may not change stays grey, dimmer than the rest yet readable on the panel.
constexpr int kLabel = 9, kValue = kFeRodTextPlain, kFixed = 0;
int Lit(int selected, int plain) { return selected ? 4 : plain; }

// The buffer behind text must hold 128 bytes. The row is cut at 120 characters, which leaves room
// for the colour code in front and the terminator behind.
void Wrap(int selected, const char* row, char* text) { std::snprintf(text, 128, "^c%d^%.120s", Lit(selected, kValue), row); }

// A style is labelled with the name of the player it is modelled on. The text is emptied first, so
// a model without a record gives a blank label and not leftover characters.
void StyleName(int model, char* out) {
  out[0] = '\0';
  if (const PlayerRecord* p = LowMem_Player(model)) PlayerNameFormat(p, 2, 0, out, 240);
}

}  // namespace

// The list widget asks for its rows here, and the scroll passes the question to its screen with
// its own number. A scroll not yet tied to a screen prints a blank row.
void CreateScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen) screen->RowFormat(which, row, selected, text);
  else std::snprintf(text, 128, " ");
}

// Scroll numbers run from 1 while the array runs from 0, which is why the page builders pass
// &scrolls[number - 1]. The scrolls keep a raw pointer to this screen, so the screen must stay at
// its address while lists use them.
CreateScreen::CreateScreen() {
  for (int i = 0; i < 8; ++i) {
    scrolls[i].screen = this;
    scrolls[i].which = i + 1;
  }
  // The kind page's two sample models wear the rookie slot's looks as they were at start-up.
  if (const PlayerRecord* r = LowMem_Player(kRookieSlot)) std::memcpy(rookieLooks, r->b + 4, sizeof rookieLooks);
}

// The one map from a row on the page to the value it edits. Drawing, the sliders and the L1/R1
// changes on the general page go through it, so a row moved here moves for them together. The
// caller may pass null for pitch; lists other than the pitches report pitch 0.
CreateValue CreateScreen::RowValue(int scroll, int row, int* pitch) {
  static constexpr CreateValue kGeneral[kGeneralRows] = {
      CreateValue::kPosition, CreateValue::kHeight, CreateValue::kWeight, CreateValue::kJersey, CreateValue::kThrows,
      CreateValue::kSkin,     CreateValue::kFace,   CreateValue::kGlove,  CreateValue::kSocks};
  static constexpr CreateValue kSplits[kSplitRows] = {CreateValue::kSplitFly, CreateValue::kSplitDay,
                                                      CreateValue::kSplitHome, CreateValue::kSplitLhp};
  static constexpr CreateValue kAttributes[kAttributeRows] = {
      CreateValue::kRun,    CreateValue::kArm,   CreateValue::kFielding, CreateValue::kReaction,
      CreateValue::kClutch, CreateValue::kPower, CreateValue::kBatAvg};
  static constexpr CreateValue kLooks[kLooksRows] = {CreateValue::kStance, CreateValue::kBats,
                                                     CreateValue::kBatColour};
  static constexpr CreateValue kPitch[4] = {CreateValue::kPitchType, CreateValue::kPitchSpeed,
                                            CreateValue::kPitchBreak, CreateValue::kPitchAccuracy};
  static constexpr CreateValue kPitcher[kPitcherRows] = {CreateValue::kRole, CreateValue::kDelivery,
                                                         CreateValue::kStamina, CreateValue::kEra};
  if (pitch) *pitch = 0;
  // The remainder of a negative row would be negative and index before the table, so such a row
  // counts as the first.
  if (row < 0) row = 0;
  switch (scroll) {
    case kGeneralScroll: return kGeneral[row % kGeneralRows];
    case kSplitScroll: return kSplits[row % kSplitRows];
    case kAttributeScroll: return kAttributes[row % kAttributeRows];
    case kLooksScroll: return kLooks[row % kLooksRows];
    case kPitchScroll:
      // Four rows belong to one pitch. Row 6 gives pitch 6 / 4 = 1, the second, and 6 % 4 = 2, its
      // break.
      if (pitch) *pitch = (row / 4) % 4;
      return kPitch[row % 4];
    default: return kPitcher[row % kPitcherRows];
  }
}

// Writes one row's text into a buffer of at least 128 bytes. The rows come from the editor's
// working copy, so unsaved changes show at once; the list of created players reads the league's
// slots instead. That list writes its text itself and returns, while the others build row_ and let
// Wrap add the leading colour.
void CreateScreen::RowFormat(int scroll, int row, int selected, char* text) const {
  const PlayerRecord* p = Rec(editor);
  const uint8_t* r = editor.copy;
  char row_[128] = "";
  char name[64] = "";
  const int label = Lit(selected, kLabel), value = Lit(selected, kValue);
  switch (scroll) {
    case kListScroll: {
      const PlayerRecord* slot = LowMem_Player(kFirstCreatedSlot + row);
      // The same test as in ListTake: a row drawn as dashes is one that would answer with message
      // 14.
      const bool named = slot && CreatedSlotEditable(kFirstCreatedSlot + row);
      if (named) PlayerNameFormat(slot, 2, 0, name, 240);
      std::snprintf(text, 128, "^c%d^%d^m35^%s %s^m280^%s", Lit(selected, kValue), row + 1, named ? name : "-------",
                    named ? "" : "-------", named ? Pick(kPositions, 10, slot->Position()) : "--");
      return;
    }
    case kNameScroll: {
      const char* n = Name(row == 0 ? 0 : 1);
      std::snprintf(row_, sizeof row_, "^c%d^%s :^c%d^^m230^^j2^%s", label, row == 0 ? "First" : "Last", value,
                    n[0] ? n : "---------");
      break;
    }
    case kGeneralScroll: {
      const int position = p->Position();
      switch (row) {
        case 0:
          // Grey for a pitcher, because KindTake and ListTake both lock his position.
          std::snprintf(row_, sizeof row_, "^c%d^Position :^c%d^^m230^^j2^%s", label, position == 0 ? kFixed : value,
                        Pick(kPositions, 10, position));
          break;
        case 1:
          // The byte holds inches: 74 gives 74 / 12 = 6 and 74 % 12 = 2, shown as 6' 2''.
          std::snprintf(row_, sizeof row_, "^c%d^Height :^c%d^^m230^^j2^%d' %d''", label, value,
                        r[kHeightByte] / 12, r[kHeightByte] % 12);
          break;
        case 2:
          // The value is kept 100 below the weight in pounds, so 85 shows as 185 lbs.
          std::snprintf(row_, sizeof row_, "^c%d^Weight :^c%d^^m230^^j2^%ld lbs", label, value,
                        long(CreateValueGet(&editor, CreateValue::kWeight, 0) + 100));
          break;
        case 3:
          std::snprintf(row_, sizeof row_, "^c%d^Jersey :^c%d^^m230^^j2^%d", label, value,
                        CreateValueGet(&editor, CreateValue::kJersey, 0));
          break;
        case 4:
          // The hand is greyed for position 1, the catcher. The count of 2 leaves "Switch" out of
          // the choice, since the table is shared with the batting hand.
          std::snprintf(row_, sizeof row_, "^c%d^Throw Hand :^c%d^^m230^^j2^%s", label, position == 1 ? kFixed : value,
                        Pick(kHands, 2, CreateValueGet(&editor, CreateValue::kThrows, 0)));
          break;
        default: {
          static const char* const kLabels[4] = {"Skin Color", "Face", "Glove Color", "Socks"};
          const char* const* names[4] = {kSkins, kFaces, kGloves, kSocks};
          const int counts[4] = {5, 3, 3, 2};
          // Rows 5 to 8 become 0 to 3: row 8 gives k = 3, the socks. The three arrays above must
          // stay in the same order as the values RowValue gives these rows.
          const int k = (row - 5) & 3;
          std::snprintf(row_, sizeof row_, "^c%d^%s :^c%d^^m230^^j2^%s", label, kLabels[k], value,
                        Pick(names[k], counts[k], CreateValueGet(&editor, RowValue(kGeneralScroll, row, nullptr), 0)));
          break;
        }
      }
      break;
    }
    case kSplitScroll: {
      static const char* const kSplits[kSplitRows] = {
          "^m60^^j2^Fly Avg^m190^^j0^Ground", "^m60^^j2^Day Avg^m190^^j0^Night", "^m60^^j2^Home^m190^^j0^Away",
          "^m60^^j2^vs LHP^m190^^j0^RHP"};
      std::snprintf(row_, sizeof row_, "%s", kSplits[row & 3]);
      break;
    }
    case kAttributeScroll: {
      static const char* const kNames[kAttributeRows] = {"Run",    "Arm",   "Fielding", "Reaction",
                                                         "Clutch", "Power", "Bat Avg."};
      // Just the label is printed, because the number is shown by the slider that SlidersRefresh
      // sets.
      std::snprintf(row_, sizeof row_, "^c%d^^m100^^j2^%s", label, kNames[row % kAttributeRows]);
      break;
    }
    case kLooksScroll:
      if (row == 0) {
        StyleName(kStanceRows[editor.stanceRow].model, name);
        std::snprintf(row_, sizeof row_, "^c%d^^m30^^j0^Bat Style :^c%d^^m280^^j2^%s", label, value, name);
      } else if (row == 1) {
        std::snprintf(row_, sizeof row_, "^c%d^^m30^^j0^Bat Hand :^c%d^^m280^^j2^%s", label, value,
                      Pick(kHands, 3, CreateValueGet(&editor, CreateValue::kBats, 0)));
      } else {
        std::snprintf(row_, sizeof row_, "^c%d^^m30^^j0^Bat Color :^c%d^^m280^^j2^%s", label, value,
                      Pick(kBats, 4, CreateValueGet(&editor, CreateValue::kBatColour, 0)));
      }
      break;
    case kPitchScroll: {
      int pitch = 0;
      const CreateValue v = RowValue(kPitchScroll, row, &pitch);
      if (v == CreateValue::kPitchType) {
        std::snprintf(row_, sizeof row_, "^j0^^c%d^Pitch %d :^m240^^j2^^c%d^%s", label, pitch + 1, value,
                      Pick(kPitchTypes, 8, CreateValueGet(&editor, v, pitch)));
      } else {
        static const char* const kLabels[3] = {"Speed (MPH):", "Break :", "Accuracy :"};
        // The type row, where row % 4 is 0, took the branch above, so the remainder here is 1 to 3
        // and the index 0 to 2. Row 6 gives index 1, "Break :".
        std::snprintf(row_, sizeof row_, "^m%d^^j0^^c%d^%s^m240^^j2^%d", 20, label, kLabels[(row % 4) - 1],
                      CreateValueGet(&editor, v, pitch));
      }
      break;
    }
    case kPitcherScroll:
      if (row == 0) {
        std::snprintf(row_, sizeof row_, "^c%d^^m30^^j0^Role :^c%d^^m280^^j2^%s", label, value,
                      Pick(kRoles, 3, CreateValueGet(&editor, CreateValue::kRole, 0)));
      } else if (row == 1) {
        StyleName(kDeliveryRows[editor.deliveryRow].model, name);
        std::snprintf(row_, sizeof row_, "^c%d^^m30^^j0^Delivery :^c%d^^m280^^j2^%s", label, value, name);
      } else {
        std::snprintf(row_, sizeof row_, "^c%d^^m30^^j0^%s :^c%d^^m280^^j2^%d", label, row == 2 ? "Stamina" : "ERA",
                      value, CreateValueGet(&editor, RowValue(kPitcherScroll, row, nullptr), 0));
      }
      break;
    default: std::snprintf(row_, sizeof row_, " "); break;
  }
  Wrap(selected, row_, text);
}

// The editor keeps separate point counts for batting and pitching, and the flag picks which one is
// shown.
void CreateScreen::PointsFormat(int batting, char* text) const {
  std::snprintf(text, 128, "^c%d^Points available :^c%d^^r^^j1^%d", kLabel, kValue, CreatePointsGet(&editor, batting));
}

// ---- widgets shared by the pages ----

void CreateScreen::Wait(int frames, int next) {
  // Nothing blocks here: state 1 counts the frames down in later updates and then goes on to next.
  // Since this overwrites state, it has to be the last step of a change; a state set after it
  // would cancel the wait.
  counter = frames;
  nextState = next;
  state = 1;
}

int CreateScreen::ListOf(int scroll) const {
  // listScroll keeps its entry after a page has left, so the handle is tested as well. The answer
  // is -1 when the page on show has no such list, and callers pass that on or test it.
  for (int i = 0; i < 3; ++i)
    if (lists[i] >= 0 && listScroll[i] == scroll) return lists[i];
  return -1;
}

int CreateScreen::Selected(int scroll) const { return selected[scroll]; }

// Which list is lit follows the focus; the batting page frames the slider of the lit
// right-hand row.
void CreateScreen::ListFocus() {
  // States that are not listed leave lit at -1, which turns the page's lists plain. State 17
  // counts as the general page, so the name row stays lit behind the keyboard while focus is 0.
  int lit = -1;
  switch (state) {
    case 5: lit = kListScroll; break;
    case 10: case 11: case 17: lit = focus ? kGeneralScroll : kNameScroll; break;
    case 8: case 9: lit = focus ? (activeRight ? kAttributeScroll : kSplitScroll) : kLooksScroll; break;
    case 6: case 7: lit = focus ? kPitchScroll : kPitcherScroll; break;
    default: break;
  }
  for (int i = 0; i < 3; ++i) {
    if (!g_feListMan || lists[i] < 0) continue;
    if (listScroll[i] == lit) g_feListMan->SelectedRowLit(lists[i]);
    else g_feListMan->SelectedRowPlain(lists[i]);
  }
  if (g_feSliderMan) {
    for (int i = 0; i < 11; ++i) {
      // Sliders 0 to 3 are the splits and 4 to 10 the attributes, so slider 9 is attribute row 5,
      // Power. The comparison with lit must come before Selected(lit): when lit is -1 it fails
      // first, and selected is not read at -1.
      const bool framed = focus && lit == (i < kSplitRows ? kSplitScroll : kAttributeScroll) &&
                          Selected(lit) == (i < kSplitRows ? i : i - kSplitRows);
      if (sliders[i] >= 0) g_feSliderMan->HighlightSet(sliders[i], framed ? 1 : 0);
    }
  }
}

void CreateScreen::ListsRefresh() {
  // The counts are fixed for a scroll; they are set again to have the rows' text redrawn after a
  // value has changed.
  for (int i = 0; i < 3; ++i)
    if (g_feListMan && lists[i] >= 0) g_feListMan->RowCountSet(lists[i], RowsOf(listScroll[i]), 0);
  SlidersRefresh();
  ListFocus();
}

void CreateScreen::SlidersRefresh() {
  if (!g_feSliderMan) return;
  for (int i = 0; i < 11; ++i) {
    if (sliders[i] < 0) continue;
    // A split is stored from 0 but its slider counts from 1, so a stored 0 is shown as 1.
    // Attributes go to their sliders unchanged.
    const int v = i < kSplitRows ? CreateValueGet(&editor, RowValue(kSplitScroll, i, nullptr), 0) + 1
                                 : CreateValueGet(&editor, RowValue(kAttributeScroll, i - kSplitRows, nullptr), 0);
    g_feSliderMan->ValueSet(sliders[i], v);
  }
}

void CreateScreen::PointsRefresh() {
  // A negative handle means the page has no points line. States 6 and 7 are the pitching page and
  // show its count; other states show the batting count.
  if (texts[2] < 0) return;
  char text[128];
  PointsFormat(state == 6 || state == 7 ? 0 : 1, text);
  osdw::TextSet(texts[2], text);
}

// Fades the page's widgets out, slides its models away, and waits before the next state.
void CreateScreen::PageLeave(int wait, int next) {
  // The models to slide away are chosen by the current state, so a caller must still be in the
  // page's own state. MessageInput puts returnState back for this reason before it leaves the kind
  // page.
  switch (state) {
    case 3: ModelKindOut(); break;
    case 7: ModelSlideOut(0); break;
    case 9: case 11: ModelSlideOut(1); break;
    default: break;
  }
  for (int32_t& s : texts) osdw::TextFadeOut(s, kFade);
  for (int32_t& l : lists) osdw::ListFadeOut(l, kFade);
  for (int32_t& r : rods) osdw::RodFadeOut(r, kFade);
  osdw::BoxRelease(box);
  osdw::BoxRelease(columnBox);
  osdw::BoxRelease(namePlate);
  for (int32_t& s : sliders) {
    if (g_feSliderMan && s >= 0) g_feSliderMan->FadeStart(s, 255, 0, kFade, 0, nullptr, 0, 1);
    // The handle is dropped at once while the slider goes on fading, so a refresh during the wait
    // skips it.
    s = -1;
  }
  Wait(wait, next);
}

// Shows a message and parks the machine in state 16 until it is answered; back is the state to
// resume. The old result is cleared before opening, or MessageInput could take the previous
// message's answer for this one.
void CreateScreen::MessageOpen(int index, int back) {
  if (g_feMessageBox) {
    g_feMessageBox->result = 0;
    g_feMessageBox->Open(index, editor.player, 0, 0);
  }
  openMessage = index;
  returnState = back;
  state = 16;
}

// A page's rod sliding in from the left with its title.
void CreateScreen::PageTitle(const char* title, float x, int justification, int delay) {
  if (g_feRodMan) {
    rods[0] = g_feRodMan->Create(" ", -640, kRodY, 0, kDepth);
    g_feRodMan->MoveStart(rods[0], kFade, delay, nullptr, 0, 0, -640, kRodY, 0, kRodY);
  }
  texts[0] = osdw::Text(title, x, kTitleY, justification, 1, kFeRodTextPlain, kDepth - 1);
  osdw::TextFadeIn(texts[0], kFade, delay);
}

void CreateScreen::Panel(float x, float y, int w, int h) {
  if (!g_feBoxMan) return;
  // Solid bodies: the pages' lists stand over the scoreboard and the stands' edge, which
  // showed through a see-through body in bands of light and dark behind the rows.
  box = g_feBoxMan->Create(w, h, 0, 1, kSolidBody, kDepth + 10);
  g_feBoxMan->CornerSet(box, x, y);
}

// ---- the first pages ----

void CreateScreen::KindLabelsColour() {
  // Text 0 is the pitcher and text 1 the position player. For a pitcher the two comparisons agree
  // at i = 0, for a position player at i = 1, so exactly one label is lit. Labels that are no
  // longer live are passed over.
  if (!g_feFontEngine) return;
  for (int i = 0; i < 2; ++i)
    if (g_feFontEngine->Live(texts[i])) g_feFontEngine->StringColorCodeSet(texts[i], (kind == kPitcher) == (i == 0) ? kFeRodTextLit : kFeRodTextPlain);
}

void CreateScreen::KindPageBuild() {
  if (careerFlag == 1) CreatedPlayerLoad(&editor, kRookieSlot);
  // The page offers two kinds, so whatever else kind held becomes the position player before the
  // labels are coloured.
  if (kind != kPitcher) kind = kPositionPlayer;
  if (g_feRodMan) {
    rods[0] = g_feRodMan->Create(" ", -640, kRodY, 0, kDepth);
    g_feRodMan->MoveStart(rods[0], kFade, 0, nullptr, 0, 0, -640, kRodY, 0, kRodY);
    rods[1] = g_feRodMan->Create(" ", 640, kRodY, 0, kDepth);
    g_feRodMan->MoveStart(rods[1], kFade, 0, nullptr, 0, 0, 640, kRodY, 355, kRodY);
  }
  texts[0] = osdw::Text("Pitcher", 155, kTitleY, 1, 1, kFeRodTextPlain, kDepth - 1);
  // The right rod starts at 355: the label begins on it, where a centred one would start
  // over the sky before it.
  texts[1] = osdw::Text("Position Player", 405, kTitleY, 0, 1, kFeRodTextPlain, kDepth - 1);
  for (int i = 0; i < 2; ++i) osdw::TextFadeIn(texts[i], kFade, 0);
  KindLabelsColour();
  ModelKindIn();
  if (g_feButtonBar) g_feButtonBar->LegendSet(28);
  state = 3;
}

void CreateScreen::ListPageBuild() {
  PageTitle("Select Created Player To Edit", 320, 1, 0);
  // A panel behind the rows, so that they read over the ball park.
  Panel(155, 50, 330, 270);
  if (g_feListMan) {
    lists[0] = g_feListMan->Create(kCreatedSlots, 12, 0, 0, kDepth, &scrolls[kListScroll - 1], 0, 300, 3, 170, 300);
    listScroll[0] = kListScroll;
    // The row chosen on an earlier visit is restored, so coming back to the list does not start at
    // the top.
    g_feListMan->SelectSetQuiet(lists[0], selected[kListScroll]);
    g_feListMan->FadeStart(lists[0], 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (g_feButtonBar) g_feButtonBar->LegendSet(29);
  // The state is set before the refresh because ListFocus lights a list by the state; the other
  // way round the list would come up unlit.
  state = 5;
  ListsRefresh();
}

// Builds the names above the general rows and puts the focus on the names. The panel starts at 50
// and its height is measured from the font: with a font height of 20 it is 300 + 20 + 8 - 50 =
// 278, so its top lies at 328, 8 above the first name row.
void CreateScreen::GeneralPageBuild() {
  PageTitle("Modify General Attributes", kTitleEnd, 2, 0);
  // The panel reaches above the first name row, so no row stands half over the sky.
  Panel(360, 50, 275, kNameListY + FeFontEngine::FontHeightGet(1) + 8 - 50);
  if (g_feListMan) {
    lists[0] = g_feListMan->Create(2, 2, 0, 0, kDepth, &scrolls[kNameScroll - 1], 0, 255, 3, 370, kNameListY);
    lists[1] = g_feListMan->Create(kGeneralRows, kGeneralRows, 0, 0, kDepth, &scrolls[kGeneralScroll - 1], 0, 255, 3,
                                   370, 258);
    listScroll[0] = kNameScroll;
    listScroll[1] = kGeneralScroll;
    for (int i = 0; i < 2; ++i) {
      g_feListMan->SelectSetQuiet(lists[i], selected[listScroll[i]]);
      g_feListMan->FadeStart(lists[i], 0, 255, 1, kFade, 0, nullptr, 0, 0);
    }
  }
  focus = 0;
  if (g_feButtonBar) g_feButtonBar->LegendSet(119);
  ModelGeneralIn();
  state = 11;
  ListsRefresh();
}

// ---- input ----

namespace {

// A row step within a list of `rows`; the list widget follows with its own scrolling.
int RowStep(int32_t& row, int rows, int down, int list) {
  // The row stops at both ends and does not wrap: of two rows, down on row 1 stays at 1 and the
  // answer is 0. The list widget is told of the press in that case too, so it must clamp in the
  // same way to stay in step.
  const int before = row;
  row = down ? (row + 1 < rows ? row + 1 : row) : (row > 0 ? row - 1 : row);
  if (g_feListMan && list >= 0) g_feListMan->SelectMove(list, down ? 1 : 0);
  return row != before;
}

}  // namespace

// The two lists act as one column, with focus telling which part takes the pad: 0 the names, 1 the
// general rows. Confirm on a name opens the keyboard; confirm on a general row goes on to the
// ratings. A branch that starts a wait or opens a message returns at once, so ListFocus does not
// run under the new state.
void CreateScreen::GeneralInput() {
  const bool back = FePressed(-1, kFeBack) != 0;
  if (back) {
    osdw::Sound(9);
    // Spring training has no kind page to go back to, so back leaves the screen. Otherwise a
    // half-entered name is erased and the kind page is built again.
    if (kind == kSpringPlayer) {
      exitCode = -1;
      PageLeave(kFade, 18);
      return;
    }
    GeneralBack();
    PageLeave(kPageWait, 2);
    return;
  }
  if (focus == 0) {
    // Crossing to the lower list is tested before the plain step, which would merely stop at the
    // last name.
    if (FePressed(-1, kFeDown) && selected[kNameScroll] == 1) {
      focus = 1;
      selected[kGeneralScroll] = 0;
      if (g_feListMan) g_feListMan->SelectSetQuiet(ListOf(kGeneralScroll), 0);
      osdw::Sound(2);
      if (g_feButtonBar) g_feButtonBar->LegendSet(120);
      ModelGeneralRow();
    } else if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
      RowStep(selected[kNameScroll], 2, FePressed(-1, kFeDown) != 0, ListOf(kNameScroll));
      nameRow = selected[kNameScroll];
      ModelGeneralRow();
    } else if (FePressed(-1, kFeConfirm)) {
      nameRow = selected[kNameScroll];
      if (g_feKeyboard) KeyboardOpen(*g_feKeyboard);
      // With both names empty KeyboardOpen moves nameRow to the first name, even if the last one
      // was chosen, so the list's selection is taken back from it.
      selected[kNameScroll] = nameRow;
      if (g_feListMan) g_feListMan->SelectSetQuiet(ListOf(kNameScroll), nameRow);
      if (g_feButtonBar) g_feButtonBar->LegendSet(30);
      if (g_feModelView) {
        // The view closes in on the model while a name is typed. KeyboardInput's zoomBack plays
        // the same two points in reverse, so both places must change together.
        const float from[3] = {3, -4.5f, 30}, to[3] = {1.5f, -5.5f, 10};
        g_feModelView->MoveStart(1, from, to, 45, 0, 0);
        g_feModelView->TurnStart(1, 45, 0, 0, 3.5f);
      }
      osdw::Sound(7);
      state = 17;
    }
    ListFocus();
    return;
  }
  int32_t& row = selected[kGeneralScroll];
  if (FePressed(-1, kFeUp) && row == 0) {
    focus = 0;
    selected[kNameScroll] = 1;
    nameRow = 1;
    if (g_feListMan) g_feListMan->SelectSetQuiet(ListOf(kNameScroll), 1);
    osdw::Sound(2);
    if (g_feButtonBar) g_feButtonBar->LegendSet(119);
    ModelGeneralRow();
  } else if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
    RowStep(row, kGeneralRows, FePressed(-1, kFeDown) != 0, ListOf(kGeneralScroll));
    ModelGeneralRow();
  } else if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    const CreateValue v = RowValue(kGeneralScroll, row, nullptr);
    // A locked position is refused before the change is made, so the record stays as it was.
    // Pitchers and created players already on a club are locked.
    if (v == CreateValue::kPosition && editor.positionLocked) {
      MessageOpen(11, 11);
      return;
    }
    // R1 steps up and L1 down. With both pressed in one frame R1 decides.
    CreateValueChange(&editor, v, 0, FePressed(-1, kR1) != 0);
    osdw::Sound(3);
    ListsRefresh();
    ModelGeneralRow();
    return;
  } else if (FePressed(-1, kFeConfirm)) {
    // Both names must be filled before the rating pages, which come before the save. Message 10
    // returns to this page.
    if (Name(0)[0] == '\0' || Name(1)[0] == '\0') {
      MessageOpen(10, 11);
      return;
    }
    osdw::Sound(7);
    PageLeave(kPageWait, kind == kPitcher ? 6 : 8);
    return;
  }
  ListFocus();
}

// Runs in state 17 while the keyboard is up. The typed text is copied into the record first, so
// Circle in the same frame judges the latest text; then Circle accepts the name or back cancels
// it. Accepting the first of two names keeps state 17, and the other endings wait and return to
// the general page.
void CreateScreen::KeyboardInput() {
  FeKeyboard* k = g_feKeyboard;
  if (!k) {
    state = 11;
    return;
  }
  const auto rowsRedraw = [this] {
    if (g_feListMan) g_feListMan->RowCountSet(ListOf(kNameScroll), 2, 0);
    ListFocus();
  };
  const auto zoomBack = [] {
    if (!g_feModelView) return;
    const float from[3] = {1.5f, -5.5f, 10}, to[3] = {3, -4.5f, 30};
    g_feModelView->MoveStart(1, from, to, 45, 0, 0);
    g_feModelView->TurnStart(1, 45, 0, 0, 0);
  };
  if (KeyboardFrame(*k)) {
    rowsRedraw();
    if (nameRow == 1) ModelLooks(1, 0);
  }
  if (FePressed(-1, kCircle)) {
    // Read before KeyboardDone, which sets keyboardMode to 0 when it closes; the test for mode 2
    // below would otherwise fail every time.
    const int mode = keyboardMode;
    switch (KeyboardDone(*k)) {
      case KeyDone::kRefused:
        // The keyboard must not type while message 12 takes the buttons. MessageInput turns its
        // input on again when the message is answered.
        k->InputEnable(0);
        MessageOpen(12, 17);
        return;
      case KeyDone::kNextName:
        selected[kNameScroll] = 1;
        if (g_feListMan) g_feListMan->SelectSetQuiet(ListOf(kNameScroll), 1);
        rowsRedraw();
        return;
      case KeyDone::kClosed:
        zoomBack();
        // After both names were entered in turn the focus moves down to the position row. After a
        // single name was changed it stays on the names.
        if (mode == 2) {
          focus = 1;
          selected[kGeneralScroll] = 0;
          if (g_feListMan) g_feListMan->SelectSetQuiet(ListOf(kGeneralScroll), 0);
        }
        if (g_feButtonBar) g_feButtonBar->LegendSet(focus ? 120 : 119);
        osdw::Sound(7);
        rowsRedraw();
        // The keyboard's slide and the view's move are also 45 frames long, so the page takes
        // input again when both have ended.
        Wait(kPageWait, 11);
        return;
    }
  } else if (FePressed(-1, kFeBack)) {
    KeyboardCancel(*k);
    zoomBack();
    if (g_feButtonBar) g_feButtonBar->LegendSet(119);
    osdw::Sound(9);
    rowsRedraw();
    Wait(kPageWait, 11);
  }
}

// A message open in state 16: its cross (or, for message 8, triangle) is taken once the box
// has closed.
void CreateScreen::MessageInput() {
  FeMessageBox* mb = g_feMessageBox;
  // A nonzero state means the box is still up, and a zero result that it has no answer yet.
  // Without a box the answer is taken as confirm, so the machine does not stay in this state.
  if (mb && (mb->state != 0 || mb->result == 0)) return;
  const uint32_t answer = mb ? uint32_t(mb->result) : uint32_t(kFeConfirm);
  if (mb) mb->result = 0;
  if (openMessage == 8) {
    // The kind page is still up: it goes either way.
    state = returnState;
    // Message 8 says that no slot is free. Confirm leads to the list of created players, where one
    // can be edited; the other answer leaves the screen.
    if (answer & kFeConfirm) {
      PageLeave(kMessageWait, 4);
    } else {
      exitCode = -1;
      osdw::Sound(8);
      PageLeave(kFade, 18);
    }
    return;
  }
  // Undoes the InputEnable(0) made when the empty name was refused; without it the keyboard would
  // come back dead.
  if (openMessage == 12 && g_feKeyboard) g_feKeyboard->InputEnable(1);
  Wait(kMessageWait, returnState);
}

void CreateScreen::SaveInput() {
  FeMessageBox* mb = g_feMessageBox;
  if (mb && (mb->state != 0 || mb->result == 0)) return;
  const uint32_t answer = mb ? uint32_t(mb->result) : uint32_t(kFeConfirm);
  if (mb) mb->result = 0;
  // The question is passed along because the same button means different things: cross saves and
  // places the player after 9, but saves and leaves after 13. SaveAnswerTake has written the
  // record by the time the exit code is set here, and exit code 1 sends NextScreen to the placing
  // screen.
  switch (SaveAnswerTake(openMessage, answer)) {
    case SaveAnswer::kSavedAndPlace:
      exitCode = 1;
      osdw::Sound(7);
      Wait(30, 18);
      break;
    case SaveAnswer::kSavedAndLeave:
      exitCode = -1;
      osdw::Sound(7);
      Wait(30, 18);
      break;
    case SaveAnswer::kBackToBatting:
      osdw::Sound(9);
      Wait(kMessageWait, 8);
      break;
    case SaveAnswer::kIgnored:
      // A button the question does not offer: ask again.
      state = openMessage == 9 ? 12 : 14;
      break;
  }
}

// Runs one state a frame. States 2, 4, 6, 8 and 10 build a page and the odd state after each reads
// its pads; 1 waits, 12 to 15 ask the save question, 16 holds a message and 17 the keyboard. The
// result is 0 while the screen goes on and the exit code when it ends.
int CreateScreen::Update() {
  switch (state) {
    case 0:
      RosterMessagesSet(g_feMessageBox);
      exitCode = 0;
      focus = 0;
      activeRight = 0;
      state = FirstPage();
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: KindPageBuild(); return 0;
    case 3:
      // There are two kinds, so left and right do the same: they switch to the other.
      if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
        kind = kind == kPitcher ? kPositionPlayer : kPitcher;
        KindLabelsColour();
        osdw::Sound(1);
      } else if (FePressed(-1, kCircle) && !careerFlag) {
        osdw::Sound(7);
        PageLeave(kPageWait, 4);
      } else if (FePressed(-1, kFeConfirm)) {
        // KindTake also loads the record it found, so it runs once, at the confirm. Its 8 is the
        // number of the message to open, and 3 brings the page back.
        if (KindTake() == 8) {
          MessageOpen(8, 3);
        } else {
          osdw::Sound(7);
          PageLeave(kPageWait, 10);
        }
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        osdw::Sound(8);
        PageLeave(kFade, 18);
      }
      return 0;
    case 4: ListPageBuild(); return 0;
    case 5:
      if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        RowStep(selected[kListScroll], kCreatedSlots, FePressed(-1, kFeDown) != 0, ListOf(kListScroll));
        ListFocus();
      } else if (FePressed(-1, kFeBack)) {
        osdw::Sound(9);
        PageLeave(kPageWait, 2);
      } else if (FePressed(-1, kFeConfirm)) {
        // ListTake answers with the message's number, 14 for a slot that cannot be edited, and
        // otherwise has the chosen player loaded by the time the page leaves.
        if (ListTake(selected[kListScroll]) == 14) {
          MessageOpen(14, 5);
        } else {
          osdw::Sound(7);
          PageLeave(kPageWait, 10);
        }
      }
      return 0;
    case 6: RatingPageBuild(0); return 0;
    case 7: RatingInput(0); return 0;
    case 8: RatingPageBuild(1); return 0;
    case 9: RatingInput(1); return 0;
    case 10: GeneralPageBuild(); return 0;
    case 11: GeneralInput(); return 0;
    case 12:
    case 14:
      if (g_feButtonBar) g_feButtonBar->LegendSet(27);
      if (g_feMessageBox) {
        g_feMessageBox->result = 0;
        // The message is picked from the state, so the state is raised last: 12 asks question 9
        // and goes to 13, 14 asks question 13 and goes to 15.
        g_feMessageBox->Open(state == 12 ? 9 : 13, editor.player, 0, 0);
      }
      openMessage = state == 12 ? 9 : 13;
      state = state + 1;
      return 0;
    case 13:
    case 15: SaveInput(); return 0;
    case 16: MessageInput(); return 0;
    case 17: KeyboardInput(); return 0;
    default:
      // Leaving: the edited player's derived values follow his ratings.
      CreatedPlayerLeave(&editor, RatioTable::Create());
      HintTitleSet(exitCode == 1 ? 1 : -1);
      state = 0;
      return exitCode;
  }
}
