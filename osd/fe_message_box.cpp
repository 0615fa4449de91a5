/*
 * Shows a modal message box and collects the button that answers it. Open picks a numbered
 * template, fills in its numbers, clubs and players, and builds the strings and boxes off screen.
 * Update then walks the state member from 1 to 5 as the body slides in and the title rises, and
 * Input takes an answer in state 5. States 6 to 9 play the way out, after which Close frees
 * everything and result receives the answer's button mask. State 0 means closed, and Open does
 * nothing in any other.
 */
#include "osd/fe_message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_render.h"

namespace {

// An inclusive run of template numbers that share a title.
struct Span {
  int first, last;
  const char* title;
};
// Titles by template number; entry 6 is empty and never opened.
const Span kTitles[] = {
    {0, 5, "CAREER MODE"},        {7, 7, "CONFIRM"},          {8, 8, "WARNING"},          {9, 9, "CONFIRM"},
    {10, 12, "ILLEGAL"},          {13, 13, "CONFIRM"},        {14, 14, "WARNING"},        {15, 16, "CONFIRM"},
    {17, 17, "ILLEGAL"},          {18, 18, "CONFIRM"},        {19, 19, "NOTICE"},         {20, 20, "ILLEGAL"},
    {21, 25, "WARNING"},          {26, 33, "CONFIRM"},        {34, 34, "SUCCESS"},        {35, 35, "CONFIRM"},
    {36, 36, "WARNING"},          {37, 39, "ILLEGAL"},        {40, 41, "NOTICE"},         {42, 42, "CONFIRM"},
    {43, 43, "CAREER MODE"},      {44, 44, "TRADE REQUEST"},  {45, 45, "RESIGN PLAYER"},  {46, 47, "DETAILS"},
    {48, 48, "NOTICE"},           {49, 68, "DETAILS"},        {69, 69, "NOTICE"},         {70, 70, "SET PLAYOFF TEAMS"},
    {71, 72, "SET TEAM BRACKET"}, {73, 74, "BEGIN PLAYOFFS"}, {75, 75, "SIMULATE"},       {76, 82, "PLAYOFF SCORES"},
    {83, 83, "CONGRATULATIONS"},  {84, 84, "CONFIRM"},        {85, 85, "WARNING"},        {86, 86, "SUCCESS"},
    {87, 88, "SIMULATE"},         {89, 89, "PLAYOFF STANDINGS"}, {90, 92, "INJURY UPDATE"}, {93, 93, "TRADE NOTICE"},
    {94, 98, "TRADE REQUEST"},    {99, 99, "CONFIRM"},        {100, 100, "DEPLETED PITCHING STAFF"},
    {101, 101, "MANAGERS NOTICE"}, {102, 102, "FRANCHISE MODE"}, {103, 103, "CONGRATULATIONS"},
    {104, 104, "NOTICE"},         {105, 105, "CONFIRM"},      {106, 106, "SPRING TRAINING"}, {107, 107, "CONFIRM"},
    {108, 169, "ROOKIE UPDATE"},  {170, 170, "MANAGER MODE"}, {171, 171, "FRANCHISE MODE"}, {172, 172, "WARNING"},
    {173, 173, "CONFIRM"},        {174, 175, "ILLEGAL"},      {176, 176, "WARNING"},      {177, 177, "TRANSACTION COMPLETE"},
    {178, 178, "ILLEGAL"},        {179, 180, "CONFIRM"},      {181, 181, "WARNING"},      {182, 182, "ILLEGAL"},
    {183, 270, "STATISTIC"},      {271, 271, "QUALIFYING"},   {272, 276, "FRANCHISE MODE"}, {277, 282, "ILLEGAL"},
    {283, 287, "CONFIRM"},        {288, 292, "ILLEGAL"},      {293, 293, "CONFIRM"},      {294, 294, "DOUBLE SWITCH"},
    {295, 295, "NOTICE"},         {296, 296, "CONFIRM"},      {297, 298, "ILLEGAL"},      {299, 302, "DOUBLE SWITCH"},
    {303, 304, "CONFIRM"},        {305, 307, "NOTICE"},
};

// One message: a backslash ends a line, and text after the last one is not shown. The signs <, >
// and ~ stand for the numbers n1, n2 and n3, [ and ] for clubs n1 and n2, { and } for players n1
// and n2. The legend number chooses the answer buttons.
struct Text {
  int index;
  int legend;
  const char* text;
};
// The messages the match programs open, and the front end's that show its conventions;
// the others' wording belongs to the front end's screens.
const Text kTexts[] = {
    {43, 26, "The < season is over.\\Would you like to continue on\\to the > season?\\"},
    {72, 9, "The [ and\\the ] may be placed\\in any bracket in their league.\\\\Use ^b8^ to change brackets.\\"},
    {90, 9, "^c8^[\\^c5^}^c19^ injured - out ~ days\\Consider promoting a prospect from\\the [ farm system.\\"},
    {287, 26, "Pull { from the game\\and send in }?\\"},
    {288, 9, "{ has already\\played in the game.\\He can not be put in.\\"},
    {289, 9, "{ is injured.\\He can not be put in.\\"},
    {290, 9, "You must wait until your team\\is on offense to substitute\\this player.\\"},
    {291, 9, "{ has already\\played in the game.\\He can not be put in\\the bullpen.\\"},
    {292, 9, "{ is injured.\\He can not be put in.\\"},
    {293, 110, "Put { in the game\\or remove him from\\the Bullpen?\\"},
    {294, 26, "Would you like to do\\a Double Switch?\\"},
    {295, 26, "The Bullpen is full.\\Would you like to put\\{ into\\ the game?\\"},
    {296, 112, "Put { in the game\\or in the Bullpen?\\"},
    {297, 9, "{ must pitch\\at least one pitch before\\another pitcher can go in.\\"},
    {298, 9, "{ can not be put\\in to the game until\\the team is on defense.\\"},
    {299, 9, "Complete the double switch\\by choosing a player from the bench.\\"},
    {300, 26, "Do you want to\\cancel the double switch?\\"},
    {301, 9,
     "Choose a player from\\the starting lineup\\who will leave the game\\and be replaced in the\\batting order by "
     "your\\new pitcher.\\"},
    {302, 9, "You must choose a player other\\than the pitcher for\\the double switch.\\"},
    {303, 26, "Are you sure you want\\to quit?\\"},
    {304, 26, "Are you sure you want\\to restart?\\"},
    {305, 43, "Please insert controller 1\\to resume.\\"},
    {306, 43, "Please insert controller 2\\to resume.\\"},
    {307, 9, "The round needs to be replayed.\\Someone must hit a home run.\\"},
};

constexpr int kSoundAnswer = 9, kSoundSlideIn = 12, kSoundTitleUp = 22, kSoundTitleDown = 23, kSoundSlideOut = 13;
constexpr float kLineStep = 23.0f;  // font 1's 18 and 5 between lines
constexpr int kTitleDepth = 20;      // the title box, the farthest of the box's parts
constexpr int kStripColour = 10;
// How far the boxes' edge stroke, drawn astride their outline, shows outside it: a page
// string whose letters this reaches stands partly under the box.
constexpr float kRimOut = 3.0f;

FeFontEngine* Fe() { return g_feFontEngine; }

// Takes the handle by reference and leaves -1 behind, so freeing it a second time does nothing.
void Free(int32_t& s) {
  if (Fe() != nullptr && s >= 0) Fe()->StringFree(s);
  s = -1;
}

}  // namespace

FeMessageBox::FeMessageBox() {
  std::memset(lines, -1, sizeof lines);
  // An empty text marks a template that Open refuses.
  for (int i = 0; i < kTemplates; ++i) table_[i] = Entry{"", "", 9};
  for (const Span& s : kTitles)
    for (int i = s.first; i <= s.last; ++i) table_[i].title = s.title;
  // Runs after the title loop, because it passes on the title already in the table.
  for (const Text& t : kTexts) EntrySet(t.index, table_[t.index].title, t.text, t.legend);
  boxRod_ = FeRender::TextureObtain("rods\\BoxRod");
  redBox_ = FeRender::TextureObtain("rods\\RedBox");
}

// Replaces one template; numbers outside the table are ignored.
void FeMessageBox::EntrySet(int index, const char* title, const char* text, int legendNumber) {
  if (index >= 0 && index < kTemplates) table_[index] = Entry{title, text, legendNumber};
}

// Turns a template into finished lines, with colour codes around names. It returns false for a bad
// template number or when a club or player has no record, which lets Open use it as a trial run
// before it creates anything.
bool FeMessageBox::LinesExpand(int index, int n1, int n2, int n3, char out[][128], int* count) const {
  *count = 0;
  if (index < 0 || index >= kTemplates) return false;
  char line[512];
  size_t used = 0;
  auto append = [&](const char* text) {
    // Longer lines are cut here, colour codes counted too. The output rows hold 128 bytes with
    // their closing zero, so kLineChars must not exceed 127.
    for (const char* p = text; *p != '\0' && used < size_t(kLineChars); ++p) line[used++] = *p;
  };
  auto club = [&](int n) -> bool {
    const TeamRecord* t = TeamTable_Get(n);
    if (t == nullptr) return false;
    // The name is cut to 18 characters, and the text colour is put back so the words after it are
    // not drawn in the club's colour.
    char name[64];
    std::snprintf(name, sizeof name, "^c%d^%.18s^c%d^", kClubColour, reinterpret_cast<const char*>(t->header + TeamRecord::kNickname),
                  kTextColour);
    append(name);
    return true;
  };
  auto player = [&](int n) -> bool {
    const PlayerRecord* p = LowMem_Player(n);
    if (p == nullptr) return false;
    char name[64], text[80];
    // Formatted into its own buffer first, then wrapped in the player colour in the same way as a
    // club.
    PlayerNameFormat(p, 1, 1, name, 1000.0f);
    std::snprintf(text, sizeof text, "^c%d^%s^c%d^", kPlayerColour, name, kTextColour);
    append(text);
    return true;
  };
  for (const char* p = table_[index].text; *p != '\0'; ++p) {
    char number[16];
    switch (*p) {
      case '<': std::snprintf(number, sizeof number, "%d", n1), append(number); break;
      case '>': std::snprintf(number, sizeof number, "%d", n2), append(number); break;
      case '~': std::snprintf(number, sizeof number, "%d", n3), append(number); break;
      case '[': if (!club(n1)) return false; break;
      case ']': if (!club(n2)) return false; break;
      case '{': if (!player(n1)) return false; break;
      case '}': if (!player(n2)) return false; break;
      case '\\':
        // Lines beyond kMostLines are dropped, yet the buffer is still emptied below so the
        // following text starts afresh.
        if (*count < kMostLines) {
          std::memcpy(out[*count], line, used);
          out[*count][used] = '\0';
          ++*count;
        }
        used = 0;
        break;
      default: {
        const char c[2] = {*p, '\0'};
        append(c);
        break;
      }
    }
  }
  return true;
}

// Makes the title string first, as its width decides the box's. Both wait outside the screen, the
// string below it and the box at its right edge, until Update places them.
void FeMessageBox::TitleSet(const char* title) {
  const float at[2] = {0, -26};
  titleString = Fe()->StringAdd(title, at, 1, 2, kTitleColour, 19);
  const float width = Fe()->StringWidthGet(titleString);
  // Opaque as the body: the title rises over the page's own headings, and through a
  // see-through box they would stand behind its letters.
  titleBox.Init(int32_t(width * 1.35f), 4 * 26, 0, 1, 2, kTitleDepth);
  titleBox.x = 640;
}

// Adds one string per line, right of the screen, and takes the body's first size from them.
// TitleSet must have run, since the body is kept at least 32 wider than the title box.
void FeMessageBox::LinesBuild(int index, int n1, int n2, int n3) {
  char text[kMostLines][128];
  int count = 0;
  LinesExpand(index, n1, n2, n3, text, &count);
  float widest = 0;
  lineCount = 0;
  for (int i = 0; i < count; ++i) {
    const float w = Fe()->TextWidthGet(text[i], 1);
    const float at[2] = {w + 10 + 640, 0};
    const int s = Fe()->StringAdd(text[i], at, 1, 1, kTextColour, 17);
    // A line without a free string is left out.
    if (s < 0) continue;
    // Kept in one signed byte, so string handles have to stay at 127 or below.
    lines[lineCount++] = int8_t(s);
    widest = std::max(widest, w);
  }
  bodyW = 32 + std::max(titleBox.w, widest + 10);
  // Counts the lines that really got a string: three lines give 3 * 23 + 23 = 92.
  bodyH = float(lineCount) * kLineStep + 23;
}

// Builds the button hints as one string, giving each item its own column with the ^m code. A text
// has eight segments and the leading code closes an empty first one, so up to seven items get a
// column.
void FeMessageBox::LegendBuild(int legendNumber, float depth) {
  legend = FeLegendGet(legendNumber);
  char line[512] = "";
  size_t used = 0;
  float x = 0;
  for (int i = 0; legend != nullptr && i < legend->count; ++i) {
    char item[96];
    // The button picture in the words' near-white: a picture is drawn in its colours times the
    // string's, so grey 0 shows it at half its own, and its sign then sinks into the dark body.
    std::snprintf(item, sizeof item, "^c%d^%s ^c%d^%s", kTextColour, legend->items[i].picture, kTextColour, legend->items[i].word);
    // The column is printed with decimals, but the layout reads whole numbers, so 115.5 becomes
    // 115.
    used += size_t(std::snprintf(line + used, sizeof line - used, "^m%f^%s", double(x), item));
    // snprintf returns the length it wanted, even when it had to cut, so the offset is pulled back
    // to stay inside the buffer.
    if (used >= sizeof line) used = sizeof line - 1;
    // Measured without the column code: the item's own width and 16 pixels to the next.
    x += Fe()->TextWidthGet(item, 0) + 16;
  }
  const float at[2] = {0, -16};
  legendString = Fe()->StringAdd(line, at, 0, 0, 0, depth);
  legendWidth = Fe()->StringWidthGet(legendString);
}

// Adds the room for the legend and the edges, so it needs both LinesBuild and LegendBuild done.
// Three lines come to 92 + 46 = 138 high. The smallest height, 104, equals the title box's, which
// lets the title box hide fully behind the body.
void FeMessageBox::SizeFit() {
  bodyW = std::max(std::max(bodyW, legendWidth) + 20, 400.0f);
  bodyH = std::max(bodyH + 2 * 18 + 10, 104.0f);
}

void FeMessageBox::BodySet() {
  // An opaque body: the title box stands behind it down to the legend strip, and through a
  // see-through body its outline and its darker middle would cut across the message lines.
  bodyBox.Init(int32_t(bodyW), int32_t(bodyH), 0, 1, 2, 18);
  // The legend strip in the body's own black: on the dark grey 14 the legend's button
  // pictures, a sign in its colour on a dark badge, read at under 4.5 (the square's pink at
  // 3.96), on black at 4.5 and more.
  bodyBox.TabSet(kStripColour, 1, 36);
}

// Ignored while a box is up, and for a template without text. A box that opens does no more here
// than get built; the motion starts with the next Update.
void FeMessageBox::Open(int index, int n1, int n2, int n3) {
  if (state != 0 || Fe() == nullptr) return;
  if (index < 0 || index >= kTemplates || table_[index].text[0] == '\0') return;
  char check[kMostLines][128];
  int count = 0;
  // Tried before any string is made, so a missing club or player leaves nothing to clean up.
  if (!LinesExpand(index, n1, n2, n3, check, &count)) return;
  // Cleared so that an answer to an earlier box cannot be taken for this one's.
  result = 0;
  chosen = 0;
  // The order matters: the lines need the title box's width, SizeFit the widths of lines and
  // legend, and BodySet the final size.
  TitleSet(table_[index].title);
  LinesBuild(index, n1, n2, n3);
  LegendBuild(table_[index].legend, 17);
  SizeFit();
  BodySet();
  state = 1;
}

// Advances both boxes by one step and carries their strings along. Text of a box at rest is not
// touched.
void FeMessageBox::Follow() {
  // The text follows a box also in the frame its move ends, so it stays where the box
  // stops rather than a step short of it.
  const bool titleMoved = titleBox.mover.flags & FeMover::kMoving, bodyMoved = bodyBox.mover.flags & FeMover::kMoving;
  titleBox.Step(boxRod_);
  bodyBox.Step(boxRod_);
  FeFontEngine* fe = Fe();
  if (fe == nullptr) return;
  if (titleMoved) {
    // Centred in the box, 34 below its top edge, which is about the part that shows above the body
    // once the title has risen.
    const float at[2] = {titleBox.mover.x + titleBox.w / 2, titleBox.mover.y + titleBox.h - 26 - 8};
    fe->StringPosSet(titleString, at);
  }
  if (bodyMoved) {
    const float bx = bodyBox.mover.x, by = bodyBox.mover.y, h = bodyBox.h;
    const float n = float(lineCount);
    // Centres the lines between the legend strip, 36 high, and the top. For three lines in a
    // height of 138 the block is 64, leaving (102 - 64) / 2 = 19 above it, so the first line
    // stands at by + 101 and the next ones at 78 and 55.
    float y = by + h - (h - 36 - (n * 18 + 5 * n - 5)) / 2 - 18;
    for (int i = 0; i < lineCount; ++i, y -= kLineStep) {
      const float at[2] = {bx + bodyBox.w / 2, y};
      fe->StringPosSet(lines[i], at);
    }
    // The legend string starts at its left edge, so half its width is taken off to centre it.
    const float at[2] = {bx + bodyBox.w / 2 - legendWidth / 2, by + 10};
    fe->StringPosSet(legendString, at);
  }
}

// Runs one frame of the box. Follow goes first, so the states below see whether a move has just
// ended.
void FeMessageBox::Update() {
  if (state == 0) {
    // Withdrawn here rather than in Close, so Update has to go on being called after the box has
    // closed.
    if (Fe() != nullptr) Fe()->ModalCoverClear(FeFontEngine::kModalMessageBox);
    return;
  }
  Follow();
  if (Fe() != nullptr) {
    // Where the two boxes stand this frame, for the text notes: the page's strings under them.
    float rect[2][4];
    const FeBox* boxes[2] = {&bodyBox, &titleBox};
    for (int i = 0; i < 2; ++i) {
      const FeBox& b = *boxes[i];
      float x = b.x, y = b.y;
      // During a slide the mover knows the place on screen, so the cover follows the box on its
      // way.
      if (b.mover.flags & FeMover::kMoving) b.mover.PosGet(&x, &y);
      const float r[4] = {x - kRimOut, y - kRimOut, x + b.w + kRimOut, y + b.h + kRimOut};
      for (int k = 0; k < 4; ++k) rect[i][k] = r[k];
    }
    Fe()->ModalCoverSet(FeFontEngine::kModalMessageBox, rect[0], rect[1], kTitleDepth);
  }
  switch (state) {
    case 1:
      // The body enters from the right edge, centred on height 224, and stops in the middle: a
      // width of 400 ends at x 120.
      bodyBox.x = 640;
      bodyBox.y = 224 - bodyBox.h / 2;
      bodyBox.MoveTo(320 - bodyBox.w / 2, bodyBox.y, 15, 0, nullptr, 0, 0);
      bodyBox.mover.soundCode = kSoundSlideIn;
      state = 2;
      break;
    case 2:
      if (!(bodyBox.mover.flags & FeMover::kMoving)) state = 3;
      break;
    case 3:
      // The title box starts hidden behind the body with their tops level, then rises by a third
      // of its height, about 35 of 104.
      titleBox.x = 320 - titleBox.w / 2;
      titleBox.y = bodyBox.y + bodyBox.h - titleBox.h;
      titleBox.MoveTo(titleBox.x, titleBox.y + titleBox.h / 3, 15, 0, nullptr, 0, 0);
      titleBox.mover.soundCode = kSoundTitleUp;
      state = 4;
      break;
    case 4:
      if (!(titleBox.mover.flags & FeMover::kMoving)) state = 5;
      break;
    case 6:
      // Reached once Input has set state 6: the title sinks back by the third it rose.
      titleBox.MoveTo(titleBox.x, titleBox.y - titleBox.h / 3, 15, 0, nullptr, 0, 0);
      titleBox.mover.soundCode = kSoundTitleDown;
      state = 7;
      break;
    case 7:
      if (!(titleBox.mover.flags & FeMover::kMoving)) state = 8;
      break;
    case 8: {
      // Put below the screen before the body leaves, or it would be uncovered. Its string is
      // placed by hand, because Follow moves only the text of a moving box.
      titleBox.y = -titleBox.h;
      const float below[2] = {titleBox.x + titleBox.w / 2, -titleBox.h};
      if (Fe() != nullptr) Fe()->StringPosSet(titleString, below);
      bodyBox.MoveTo(-bodyBox.w, bodyBox.y, 15, 0, nullptr, 0, 0);
      bodyBox.mover.soundCode = kSoundSlideOut;
      state = 9;
      break;
    }
    case 9:
      if (!(bodyBox.mover.flags & FeMover::kMoving)) {
        const int32_t answer = chosen;
        Close();
        // Written after Close, so a non-zero result tells the caller that the box is gone and its
        // strings are free.
        result = answer;
      }
      break;
    // State 5 ends up here and waits for Input.
    default:
      break;
  }
}

// Presses before the title has risen, or after an answer, are ignored. If several buttons are
// down, the earliest matching legend item wins.
void FeMessageBox::Input(uint32_t pressed) {
  if (state != 5 || legend == nullptr) return;
  for (int i = 0; i < legend->count; ++i) {
    const uint32_t mask = legend->items[i].mask;
    // An item with no mask is a mere label and cannot answer.
    if (mask == 0 || !(mask & pressed)) continue;
    // Keeps the item's whole mask, not the buttons pressed, so compare the result with legend
    // masks.
    chosen = int32_t(mask);
    state = 6;
    int32_t payload[9] = {kSoundAnswer};
    EventMan::Post(EVENT_INTERFACE_SOUND, payload, 0);
    return;
  }
}

// Takes everything down at once, with no slide, and leaves result as it was.
void FeMessageBox::Close() {
  titleBox.Release();
  bodyBox.Release();
  Free(titleString);
  Free(legendString);
  for (int i = 0; i < lineCount; ++i) {
    // Free needs a 32-bit handle to write to, so the byte is copied out and its slot cleared
    // separately.
    int32_t s = lines[i];
    Free(s);
    lines[i] = -1;
  }
  lineCount = 0;
  state = 0;
}
