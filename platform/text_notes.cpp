#include "platform/text_notes.h"

#include <cstdio>
#include <vector>

#include "platform/settings.h"

namespace plat {

namespace {
std::vector<std::string> g_building, g_published;
}  // namespace

bool TextNotesOn() {
  static const bool on = SettingFlag("KORVO_TEXTNOTES");
  return on;
}

bool TextDrawnOff() {
  static const bool off = SettingFlag("KORVO_TEXTOFF");
  return off;
}

void TextNotesBegin() { g_building.clear(); }
void TextNoteAdd(const std::string& line) { g_building.push_back(line); }
void TextNotesEnd() { g_published.swap(g_building); }

bool TextNotesWrite(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  bool ok = true;
  for (const std::string& line : g_published)
    if (std::fprintf(file, "%s\n", line.c_str()) < 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace plat
