// The front end's whole-file load: reads a file of the disc (or the data archive) into a
// caller's buffer of known size.
#pragma once

class File;

constexpr int kFeFileLoadMax = 16777216;

// Reads the file at `path` into `buffer`, which holds `capacity` bytes. Returns the number
// of bytes read; 0 after "Unable to open file %s\n" when it cannot be opened, or after
// "Unable to read file %s\n" when it cannot be read whole or is larger than the buffer
// (nothing is written past the buffer).
int FeFileLoad(const char* path, void* buffer, int capacity);

// The same for a file already open; the file stays open.
int FeFileRead(File* file, const char* path, void* buffer, int capacity);

// Reads a file whole into a destination of exactly `size` bytes; a file of any other size
// is refused (false) and nothing of it is read.
bool FeLoadExact(const char* path, void* destination, int size);
bool FeReadExact(File* file, void* destination, int size);
