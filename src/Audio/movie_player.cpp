#include "src/Audio/movie_player.h"

#include <cstdio>

#include "core/file.h"

namespace {
char s_lastPath[128] = "";
}

int PlayMovieInArena(void*, const char* path, int, int) {
  std::snprintf(s_lastPath, sizeof s_lastPath, "%s", path != nullptr ? path : "");
  File* f = path != nullptr ? File::Open(path, "rb") : nullptr;
  if (f == nullptr) return 0;
  File::Close(f);
  return 1;
}

const char* Movie_LastPath() { return s_lastPath; }
