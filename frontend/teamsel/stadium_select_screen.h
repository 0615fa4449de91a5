// The stadium select: the 35 parks in seven pages (the six divisions and the spring
// training sites), the highlighted park's photo, art, name, division and facts; choosing a
// park writes the stadium setting. It always returns to the screen it came from.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "frontend/teamsel/teamsel_widgets.h"

namespace teamsel {
constexpr int kParks = 36;  // 0-29 the clubs' parks, 30-34 the spring sites, 35 the all-star park
extern const char* const kParkNames[kParks];
struct ParkFacts {
  const char* capacity;
  int grass;
  const char* elevation;
  int fences[5];  // LF, LCF, CF, RCF, RF
};
// Facts of parks 0-34; null for others.
const ParkFacts* ParkFactsGet(int park);
}  // namespace teamsel

class StadselScreen;
// The park list's rows: the page's parks by name, the selected one lit.
class StadiumSelectScreenScroll : public teamsel::ScreenRows<StadselScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class StadselScreen : public FeBaseScreen {
 public:
  StadselScreen();
  static constexpr int kPages = 7;
  static const int kFirstPark[kPages];
  static const int kPageParks[kPages];
  // The page of park 0-34 (35 is shown as park 5's page).
  static int PageOf(int park);

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The park under the selection (the selection kept within the page's parks).
  int SelectedPark() const { return kFirstPark[page] + selected; }

  int32_t counter = 0, nextState = 0;
  int32_t page = 0;
  int32_t selected = 0;
  int32_t rod = -1, bar = -1, model = -1;
  int32_t factsPlate = -1;  // the dark plate behind the park's facts
  int32_t listPlate = -1;   // behind the division's name and its parks
  int32_t namePlate = -1;   // behind the park's name
  int32_t list = -1;  // the park list (a list widget)
  StadiumSelectScreenScroll rowsSource;
  int32_t facts[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t photoNumber = -1;  // the photo shown: park + 35 x k

 private:
  void Enter();
  void Rows();
  void Facts(int first);
  void Hide();
};
