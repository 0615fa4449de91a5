#include "platform/text_notes.h"

#include <cstdio>
#include <vector>

#include "platform/settings.h"

namespace plat {

namespace {
std::vector<std::string> g_building, g_published;
bool g_needed = false;

// The last few published sets with the page each was drawn into, newest last: two frames in
// flight at most, and a third for a flip that waits a blank longer.
struct DrawnSet {
  uint32_t page = kTextNotesNoPage;
  std::vector<std::string> lines;
};
constexpr size_t kKeptSets = 3;
std::vector<DrawnSet> g_drawn;

// A note's line is ten numbers (slot, box, colour, alpha, shadow), then the text.
constexpr int kNoteNumbers = 10;
}  // namespace

bool TextNotesOn() {
  static const bool on = SettingFlag("KORVO_TEXTNOTES");
  return on;
}

bool TextDrawnOff() {
  static const bool off = SettingFlag("KORVO_TEXTOFF");
  return off;
}

void TextNotesNeed() { g_needed = true; }

bool TextNoting() { return g_needed || TextNotesOn(); }

bool TextNotesHold(const std::string& text) {
  for (const std::string& line : g_published) {
    size_t at = 0;
    for (int i = 0; i < kNoteNumbers && at != std::string::npos; ++i) {
      at = line.find(' ', at);
      if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos && line.find(text, at) != std::string::npos) return true;
  }
  return false;
}

void TextNotesBegin() { g_building.clear(); }
void TextNoteAdd(const std::string& line) { g_building.push_back(line); }
void TextNotesEnd(uint32_t page) {
  g_published.swap(g_building);
  if (page == kTextNotesNoPage) {
    g_drawn.clear();
    return;
  }
  if (g_drawn.size() == kKeptSets) g_drawn.erase(g_drawn.begin());
  g_drawn.push_back(DrawnSet{page, g_published});
}

bool TextNotesWrite(const std::string& path, uint32_t page) {
  const std::vector<std::string>* set = &g_published;
  if (page != kTextNotesNoPage)
    for (auto it = g_drawn.rbegin(); it != g_drawn.rend(); ++it)
      if (it->page == page) {
        set = &it->lines;
        break;
      }
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  bool ok = true;
  for (const std::string& line : *set)
    if (std::fprintf(file, "%s\n", line.c_str()) < 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace plat
