#include "platform/iop.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/disc.h"

namespace plat {
namespace {

std::string g_image;
std::vector<std::string> g_modules;

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

bool IopReboot(const char* imagePath) {
  g_image = imagePath ? imagePath : "";
  g_modules.clear();
  return true;
}

bool IopRebootDone() { return true; }
const std::string& IopRebootImage() { return g_image; }
void IopServicesStart() {}

bool IopModuleLoad(const char* path, int /*argLength*/, const char* /*args*/) {
  if (!path || strncasecmp(path, "cdrom0:", 7) != 0) return false;
  std::string discName = std::string(path + 7);
  if (discName.empty()) return false;
  if (discName.find(';') == std::string::npos) discName += ";1";
  DiscFile f{};
  if (!DiscSearch(discName.c_str(), &f)) {
    // The program ends on a module it cannot load; say which one, and on what disc.
    if (DiscType() != kDiscTypeNone) std::fprintf(stderr, "disc image %s: no module %s\n", DiscImagePath().c_str(), path + 7);
    return false;
  }
  std::string file = path + 7;
  size_t sep = file.find_last_of("\\/");
  if (sep != std::string::npos) file = file.substr(sep + 1);
  g_modules.push_back(Upper(file));
  return true;
}

const std::vector<std::string>& IopModules() { return g_modules; }

bool IopModuleLoaded(const char* name) {
  if (!name) return false;
  std::string u = Upper(name);
  for (const std::string& m : g_modules) {
    if (m == u) return true;
  }
  return false;
}

void IopReset() {
  g_image.clear();
  g_modules.clear();
}

}  // namespace plat
