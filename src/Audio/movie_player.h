// The movie player as the match program's intro uses it. Least form: a movie whose file is
// missing plays nothing and the call returns at once; a present one is opened and closed
// (the picture and sound decoding are not built yet).
#pragma once

// Plays one movie to its end. Returns 1 when the file was there, 0 when it was missing.
int PlayMovieInArena(void* overlaySystem, const char* path, int flags, int lowArena);

// The path of the last movie asked for ("" before any), for the program's own checks.
const char* Movie_LastPath();
