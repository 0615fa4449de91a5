/*
 * Runs the stadium page as a small state machine driven by Update: state 0 builds the widgets,
 * state 1 waits, state 2 reads the pads and any other state ends the visit. The page and the row
 * selected on it are the shared state, and SelectedPark joins them into the park number that
 * indexes the names, the facts and the photos. After a change to either, Rows must refresh the
 * list and Facts the rest, since neither runs by itself. The setting is read on entry and written
 * only on confirm.
 */
#include "frontend/teamsel/stadium_select_screen.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_picture_file.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "vevuz/plugin/random/rprandom.h"

namespace teamsel {

const char* const kParkNames[kParks] = {
    "Harbor Yards",      "Bayside Grounds",   "Old Granite Field", "Lakeshore Dome",    "Northgate Dome",
    "Riverbend Park",    "Stockyard Field",   "Lakefront Park",    "Prairie Grounds",   "Twin Rivers Dome",
    "Mission Field",     "Canyon Park",       "Cedar Sound Field", "Red Clay Park",     "Peachtree Field",
    "Palmetto Park",     "Atlantic Dome",     "Liberty Grounds",   "Capital Dome",      "Bluegrass Field",
    "Ironworks Park",    "Lakeview Grounds",  "Gateway Park",      "Three Bridges Field", "Brewhouse Park",
    "Desert Sun Park",   "Mile High Field",   "Coastline Park",    "Sunset Grounds",    "Gulf Coast Dome",
    "Orange Grove Field", "Cactus League Park", "Palm Springs Field", "Citrus Park",    "Spring Meadow Field",
    "All-Star Game"};

namespace {
// Indexed by park number in the same order as kParkNames, without an entry for park 35. Capacity
// and elevation are text because they are only printed, thousands comma included.
const ParkFacts kFacts[35] = {
    {"48,262", 1, "20", {333, 364, 410, 373, 318}},   {"34,218", 1, "21", {310, 379, 420, 380, 302}},
    {"57,545", 1, "55", {318, 399, 408, 385, 314}},   {"45,000", 0, "15", {315, 371, 404, 371, 322}},
    {"50,516", 0, "300", {328, 375, 400, 375, 328}},  {"44,321", 1, "595", {330, 375, 400, 375, 332}},
    {"43,345", 1, "660", {325, 370, 405, 375, 325}},  {"40,000", 1, "585", {345, 402, 420, 379, 330}},
    {"40,625", 1, "750", {330, 375, 400, 375, 330}},  {"55,883", 0, "815", {343, 385, 408, 367, 327}},
    {"45,050", 1, "160", {330, 396, 400, 370, 330}},  {"48,219", 1, "25", {330, 362, 400, 362, 330}},
    {"46,621", 1, "16", {331, 390, 405, 386, 326}},   {"49,178", 1, "551", {345, 390, 400, 381, 325}},
    {"49,831", 1, "1050", {335, 380, 401, 390, 330}}, {"47,662", 1, "10", {330, 385, 404, 385, 345}},
    {"43,739", 0, "90", {325, 375, 404, 375, 325}},   {"55,601", 1, "20", {338, 378, 410, 378, 338}},
    {"62,382", 0, "20", {330, 371, 408, 371, 330}},   {"38,902", 1, "595", {355, 368, 400, 368, 353}},
    {"52,952", 1, "550", {328, 375, 404, 375, 325}},  {"42,000", 1, "40", {315, 362, 435, 373, 326}},
    {"53,192", 1, "635", {344, 376, 400, 376, 345}},  {"47,971", 1, "730", {325, 375, 399, 375, 320}},
    {"49,676", 1, "455", {330, 372, 402, 372, 330}},  {"48,569", 1, "1090", {330, 374, 407, 374, 334}},
    {"50,381", 1, "5280", {347, 390, 415, 375, 350}}, {"56,000", 1, "340", {330, 385, 395, 385, 330}},
    {"67,544", 1, "20", {327, 370, 405, 370, 330}},   {"42,000", 0, "65", {335, 365, 404, 420, 307}},
    {"8,704", 1, "100", {335, 367, 400, 390, 334}},   {"5,900", 1, "300", {335, 380, 400, 389, 335}},
    {"16,520", 1, "200", {335, 382, 400, 389, 330}},  {"7,520", 1, "150", {360, 375, 395, 375, 330}},
    {"1,520", 1, "250", {327, 368, 405, 368, 330}},
};
}  // namespace

const ParkFacts* ParkFactsGet(int park) { return park >= 0 && park < 35 ? &kFacts[park] : nullptr; }

}  // namespace teamsel

using namespace teamsel;

namespace {
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000;
const char* const kPageNames[StadselScreen::kPages] = {"AL East", "AL Central", "AL West",   "NL East",
                                                       "NL Central", "NL West", "Minor Lge."};
// Club parks add their number to the first of these, so park 13 uses model 45; parks 30-34 share
// the second.
constexpr int kClubArtModel = 32, kGenericLogo = 83;
// On the page's dark plates: the facts' labels and the division's name in the light blue of
// headings, the values, the park's name and the unchosen parks in near-white.
constexpr int kLabel = 9, kValue = kFeRodTextPlain;
}  // namespace

// Running sums of kPageParks: 5 + 5 + 4 puts page 3 at park 14. The two tables must change
// together, or pages would overlap or skip parks.
const int StadselScreen::kFirstPark[kPages] = {0, 5, 10, 14, 19, 25, 30};
const int StadselScreen::kPageParks[kPages] = {5, 5, 4, 5, 6, 5, 5};

int StadselScreen::PageOf(int park) {
  if (park < 0 || park >= 35) park = 5;
  // Searching down from the last page, the first start not above the park is its page: for park 13
  // the starts 30, 25, 19 and 14 are too high and 10 fits, giving page 2.
  for (int p = kPages - 1; p >= 0; --p)
    if (park >= kFirstPark[p]) return p;
  return 0;
}

void StadselScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "STADIUM SELECT"); }

int StadselScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

// Without this link FormatLine returns before writing anything.
StadselScreen::StadselScreen() { rowsSource.screen = this; }

// The row counts within the page, so row 3 of page 2 is park 13. A row past the page's parks
// leaves the text untouched.
void StadiumSelectScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen == nullptr || row < 0 || row >= StadselScreen::kPageParks[screen->page]) return;
  const int park = StadselScreen::kFirstPark[screen->page] + row;
  // Pages 0-5 hold parks 0-29, whose numbers double as team numbers, so the row shows the club's
  // nickname. The last page, or a team without a record, falls back to the park's own name; either
  // is cut at 15 characters.
  const TeamRecord* team = screen->page < 6 ? TeamTable_Get(park) : nullptr;
  const char* name =
      team != nullptr ? reinterpret_cast<const char*>(team->header + TeamRecord::kNickname) : kParkNames[park];
  std::snprintf(text, 128, "^c%d^^j1^%.15s", selected ? 4 : kValue, name);
}

// The row count goes along with the selection because pages differ in size, from four parks to
// six.
void StadselScreen::Rows() { ListShow(list, kPageParks[page], selected); }

// Redraws everything about the selected park except its list row. Photos are numbered in three
// runs of 35, so park 13 has 13, 48 and 83, and the remainder by 35 gives the park back.
void StadselScreen::Facts(int first) {
  const int q = SelectedPark();
  // The first look at a park shows its first photo; later looks any of its three.
  photoNumber = first ? q : q + 35 * static_cast<int>(RpRandomNext() % 3u);
  if (g_fePictureFile != nullptr) g_fePictureFile->Show(photoNumber, 73, 132);
  if (FeClumpMan* c = g_feClumpMan) {
    // The previous park's model is given up first, or each move through the list would leave
    // another one behind.
    if (model >= 0) c->Free(model);
    const bool club = q <= 29;
    model = c->Add(club ? kClubArtModel + q : kGenericLogo, 0, 216, 94, 40, 0);
    if (model >= 0) {
      c->ScaleStart(model, 15, 0, nullptr, 0, 0, 0.0f, club ? 0.75f : 0.25f);
      c->WobbleParamsSet(model, 60, 60, 2, club ? 0.75f : 0.25f, club ? 0.75f : 0.25f, club ? 1.25f : 0.4f);
      if (club) c->AnglesSet(model, 0, 180, 0);
    }
  }
  const ParkFacts* f = ParkFactsGet(q);
  char t[8][128] = {};
  std::snprintf(t[0], sizeof t[0], "%s", kParkNames[q]);
  std::snprintf(t[1], sizeof t[1], "%s", kPageNames[page]);
  if (f != nullptr) {
    std::snprintf(t[2], sizeof t[2], "^c%d^Capacity :^c%d^^m200^^j2^%s", kLabel, kValue, f->capacity);
    std::snprintf(t[3], sizeof t[3], "^c%d^Surface :^c%d^^m200^^j2^%s", kLabel, kValue, f->grass ? "Grass" : "Turf");
    std::snprintf(t[4], sizeof t[4], "^c%d^Elevation :^c%d^^m200^^j2^%s ft.", kLabel, kValue, f->elevation);
    // Fences run from left field to right: the middle one gets its own line, entries 1 and 3 share
    // the next and the two corners, 0 and 4, the last.
    std::snprintf(t[5], sizeof t[5], "^c%d^^m100^^j1^%s :^c%d^%d", kLabel, "CF", kValue, f->fences[2]);
    std::snprintf(t[6], sizeof t[6], "^c%d^^m10^%s :^c%d^%d^c%d^^m190^^j2^%s :^c%d^%d", kLabel, "LCF", kValue, f->fences[1], kLabel,
                  "RCF", kValue, f->fences[3]);
    std::snprintf(t[7], sizeof t[7], "^c%d^%s :^c%d^%d^c%d^^m200^^j2^%s :^c%d^%d", kLabel, "LF", kValue, f->fences[0], kLabel, "RF",
                  kValue, f->fences[4]);
  }
  for (int i = 0; i < 8; ++i) TextSet(facts[i], t[i]);
}

void StadselScreen::Enter() {
  TeamTable_Use(TeamTableId::kA);
  int park = GetGameSetting(LowMem_Settings(), kSettingStadium);
  // A setting outside 0-34, such as the all-star park's 35, opens on park 5: page 1, row 0. The
  // setting itself stays as it was unless a park is confirmed.
  if (park < 0 || park >= 35) park = 5;
  page = PageOf(park);
  selected = park - kFirstPark[page];
  rod = RodIn(0, 340, 0, 340);
  bar = BoxIn(110, 3, 445, 188, 15, 0);
  // The park's facts stand over the stands and the grass: a dark plate from below the
  // fences' line to the bar under the list keeps them readable.
  factsPlate = BoxIn(220, 125, 390, 61, 15, 0);
  // So do the division and its parks (from the facts' plate to above the division's name) and the park's name over the sky above the rod: each on a plate of its own, the
  // name's wide enough for the longest.
  listPlate = BoxIn(220, 152, 390, 186, 15, 0);
  namePlate = BoxIn(260, 32, 210, 361, 15, 0);
  if (g_feListMan != nullptr) {
    list = g_feListMan->Create(kPageParks[page], 6, 0, 1, 100, &rowsSource, 0, 220, 3, 500, 285);
    g_feListMan->StyleSet(list, 1);
  }
  facts[0] = TextIn("", 340, 365, 1, 2, kValue, 0);
  // The division, 10 pixels below 315: there the rod's slab ended across its letters, the
  // slab's grey above and the plate's dark body below; it now stands on the plate alone.
  facts[1] = TextIn("", 500, 305, 1, 1, kLabel, 0);
  for (int i = 2; i < 8; ++i) facts[i] = TextIn("", 400, 165 - 20 * static_cast<float>(i - 2), 0, 1, 0, 0);
  Legend(64);
  Rows();
  if (g_feListMan != nullptr) g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
  // Comes after the texts are created, because it writes into them.
  Facts(1);
  counter = 45;
  nextState = 2;
  state = 1;
}

// Undoes Enter widget by widget, so a plate or text added there needs its own line here.
void StadselScreen::Hide() {
  RodOut(rod, 0, 340, 0);
  BoxOut(bar, 0);
  BoxOut(factsPlate, 0);
  BoxOut(listPlate, 0);
  BoxOut(namePlate, 0);
  ListOut(list);
  for (int32_t& f : facts) TextOut(f);
  LogoOut(model);
  if (g_fePictureFile != nullptr) g_fePictureFile->Hide();
}

int StadselScreen::Update() {
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      // Left wins when both are pressed. Adding kPages - 1 keeps the remainder from going
      // negative: left from page 0 gives 6 % 7 = 6.
      if (FePressed(-1, kLeft | kRight)) {
        page = FePressed(-1, kLeft) ? (page + kPages - 1) % kPages : (page + 1) % kPages;
        // A smaller page keeps the selection on its last park rather than past it.
        if (selected >= kPageParks[page]) selected = kPageParks[page] - 1;
        Rows();
        Facts(0);
        Sound(7);
      }
      // Taken after the page change, so a selection pulled back by a smaller page does not redraw
      // twice. Up and down stop at the ends; pressed together in mid-list they cancel out.
      const int before = selected;
      if (FePressed(-1, kFeUp) && selected > 0) --selected;
      if (FePressed(-1, kFeDown) && selected < kPageParks[page] - 1) ++selected;
      if (selected != before) {
        Rows();
        Facts(0);
      }
      // Back wins over confirm when both arrive in one frame, so nothing is written.
      if (FePressed(-1, kFeBack | kFeConfirm)) {
        const bool chosen = FePressed(-1, kFeBack) == 0;
        if (chosen) SetGameSetting(LowMem_Settings(), kSettingStadium, SelectedPark());
        Hide();
        exitCode = -1;
        HintTitleSet(-1);
        Sound(chosen ? 6 : 8);
        // Leaving uses the same wait as entering, this time heading for state 3.
        counter = 45;
        nextState = 3;
        state = 1;
      }
      return 0;
    }
    // State 3 has no case and lands here. Resetting to 0 makes the next visit run Enter again.
    default:
      state = 0;
      return -1;
  }
}
