// mkplayers STAGE
//   writes the sample characters' data below STAGE/data: every club's home and away uniform
//   dictionary and its alternates (data/uniforms/american|national/<code>[/alternate]/
//   home|away/TexDict.tex) and the created players' (data/uniforms/custom/home), the
//   base-facials head with its delta targets (data/heads/_basefacials/basefacials.dff) and
//   the facial animations (data/heads/_Basefacials/*.dma); the player models (data/models/:
//   the skinned bodies, hands, gloves, catcher's mitts, shadow casters, the far head and the
//   shared textures Player.tex/TexDict.tex), the plain heads (data/heads/RootHead/), the faces
//   and heads of created players by skin tone (data/heads/Custom/), the error face and the
//   two base coaches' heads, and every league player's own head folder.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "tools/clump_writer.h"
#include "tools/file_out.h"
#include "tools/league_writer.h"
#include "tools/player_models.h"
#include "tools/player_set.h"
#include "tools/texdict_writer.h"
#include "tools/tool_args.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworld.h"

namespace {

constexpr int kClubs = 32;  // 30 clubs and the two all-star teams
constexpr int kLeaguePlayers = 865;

bool Uniforms(const std::string& data, std::string* error) {
  char tmpl[] = "/tmp/mkplayers.XXXXXX";
  if (!mkdtemp(tmpl)) {
    *error = "no temporary folder";
    return false;
  }
  bool ok = texdict::EngineStart();
  if (!ok) *error = "the engine did not start";
  for (int club = 0; ok && club < kClubs; ++club) {
    for (int kind = 0; ok && kind < 4; ++kind) {
      const bool home = kind % 2 == 0, alternate = kind >= 2;
      std::string folder = data + "/uniforms/" + (league::ClubLeague(club) == 0 ? "american" : "national") + "/" +
                           league::ClubShortCode(club) + (alternate ? "/alternate" : "") + (home ? "/home" : "/away");
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      std::vector<uint8_t> dictionary;
      ok = playerset::UniformDictionary(tmpl, club, home, alternate, &dictionary, error) &&
           tools::WriteFileWhole(folder + "/TexDict.tex", dictionary.data(), dictionary.size(), error);
    }
  }
  // The created players' uniform, which the front end's player model wears: the first
  // all-star team's home uniform.
  if (ok) {
    const std::string folder = data + "/uniforms/custom/home";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<uint8_t> dictionary;
    ok = playerset::UniformDictionary(tmpl, 30, true, false, &dictionary, error) &&
         tools::WriteFileWhole(folder + "/TexDict.tex", dictionary.data(), dictionary.size(), error);
  }
  texdict::EngineStop();
  std::filesystem::remove_all(tmpl);
  if (ok) std::printf("mkplayers: %d uniforms into %s/uniforms\n", 4 * kClubs, data.c_str());
  return ok;
}

// The models every player shares, the plain heads, the created players' heads and faces by
// skin tone, the error face and the coaches' heads.
bool Models(const std::string& data, std::string* error) {
  const std::vector<playerset::DataFile> files = playerset::ModelFiles();
  bool ok = !files.empty();
  if (!ok) *error = "the player models were not made";
  for (const playerset::DataFile& f : files) {
    const std::filesystem::path path = std::filesystem::path(data).parent_path() / f.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    ok = ok && tools::WriteFileWhole(path.string(), f.bytes.data(), f.bytes.size(), error);
  }
  if (ok) std::printf("mkplayers: %zu player model and head files into %s\n", files.size(), data.c_str());
  return ok;
}

// Writes the stage's files: the first file of some content is written (not synced: the
// stage is a throwaway tree that the disc script packs, and a failed run fails the disc),
// later files of the same content are hard links to it, so that the stage stays small
// and quick to make.
class StageFiles {
 public:
  bool Put(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string key(bytes.begin(), bytes.end());
    auto it = written_.find(key);
    if (it != written_.end()) {
      std::filesystem::create_hard_link(it->second, path, ec);
      if (!ec) return true;
      // A stage that cannot hold links gets a copy.
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!ok || !f) {
      *error = "cannot write " + path;
      return false;
    }
    if (it == written_.end()) written_.emplace(std::move(key), path);
    return true;
  }

 private:
  std::map<std::string, std::string> written_;
};

// Every named league player's own head folder (playerset::PlayerFolders).
bool PlayerFolders(const std::string& data, std::string* error) {
  league::Build();
  playerset::PlayerFolders maker;
  if (!maker.Init()) {
    *error = "the players' heads were not made";
    return false;
  }
  StageFiles stage;
  const std::string root = std::filesystem::path(data).parent_path().string() + "/";
  int folders = 0;
  for (int id = 0; id < kLeaguePlayers; ++id) {
    PlayerRecord* record = LowMem_Player(id);
    if (!record || record->FirstName()[0] == '\0' || record->LastName()[0] == '\0') continue;
    for (const playerset::DataFile& f : maker.Files(record->b + 4, id))
      if (!stage.Put(root + f.path, f.bytes, error)) return false;
    ++folders;
  }
  std::printf("mkplayers: %d players' head folders into %s/heads\n", folders, data.c_str());
  return true;
}

bool PlayerTextures(const std::string& data, std::string* error) {
  if (!texdict::EngineStart()) {
    *error = "the engine did not start";
    return false;
  }
  std::vector<uint8_t> bytes;
  const std::string folder = data + "/models/Player.tex";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::vector<uint8_t> umpire;
  const std::string umpireFolder = data + "/models/ump01.tex";
  std::filesystem::create_directories(umpireFolder, ec);
  bool ok = playerset::PlayerTexDict(&bytes, error) && playerset::UmpireTexDict(&umpire, error);
  texdict::EngineStop();
  return ok && tools::WriteFileWhole(folder + "/TexDict.tex", bytes.data(), bytes.size(), error) &&
         tools::WriteFileWhole(umpireFolder + "/texdict.tex", umpire.data(), umpire.size(), error);
}

bool Heads(const std::string& data, std::string* error) {
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, 1 << 20) || !RpWorldModulesInstall() || !RpHAnimInstall() || !RpSkinInstall() ||
      !RpDMorphInstall() ||
      !RwEngineDeviceOpen(params) || !RwEngineRun()) {
    *error = "the engine did not start";
    return false;
  }
  const std::string base = data + "/heads/_basefacials";
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  RpClumpObj* head = playerset::BaseFacialsClump();
  bool ok = head && clumpfile::ClumpFileWrite(head, (base + "/basefacials.dff").c_str());
  if (!ok) *error = "cannot write " + base + "/basefacials.dff";
  if (head) RpClumpFree(head);
  for (const playerset::FacialFile& f : playerset::FacialFiles()) {
    std::vector<uint8_t> bytes = playerset::DmaBytes(f.targets);
    ok = ok && tools::WriteFileWhole(base + "/" + f.name, bytes.data(), bytes.size(), error);
  }
  ok = ok && Models(data, error) && PlayerFolders(data, error);
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  if (ok) std::printf("mkplayers: the base facials and %zu facial animations into %s\n", playerset::FacialFiles().size(), base.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkplayers", "usage: mkplayers STAGE\n")) return 2;
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkplayers STAGE\n");
    return 2;
  }
  const std::string data = std::string(argv[1]) + "/data";
  std::string error;
  if (!Uniforms(data, &error) || !PlayerTextures(data, &error) || !Heads(data, &error)) {
    std::fprintf(stderr, "mkplayers: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
