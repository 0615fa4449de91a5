// The 3D player card of the front end: a card model that slides in, turns between its front
// and its back and carries texts and lists laid over it. The front shows the player's
// picture, name, club, league, physical data and season history; the back shows, page by
// page, this season's and last season's statistics, his hit chart and his attributes. The
// calling screen owns the flow (it waits for RestBool before FaceShow); the renderer only
// reads the league data block.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

// The card's pages: 0 the front, 1 this season's statistics, 2 last season's, 3 the hit
// chart, 4 the attributes.
enum CardPage { kCardFront = 0, kCardStats, kCardLastStats, kCardHitChart, kCardAttributes, kCardPages };

extern const char* const kCardPageLabels[kCardPages];

class PcardStatsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class PcardFOCStatsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class FeCardRenderer {
 public:
  static constexpr int kCardModel = 66, kHitChartModel = 76;
  static constexpr int kTurnFrames = 30;

  void Open(int player, int club, int page);
  void PlayerSet(int player, int club, int page);
  void Close(int page);
  void FaceShow(int player, int club, int page);
  // The face's two pictures cleared and the page hidden: FaceShow's counterpart, which no
  // card screen needs today (they close the card whole).
  void FaceHide(int page);
  void FocusSet();
  void FocusClear();
  // kind 0 front, 1 back, 2 front (a full turn when it already faces front), 3 back likewise,
  // 4 opening, 5 closing.
  void TurnStart(int page, int kind);
  void ListScroll(int page, int direction);
  // 1 once the card's slide and turn have ended (at once without a model to move).
  int RestBool() const;
  void LegendVisibleSet(int visible);
  void PageFill(int player, int club, int page);
  void PageVisibleSet(int page, int visible);

  // Rows of the statistics list on a page (64 for a position player's statistics, 24 for a
  // pitcher's, 7 attributes, else 0).
  int StatRows(int page) const;
  void StatRowFormat(int row, char* out, int selected) const;
  void SeasonRowFormat(int row, char* out, int selected = 0) const;

  PcardStatsScroll statsSource;
  PcardFOCStatsScroll seasonSource;
  int32_t seasonCount = 0;
  int32_t page = 0;
  int32_t club = 0;
  int32_t player = -1;
  int32_t focus = 0;
  int32_t mug = -1, card = -1, clubModel = -1, chart = -1;
  int32_t statsList = -1;
  int32_t name = -1, glyphs = -1, league = -1, chartText = -1;
  int32_t seasonList = -1;
  int32_t front[5] = {-1, -1, -1, -1, -1};
  float cardAngle = 180;  // about axis 1, where the last turn ends
  int32_t slideDone = 1, turnDone = 1;
  int32_t lastSound = 0;
  int32_t fills = 0;  // pages filled (tests: choosing the same player again fills nothing)

 private:
  void BackCreate(int page);
  void BackFree();
  bool National() const { return club > 13; }
};

extern FeCardRenderer* g_feCardRenderer;
// The one renderer: the front end builds it at start-up; made on first use where nothing
// did (the screens' tests).
FeCardRenderer* FeCardRenderer_Instance();
