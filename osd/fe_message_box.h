// The modal message window of the three programs: a framed body that slides in from the
// right, a title box rising out of its top, the message lines centred in it and a legend
// of answer buttons along its bottom. A message comes from a table of 308 templates
// (title, text with up to three numbers, two club and two player names, legend); the box
// waits for one of its legend's buttons and leaves that button's mask as its result.
#pragma once

#include <cstdint>

#include "osd/fe_box.h"

struct FeLegend;
struct Texture;

class FeMessageBox {
 public:
  static constexpr int kTemplates = 308;
  static constexpr int kMostLines = 16;
  static constexpr int kLineChars = 127;
  // Palette colours of the box's texts on its opaque dark boxes. The title (as a rod's
  // title), the lines and the legend are near-white 19: drawn as measured on the box, the red
  // 15 of a title reads at 2.5 or less on the title box, the grey 0 of the lines at 3.6 on the
  // body and of the legend at 1.9 to 2.3 on its strip, 19 at 4.5 or more on each. Names keep
  // their own colours (clubs light blue, players yellow), which read on the dark body too.
  static constexpr int kTitleColour = 19, kTextColour = 19, kClubColour = 9, kPlayerColour = 4;

  struct Entry {
    const char* title;
    const char* text;
    int32_t legend;
  };

  FeMessageBox();
  void EntrySet(int index, const char* title, const char* text, int legend);
  // Opens template `index` with the values N1-N3; ignored while a message is shown, and
  // for a template, club or player number out of range.
  void Open(int index, int n1, int n2, int n3);
  void Update();
  void Input(uint32_t pressed);
  void Close();
  // Starts the closing (state 6) unless the box is already closing (states 6-9).
  void CloseStart();

  // The template's lines with its values put in (the lines of the next Open); false when
  // a club or player it names does not exist. `lines` holds kMostLines x 128 bytes.
  bool LinesExpand(int index, int n1, int n2, int n3, char lines[][128], int* count) const;

  int32_t state = 0;
  int32_t result = 0;
  int32_t chosen = 0;
  int32_t closingCounter = 0;
  FeBox titleBox;
  FeBox bodyBox;
  int8_t lines[kMostLines];
  int32_t lineCount = 0;
  const FeLegend* legend = nullptr;
  int32_t titleString = -1;
  int32_t legendString = -1;
  float legendWidth = 0.0f;
  float bodyW = 0.0f, bodyH = 0.0f;

 private:
  void TitleSet(const char* title);
  void LinesBuild(int index, int n1, int n2, int n3);
  void LegendBuild(int legendNumber, float depth);
  void SizeFit();
  void BodySet();
  void Follow();

  Entry table_[kTemplates];
  Texture* boxRod_ = nullptr;
  Texture* redBox_ = nullptr;  // loaded beside the rod texture; the box draws with the rod only
};
