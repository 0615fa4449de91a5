/*
 * Turns named TGA pictures into a texture dictionary by letting the engine load them. EngineStart
 * must succeed before Build, which makes a fresh dictionary current, obtains each source's texture
 * into it, writes it to a memory stream and copies the bytes out. The running flag, the current
 * dictionary, the image search path and the mipmap switches are global state, so builds must not
 * overlap.
 */
#include "tools/texdict_writer.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/file.h"
#include "core/tga.h"
#include "tools/file_out.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/world/rpworldmod.h"

namespace texdict {

namespace {

bool running = false;

}  // namespace

Image* HostTga(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  File* file = File::OpenMemory(bytes.data(), int(bytes.size()));
  if (!file) return nullptr;
  Image* image = TgaReadFile(file, path);
  File::Close(file);
  return image;
}

// Plugins are installed between setup and device open. While the engine runs, a further call
// returns true at once whatever worldPlugins says, so a caller who needs the plugins must ask for
// them in the call that starts the engine.
bool EngineStart(bool worldPlugins) {
  if (running) return true;
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, worldPlugins ? 1 << 20 : 2048)) return false;
  // The world plugins in the game's order: the stadium's animated props carry an animation
  // hierarchy on their frames and skins on their geometry.
  if ((worldPlugins && (!RpWorldModulesInstall() || !RpCollInstall() || !RpHAnimInstall() || !RpSkinInstall() ||
                        !RpUserDataInstall())) ||
      !RwEngineDeviceOpen(params) || !RwEngineRun()) {
    // Setup has already succeeded here, so it is torn down whichever step failed; the device is
    // closed only when its open count shows that opening got that far.
    if (RwEngineDeviceOpenCountGet()) RwEngineDeviceClose();
    RwEngineTeardown();
    return false;
  }
  // The file layer's records serve the TGA reader; the engine keeps reading host files.
  FileFunctions host = *RwFileFunctionsGet();
  File::InstallEngineHooks(nullptr, 0, 0);
  *RwFileFunctionsGet() = host;
  RwImageFormatRegister("tga", HostTga, nullptr);
  running = true;
  return true;
}

void EngineStop() {
  if (!running) return;
  File::RemoveEngineHooks(nullptr, 0, 0);
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  running = false;
}

bool Build(const std::string& folder, const std::vector<Source>& sources, std::vector<uint8_t>* out,
           std::string* error) {
  if (!running) {
    *error = "the engine is not running";
    return false;
  }
  TextureDictionary* previous = RwTextureDictionaryCurrentGet();
  TextureDictionary* dictionary = RwTextureDictionaryMake();
  if (!dictionary) {
    *error = "no dictionary";
    return false;
  }
  RwTextureDictionaryCurrentSet(dictionary);
  // Names are appended straight to this path, so "art" becomes "art/" while "art/" and an empty
  // folder stay as they are.
  std::string path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  RwImageSearchPathSet(path.c_str());
  bool ok = true;
  for (const Source& s : sources) {
    // A picture with no pixels makes a texture that cannot be drawn; refused by name.
    {
      std::ifstream in(path + s.name + ".tga", std::ios::binary);
      uint8_t header[18] = {};
      // A file that is missing or shorter than 18 bytes skips the size check and is left for
      // RwTextureObtain to report. Sizes are stored low byte first: 44 and 1 give 44 + 256 = 300.
      if (in.read(reinterpret_cast<char*>(header), sizeof header)) {
        const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
        if (width == 0 || height == 0) {
          *error = "picture " + path + s.name + ".tga is " + std::to_string(width) + " x " + std::to_string(height) +
                   ": a picture needs at least one pixel";
          ok = false;
          break;
        }
      }
    }
    RwTextureMipmapSet(s.mipmapped);
    RwTextureAutoMipSet(s.mipmapped);
    Texture* t = RwTextureObtain(s.name.c_str(), s.mask.c_str());
    if (!t) {
      ErrorRecord pending{0, 0};
      RwErrorGet(&pending);
      char code[32];
      std::snprintf(code, sizeof code, " (engine error %d/0x%08x)", pending.pluginId, uint32_t(pending.code));
      *error = "cannot read picture " + path + s.name + ".tga" + code;
      ok = false;
      break;
    }
    t->filterAddressing = s.modes;
  }
  // These switches belong to the engine; clearing them here, after a break too, keeps the last
  // source's choice from reaching later loads.
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
  if (ok) {
    Stream* stream = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
    ok = stream && RwTextureDictionaryChunkWrite(dictionary, stream);
    StreamMemory memory{nullptr, 0};
    // Unbinding hands over the stream's buffer, which is freed with the engine's own function once
    // copied. The caller's vector changes only on success.
    if (stream) RwStreamUnbind(stream, &memory);
    if (ok) out->assign(memory.start, memory.start + memory.length);
    else *error = "cannot write the dictionary";
    if (memory.start) RwMemoryFunctionsGet()->free(memory.start);
  }
  RwTextureDictionaryFree(dictionary);
  RwTextureDictionaryCurrentSet(previous);
  return ok;
}

bool WriteFile(const std::string& path, const std::string& folder, const std::vector<Source>& sources,
               std::string* error) {
  std::vector<uint8_t> bytes;
  if (!Build(folder, sources, &bytes, error)) return false;
  return tools::WriteFileWhole(path, bytes.data(), bytes.size(), error);
}

std::vector<uint8_t> TgaImage(int32_t width, int32_t height, const std::vector<uint32_t>& rgba) {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 32,
                              0x28};  // 8 alpha bits, top row first
  // The words repeat when there are fewer than pixels, so one word fills a whole picture. The list
  // may be empty only when a side is zero, as then the loop never runs.
  for (int32_t i = 0; i < width * height; ++i) {
    uint32_t c = rgba[size_t(i) % rgba.size()];
    // Red, 0xFF0000FF, goes out as 00 00 FF FF.
    out.push_back(uint8_t(c >> 16));  // blue, green, red, alpha
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 24));
  }
  return out;
}

}  // namespace texdict
