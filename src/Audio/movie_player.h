// The movie player: plays one movie file from the disc at full screen with its sound (the
// maker's logo, the title intro, the credits, the playoff movies and the stadium intros).
// It takes over the main thread until the movie ends or is skipped, with two threads of
// its own (an idle thread and the decoder), a vertical-blank handler that shows each
// picture for two fields and a graphics-channel handler, all inside one block of memory
// the caller lends it. Events: 92 each turn of its loop with the pictures decoded so far,
// 93 when the movie is skipped.
#pragma once
#include <cstdint>

// One block of movie memory handed out from its start: each request first moves 64 bytes
// on, then up to the next multiple of 64; null when the request would reach the end.
struct MovieMemory {
  uint8_t* start = nullptr;
  uint8_t* end = nullptr;
  uint8_t* current = nullptr;
};
void MovieMemorySet(MovieMemory* memory, void* start, uint32_t size);
void* MovieMemoryAlloc(MovieMemory* memory, uint32_t bytes);
// The bytes the player's pieces take at a picture size (what a block must hold).
uint32_t MovieMemoryNeeded(int width, int height);

// Plays "cdrom0:/" + path + ";1" (or a host file for a name with another device). With
// `skippable`, Start or Cross on controller 0 or 1 ends it after 10 pictures; with
// `shortPicture` the pictures are 640 x 256 and the sound plays at 85 % of the movie
// volume. Returns 0; a missing file or too little memory plays nothing.
int PlayMovie(const char* path, int skippable, void* memory, uint32_t size, int shortPicture);

// Borrows the block from the engine's resource arena (the engine stopped, the arena
// emptied, the game's vertical-blank handler removed) and gives it all back afterwards.
void PlayMovieInArena(void* ignored, const char* path, int skippable, int shortPicture);

// The entry sizes the arena lends: 640 x 256 and 640 x 480 movies.
constexpr uint32_t kMovieArenaShort = 3669888;
constexpr uint32_t kMovieArenaFull = 7864192;

// What the last PlayMovie did, for the program's own checks and the tests.
struct MovieReport {
  int opened;          // the file was there and the play started
  int pictures;        // pictures decoded
  int shown;           // pictures shown (both fields)
  int missed;          // vertical blanks without a waiting picture
  int skipped;         // event 93 was posted
  int displayStarted;  // the display and sound were started
  int volume;          // the PCM stream's volume (-1: not opened)
  int pcmBytes;        // PCM bytes moved to the driver
  uint64_t pcmHash;    // FNV-1a of those bytes in the order sent
  int pcmLate;         // sends that came closer than 1,024 bytes to the play position
  int shortReads;      // failed disc reads
  int decoded;         // pictures whose pixels were made (none when nobody watches)
};
const MovieReport& MovieLastReport();
