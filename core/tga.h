// The TGA picture reader the program registers with the engine under "tga".
// Colour-mapped and greyscale files become 8-bit paletted images (4-bit when only the
// first 16 palette entries are used), true-colour files 32-bit images; run-length
// coded files, either row order and mirrored rows are read.
#pragma once

struct Image;
class File;

// A new image, or null when the file cannot be opened or read. The engine calls it
// with a file name along its image search path.
Image* TgaReader(const char* name);

// Reads a TGA picture from an open file (the caller closes it). The name is only used
// in messages. Null, with a message, for a file this reader does not take or that ends
// early; nothing stays allocated then.
Image* TgaReadFile(File* file, const char* name);
