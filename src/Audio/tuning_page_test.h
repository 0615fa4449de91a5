// Test support for the audio tuning pages: a page of the root menu by title, a line of a
// page by label, and an edit of a line as the tuning screen makes it (value, then callback).
#pragma once
#include <cstring>

#include "core/debug_menu.h"

namespace audio_test {

inline DebugMenu* Page(const char* title) {
  for (DebugMenu* p = g_DebugMenuRoot.next; p != nullptr && p != &g_DebugMenuRoot; p = p->next) {
    if (std::strcmp(p->title.label, title) == 0) return p;
  }
  return nullptr;
}
inline DebugMenuItem* Line(DebugMenu* page, const char* label, int nth = 0) {
  for (DebugMenuItem* l = page->title.next; l != &page->title; l = l->next) {
    if (std::strcmp(l->label, label) == 0 && nth-- == 0) return l;
  }
  return nullptr;
}
inline void Edit(DebugMenuItem* line, int value) {
  *line->stepValue = value;
  line->callback(line->user);
}
inline void Edit(DebugMenuItem* line, float value) {
  *line->floatValue = value;
  line->callback(line->user);
}

}  // namespace audio_test
