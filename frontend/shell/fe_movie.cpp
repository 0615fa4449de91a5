/*
 * Passes a movie to the hook when one is set, and otherwise to the arena player.
 */
#include "frontend/shell/fe_movie.h"

#include "src/Audio/movie_player.h"

void (*g_feMovieHook)(const char* path, int skippable) = nullptr;

void FeMoviePlay(const char* path, int skippable) {
  if (g_feMovieHook != nullptr) {
    g_feMovieHook(path, skippable);
    return;
  }
  PlayMovieInArena(nullptr, path, skippable, 0);
}
