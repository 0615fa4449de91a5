#include "frontend/teamsel/stadium_select_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/team_record.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_picture_file.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "osd/fe_box.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000;

class StadiumSelect : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    screen = static_cast<StadselScreen*>(manager_->Screen(kScreenStadsel));
  }
  void Open(int park) {
    SettingPut(kSettingStadium, park);
    screen->previousScreen = kScreenPregame;
    manager_->currentScreen = kScreenStadsel;
    SettleTo(screen, 2);
  }
  // The page opened with its boxes faded in.
  void OpenFaded(int park, FeBoxMan& boxes) {
    Open(park);
    for (int f = 0; f < 30; ++f) boxes.Render();
  }
  void LeaveWith(uint32_t press) {
    Frame(press);
    for (int i = 0; i < 100 && manager_->currentScreen == kScreenStadsel; ++i) Frame();
  }
  // The string's segments as stored, colour codes and all.
  std::vector<std::string> Segments(int s) const {
    const FeStringMetric& m = fonts_->strings[s].metric;
    std::vector<std::string> out;
    for (int i = 0; i < m.segmentCount && i < 8; ++i) out.emplace_back(fonts_->StoreText(m.segmentText[i]));
    return out;
  }
  StadselScreen* screen = nullptr;
};

TEST_F(StadiumSelect, EntryOpensThePageOfTheStadiumSetting) {
  struct Case {
    int park, page, row;
  } cases[] = {{35, 1, 0}, {13, 2, 3}, {0, 0, 0}, {34, 6, 4}, {200, 1, 0}};
  for (const Case& c : cases) {
    Open(c.park);
    EXPECT_EQ(screen->page, c.page) << c.park;
    EXPECT_EQ(screen->selected, c.row) << c.park;
    EXPECT_EQ(screen->photoNumber, screen->SelectedPark()) << "the first photo on entry";
    LeaveWith(kFeBack);
  }
}

TEST_F(StadiumSelect, PagesWrapAndTheSelectionStaysOnAPark) {
  Open(34);  // page 6, row 4
  Frame(kRight);
  EXPECT_EQ(screen->page, 0);
  Frame(kLeft);
  Frame(kLeft);
  EXPECT_EQ(screen->page, 5);
  // Row 5 of page 4 (its sixth park), then page 2 with four parks: its last row.
  Frame(kLeft);
  for (int i = 0; i < 6; ++i) Frame(kFeDown);
  EXPECT_EQ(screen->selected, 5);
  Frame(kLeft);
  Frame(kLeft);
  EXPECT_EQ(screen->page, 2);
  EXPECT_EQ(screen->selected, 3);
  EXPECT_EQ(screen->SelectedPark(), 13);
  // The list holds the page's four parks, the selected one last.
  const TeamRecord* park13 = TeamTable_Get(13);
  ASSERT_NE(park13, nullptr);
  const std::string nickname(reinterpret_cast<const char*>(park13->header + TeamRecord::kNickname));
  EXPECT_NE(RowText(screen->list, 3).find(nickname.substr(0, 15)), std::string::npos) << RowText(screen->list, 3);
  EXPECT_EQ(RowText(screen->list, 4), "");
  EXPECT_EQ(lists_->lists[screen->list].selected, 3);
  EXPECT_NE(Text(screen->facts[2]).find("49,178"), std::string::npos) << Text(screen->facts[2]);
  // Later looks show one of the park's three photos.
  EXPECT_EQ(screen->photoNumber % 35, 13);
}

// The highlighted park's photo goes to the stadium-photo slot beside the list: the park's
// first photo on entry, one of its three after a page change, and the slot is emptied on leaving.
TEST_F(StadiumSelect, ThePhotoSlotShowsTheHighlightedPark) {
  FePictureFile pictures(0);
  g_fePictureFile = &pictures;
  Open(13);
  EXPECT_EQ(pictures.shown, 1);
  EXPECT_EQ(pictures.wanted, 13);
  EXPECT_EQ(pictures.x, 73.0f);
  EXPECT_EQ(pictures.y, 132.0f);
  for (int i = 0; i < 6; ++i) {
    pictures.wanted = -1;
    Frame(kRight);
    const int park = screen->SelectedPark();
    EXPECT_EQ(pictures.wanted, screen->photoNumber);
    EXPECT_EQ(pictures.wanted % 35, park);
    EXPECT_LT(pictures.wanted, 105);
  }
  LeaveWith(kFeBack);
  EXPECT_EQ(pictures.shown, 0) << "the photo stays after the screen has gone";
  g_fePictureFile = nullptr;
}

TEST_F(StadiumSelect, ConfirmWritesTheParkBackWritesNothing) {
  Open(34);
  Frame(kFeUp);
  Frame(kFeUp);  // page 6, row 2
  LeaveWith(kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenPregame);
  EXPECT_EQ(Setting(kSettingStadium), 32);
  Open(7);
  Frame(kFeDown);
  LeaveWith(kFeBack);
  EXPECT_EQ(manager_->currentScreen, kScreenPregame);
  EXPECT_EQ(Setting(kSettingStadium), 7);
}

// The facts stand over the stands and the grass: every line on a dark plate behind it, each
// of its colours reading there over the lightest backdrop, the plate going with the page.
TEST_F(StadiumSelect, TheFactsReadOnADarkPlate) {
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  OpenFaded(26, boxes);
  const FeBox* plate = boxes.Get(screen->factsPlate);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->mover.alpha[0], 255);
  for (int i = 2; i < 8; ++i) {
    const int s = screen->facts[i];
    ASSERT_TRUE(fonts_->Live(s));
    const FeString& line = fonts_->strings[s];
    SCOPED_TRACE(Text(s));
    EXPECT_LT(plate->x, line.mover.x);
    EXPECT_GT(plate->x + plate->w, line.mover.x + 200);
    EXPECT_LE(plate->y, line.mover.y);
    EXPECT_GE(plate->y + plate->h, line.mover.y + FeFontEngine::FontHeightGet(line.font));
    EXPECT_GT(plate->depth, line.depth);
    int colours = 0;
    for (const std::string& segment : Segments(s))
      for (size_t at = segment.find("^c"); at != std::string::npos; at = segment.find("^c", at + 2), ++colours)
        EXPECT_GE(fetest::RatioOnBox(*palette_, std::atoi(segment.c_str() + at + 2), plate->shade), 4.5)
            << segment.substr(at);
    EXPECT_GE(colours, 2) << "labels and values";
  }
  const int32_t was = screen->factsPlate;
  LeaveWith(kFeBack);
  for (int f = 0; f < 60; ++f) boxes.Render();
  EXPECT_EQ(boxes.boxes[was].state, 0) << "freed with the page";
}

// The park's name over the sky and the division's parks over the stands stand on dark
// plates too: each plate lies round its texts and behind them, the texts' colours read on
// it (the chosen park's yellow as well), and both plates go with the page.
TEST_F(StadiumSelect, TheParkNameAndTheListReadOnDarkPlates) {
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  OpenFaded(26, boxes);
  const FeBox* list = boxes.Get(screen->listPlate);
  const FeBox* name = boxes.Get(screen->namePlate);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(name, nullptr);
  // The longest park name stands within its plate.
  size_t longest = 0;
  for (int q = 0; q < 35; ++q)
    if (std::strlen(teamsel::kParkNames[q]) > std::strlen(teamsel::kParkNames[longest])) longest = size_t(q);
  fonts_->StringTextSet(screen->facts[0], teamsel::kParkNames[longest]);
  const struct {
    const FeBox* plate;
    int32_t text;
  } texts[] = {{name, screen->facts[0]}, {list, screen->facts[1]}};
  for (const auto& t : texts) {
    ASSERT_TRUE(fonts_->Live(t.text));
    SCOPED_TRACE(Text(t.text));
    fetest::ExpectPlateRoundWord(*t.plate, fonts_->strings[t.text], fonts_->StringWidthGet(t.text));
    EXPECT_GE(fetest::RatioOnBox(*palette_, fonts_->strings[t.text].colourCode, t.plate->shade), 4.5);
  }
  // The division's line ends under the rod's slab, whose edge ran through its letters.
  float rodX = 0, rodY = 0;
  rods_->PosGet(screen->rod, &rodX, &rodY);
  const FeString& division = fonts_->strings[screen->facts[1]];
  EXPECT_LE(division.mover.y + FeFontEngine::FontHeightGet(division.font), rodY - rods_->rods[screen->rod].anchorY);
  const FeList* rows = lists_->Get(screen->list);
  ASSERT_NE(rows, nullptr);
  const int shown = std::min(rows->visible, rows->rows);
  EXPECT_LE(list->y, rows->mover.y - float(shown - 1) * (rows->lineHeight + rows->gap)) << "under the last park";
  EXPECT_GE(list->y + list->h, rows->mover.y + rows->lineHeight) << "over the first";
  // The rows are centred: a name of fifteen letters, their most, is under 200 pixels wide.
  EXPECT_LE(list->x, rows->mover.x - 100);
  EXPECT_GE(list->x + list->w, rows->mover.x + 100);
  for (int selected : {0, 1}) {
    char text[128];
    screen->rowsSource.FormatLine(0, 0, text, selected);
    int code = -1;
    ASSERT_EQ(std::sscanf(text, "^c%d^", &code), 1) << text;
    EXPECT_GE(fetest::RatioOnBox(*palette_, code, list->shade), 4.5) << text;
  }
  const int32_t plates[2] = {screen->listPlate, screen->namePlate};
  LeaveWith(kFeBack);
  for (int f = 0; f < 60; ++f) boxes.Render();
  for (int32_t b : plates) EXPECT_EQ(boxes.boxes[b].state, 0) << "freed with the page";
}

TEST_F(StadiumSelect, ParkNamesAndFacts) {
  EXPECT_STREQ(teamsel::kParkNames[35], "All-Star Game");
  EXPECT_EQ(teamsel::ParkFactsGet(35), nullptr);
  ASSERT_NE(teamsel::ParkFactsGet(26), nullptr);
  EXPECT_STREQ(teamsel::ParkFactsGet(26)->elevation, "5280");
  EXPECT_EQ(teamsel::ParkFactsGet(29)->fences[3], 420);
}

}  // namespace
