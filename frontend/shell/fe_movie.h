// The front end's movies: full-size pictures through the engine's arena.
#pragma once

// Plays a movie to its end (or until a button skips it, when skippable).
void FeMoviePlay(const char* path, int skippable);
// Tests record the movies instead of playing them (null plays them).
extern void (*g_feMovieHook)(const char* path, int skippable);
