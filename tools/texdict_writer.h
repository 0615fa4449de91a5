// Writes texture dictionary files (the ".tex" files of the stadium, player and overlay
// folders): each picture is read by name from a folder of TGA files exactly as the game
// reads a texture by name, and the dictionary is written in the engine's chunked form.
// The engine runs on the console device while the writer works.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image;

namespace texdict {

struct Source {
  std::string name;       // picture "<folder>/<name>.tga", texture name
  std::string mask;       // mask picture name, or empty
  uint32_t modes = 0x1101;  // filter and addressing word
  bool mipmapped = false;   // levels computed from the picture
};

// Brings the engine up for the writer (and the TGA reader registered under "tga"), with the
// world library and the collision and user-data plugins when asked (for writers of models
// too); false when it cannot start. Stop takes it down again.
bool EngineStart(bool worldPlugins = false);
void EngineStop();

// The dictionary file image of the sources. False, with a reason, when a picture
// cannot be read or written.
bool Build(const std::string& folder, const std::vector<Source>& sources, std::vector<uint8_t>* out,
           std::string* error);
bool WriteFile(const std::string& path, const std::string& folder, const std::vector<Source>& sources,
               std::string* error);

// Reads a TGA file of the host through the game's own reader (the reader the writer
// registers under "tga").
Image* HostTga(const char* path);

// An uncompressed 32-bit TGA picture (top row first) of width x height RGBA words,
// red in the low byte.
std::vector<uint8_t> TgaImage(int32_t width, int32_t height, const std::vector<uint32_t>& rgba);

}  // namespace texdict
