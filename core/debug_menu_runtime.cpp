// The runtime of the tuning pages: once a frame it reads one controller record, shows or
// hides the pages, moves between lines and pages, changes the bound variables and formats
// the current page for the debug text output.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/debug_menu.h"
#include "core/pad.h"

// LineOut drops every line while this is null, but PageInput still handles the buttons.
void (*g_DebugMenuLineSink)(const char* line) = nullptr;

namespace {

constexpr unsigned kSelect = 0x0100, kL1 = 0x0004, kR1 = 0x0008, kUp = 0x1000, kDown = 0x4000;
constexpr unsigned kSquare = 0x0080, kCircle = 0x0020;
// Pressure bytes of the pad record, in its order.
constexpr int kPressureCircle = 5, kPressureSquare = 7;
constexpr int kPressures = 12;
constexpr int kLineBytes = 512;
constexpr int kWindow = 13;
constexpr int kPageFindLimit = 300;

// Update refreshes these on each frame that has a pad record, even while the menu is hidden.
// PageInput reads only the Square and Circle entries.
float s_multipliers[kPressures] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// One counter serves both line moves and value steps, so a move also delays the next step. It
// rises on each PageInput call, held button or not, so a press after a short idle spell acts at
// once.
uint16_t s_repeat = 0;
float s_modelFrameTime = 0.016f;

void LineOut(const char* line) {
  if (g_DebugMenuLineSink) g_DebugMenuLineSink(line);
}

void Call(const DebugMenuItem* line) {
  if (line->callback) line->callback(line->user);
}

DebugMenuItem* Current(DebugMenu* page) { return page->current ? page->current : &page->title; }

// The choice index limited to the choices there are, and its text.
void ChoiceClamp(DebugMenuItem* line) {
  if (!line->stepValue) return;
  int index = static_cast<int16_t>(*line->stepValue);
  // Each choice starts with a separator: "|A|B|C" has three, so the last index is 2 and an index
  // of 9 becomes 2.
  const int last = line->choices.SeparatorCount() - 1;
  if (index > last) index = last;
  // The lower limit comes second on purpose: a text without separators gives last = -1, and this
  // line brings the index back to 0.
  if (index < 0) index = 0;
  *line->stepValue = index;
  line->choiceText.Set(line->choices.SubString(index));
}

// Formats into a line of kLineBytes, cutting what does not fit.
__attribute__((format(printf, 2, 3))) void Fit(char* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, kLineBytes, format, args);
  va_end(args);
}

void LineFormat(const DebugMenuItem* line, char marker, char* out) {
  // A label of 149 characters and a choice of any length must still fit the line: the
  // line is cut rather than written past its end.
  const char* label = line->label;
  const char* suffix = line->separator;
  switch (line->kind) {
    case kDebugMenuToggle: {
      const short v = line->flag ? *static_cast<const uint8_t*>(line->flag) : 0;
      Fit(out, "%c(%hi) - %s %s", marker, v, label, suffix);
      break;
    }
    case kDebugMenuInt: {
      // One matching bit is enough for ON: with a mask of 6, a variable holding 2 shows ON.
      const int on = line->intValue && (*line->intValue & line->value) != 0;
      Fit(out, on ? "%c(ON) - %s %s" : "%c(OFF) - %s %s", marker, label, suffix);
      break;
    }
    case kDebugMenuIntLimited: {
      const short v = line->limitedValue ? static_cast<short>(*line->limitedValue) : 0;
      Fit(out, "%c[%hi] - %s %s", marker, v, label, suffix);
      break;
    }
    case kDebugMenuIntStep:
      Fit(out, "%c[%li] - %s %s", marker, line->stepValue ? long(*line->stepValue) : 0L, label,
                    suffix);
      break;
    case kDebugMenuFloat:
      Fit(out, "%c[%f] - %s %s", marker, line->floatValue ? double(*line->floatValue) : 0.0,
                    label, suffix);
      break;
    case kDebugMenuChoice:
      Fit(out, "%c[%s] - %s %s", marker, line->choiceText.Text(), label, suffix);
      break;
    default:
      Fit(out, "%c %s %s", marker, label, suffix);
      break;
  }
}

}  // namespace

void DebugMenu::Update(DebugMenuRoot* root, int pad, float modelFrameTime) {
  if (!root) return;
  s_modelFrameTime = modelFrameTime;
  if (!root->active) {
    // The first call starts on the root page, replacing whatever currentPage held before it.
    root->currentPage = root;
    root->active = 1;
  }
  const PadRecord* record = Pad::Record(pad);
  if (!record) return;
  // An analogue pad scales each step by how hard its button is pressed.
  const int analogue = record->kind == 0x73 || record->kind == 0x79;
  for (int i = 0; i < kPressures; ++i) {
    // The result is a whole number from 0 to 10. A pressure of 25 gives 0.98 and so 0, while 26
    // gives 1; at 0 a numeric line still uses up its repeat and calls back, but its value stays.
    s_multipliers[i] = analogue ? std::floor(record->pressure[i] / 255.0f * 10.0f) : 1.0f;
  }
  if (record->pressed & kSelect) root->visible = !root->visible;
  if (!root->visible) return;
  LineOut("");
  DebugMenu* page = root->currentPage ? root->currentPage : root;
  const unsigned held = record->buttons;
  // The page handles input and is printed before L1 or R1 is looked at, so a newly opened page
  // first appears on the next frame.
  PageInput(page, held);
  if (page != root) {
    if (held & kL1) root->currentPage = root;
  } else {
    const DebugMenuItem* line = Current(root);
    // The root is itself in the ring that PageFind walks, so a line carrying the root's own title
    // is left out of the search.
    if (std::strcmp(line->label, root->title.label) != 0 && (held & kR1)) {
      if (DebugMenu* found = PageFind(root->next, line)) root->currentPage = found;
    }
  }
}

void DebugMenu::PageInput(DebugMenu* page, unsigned held) {
  if (!page) return;
  // Repeats come about every 1/15 s whether the game runs at full speed or is paused.
  ++s_repeat;
  // The counter must pass the threshold after each reset. With 2 it counts 1, 2, 3 and acts on
  // every third frame; with 4 it acts on every fifth.
  const int threshold = s_modelFrameTime > 0.016f ? 2 : 4;
  const auto repeat = [&]() {
    if (s_repeat <= threshold) return false;
    s_repeat = 0;
    return true;
  };
  DebugMenuItem* line = Current(page);
  if ((held & kUp) && s_repeat > threshold) {
    s_repeat = 0;
    // The lines form a ring through the title, so moving up from the title lands on the last line.
    line = line->prev ? line->prev : line;
  } else if ((held & kDown) && s_repeat > threshold) {
    s_repeat = 0;
    line = line->next ? line->next : line;
  }
  page->current = line;
  // Square wins when both buttons are held.
  const bool lower = held & kSquare;
  const bool raise = !lower && (held & kCircle);
  const float down = s_multipliers[kPressureSquare];
  const float up = s_multipliers[kPressureCircle];
  switch (line->kind) {
    case kDebugMenuToggle:
      // Toggles and bit masks skip the repeat counter and the callback: the state is written again
      // on each frame the button is held. Square sets and Circle clears.
      if (line->flag && lower) *static_cast<uint8_t*>(line->flag) = 1;
      else if (line->flag && raise) *static_cast<uint8_t*>(line->flag) = 0;
      break;
    case kDebugMenuInt:
      if (line->intValue && lower) *line->intValue |= line->value;
      else if (line->intValue && raise) *line->intValue &= ~line->value;
      break;
    case kDebugMenuIntLimited:
    case kDebugMenuIntStep: {
      int* v = line->kind == kDebugMenuIntLimited ? line->limitedValue : line->stepValue;
      // repeat() is tested last because it resets the counter; calling it with no button held
      // would use up repeats for nothing.
      if (!v || !(lower || raise) || !repeat()) break;
      const int amount = static_cast<int>(line->intStep * (lower ? down : up));
      *v += lower ? -amount : amount;
      Call(line);
      break;
    }
    case kDebugMenuFloat:
      if (!line->floatValue) break;
      if ((lower || raise) && repeat()) {
        *line->floatValue += lower ? -line->floatStep * down : line->floatStep * up;
        Call(line);
      }
      // This runs on each frame the line is current, even with no button held, and clears the
      // small remainder that repeated float steps can leave around zero.
      if (std::fabs(double(*line->floatValue)) < double(line->floatStep)) *line->floatValue = 0.0f;
      break;
    case kDebugMenuAction:
      if (lower) {
        // Square waits for more than four thresholds, so at 2 it fires every ninth frame. Circle
        // calls back on each held frame and leaves the counter alone.
        if (s_repeat > 4 * threshold) {
          s_repeat = 0;
          Call(line);
        }
      } else if (raise) {
        Call(line);
      }
      break;
    case kDebugMenuChoice:
      if (line->stepValue && (lower || raise) && repeat()) {
        *line->stepValue += lower ? -1 : 1;
        // Clamping comes before the callback, so the callback sees an index within the choices. It
        // is called even when the index was already at its end.
        ChoiceClamp(line);
        Call(line);
      }
      ChoiceClamp(line);
      break;
    default:
      break;
  }
  // Printing after the input lets a changed value show in the same frame.
  DisplayBank(page);
}

void DisplayBank(DebugMenu* page) {
  if (!page) {
    LineOut("DisplayBank() - Error \n");
    return;
  }
  DebugMenuItem* current = Current(page);
  int k = 0;
  // k is the current line's position counted from the title. The walk stops at the last line if
  // current is not on this page.
  for (DebugMenuItem* l = &page->title; l != current && l->next && l->next != &page->title; l = l->next) ++k;
  DebugMenuItem* first = &page->title;
  // The current line becomes at most the thirteenth printed: at k = 15 the start moves on 3 lines.
  // Lines below the current one are printed too, down to the end of the page.
  for (int i = 0; k >= kWindow - 1 && i < k - (kWindow - 1); ++i) first = first->next;
  char out[kLineBytes];
  DebugMenuItem* l = first;
  do {
    // The bound index can change outside the menu, so the stored text is rebuilt when it no longer
    // matches.
    if (l->kind == kDebugMenuChoice && l->stepValue &&
        !l->choiceText.Equals(l->choices.SubString(*l->stepValue))) {
      ChoiceClamp(l);
    }
    LineFormat(l, l == current ? '>' : ' ', out);
    LineOut(out);
    l = l->next;
  } while (l && l != &page->title);
}

DebugMenu* DebugMenu::PageFind(DebugMenu* first, const DebugMenuItem* line) {
  if (!first || !line) return nullptr;
  DebugMenu* page = first;
  // The limit ends the walk in a ring that never leads back to first. Among pages with equal
  // titles the earliest one wins.
  for (int moves = 0; moves < kPageFindLimit; ++moves) {
    if (std::strcmp(page->title.label, line->label) == 0) return page;
    page = page->next;
    if (!page || page == first) return nullptr;
  }
  return nullptr;
}
