// Damaged discs: each file the three programs read as they start, taken off the sample disc,
// zeroed, cut short or overwritten with random bytes, one at a time. A program that needs the file stops with status 1 and
// names it; one that can go on without it (a movie) goes on and says so once. No run may
// hang: each is bounded by a frame limit and by a timeout that kills it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"
#include "tools/wad_writer.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

constexpr uint32_t kSector = 2048;

testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("damaged_disc_test");
const fs::path& WorkDir() { return g_workDir->Path(); }

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Where a file lies in the image: its bytes, and the record that names it and gives its
// size (an ISO 9660 directory record, or the data archive's directory entry).
struct Place {
  uint64_t data = 0;    // first byte of the file in the image
  uint32_t size = 0;
  uint64_t record = 0;  // the record in the image
  bool archived = false;
};

class Image {
 public:
  explicit Image(const fs::path& path) : path_(path), f_(path, std::ios::binary | std::ios::in | std::ios::out) {}
  bool ok() const { return bool(f_); }
  std::vector<uint8_t> Read(uint64_t at, size_t n) {
    std::vector<uint8_t> b(n);
    f_.clear();
    f_.seekg(std::streamoff(at));
    f_.read(reinterpret_cast<char*>(b.data()), std::streamsize(n));
    return b;
  }
  void Write(uint64_t at, const std::vector<uint8_t>& b) {
    f_.clear();
    f_.seekp(std::streamoff(at));
    f_.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    f_.flush();
  }
  // A file of the disc's own file system ("SOUND/ZORGAME.SWD"), upper case.
  bool FindOnDisc(const std::string& path, Place* out) {
    const std::vector<uint8_t> pvd = Read(16 * kSector, kSector);
    uint32_t dirSector = Le32(&pvd[156 + 2]), dirSize = Le32(&pvd[156 + 10]);
    size_t from = 0;
    for (;;) {
      const size_t slash = path.find('/', from);
      const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      const bool last = slash == std::string::npos;
      const std::vector<uint8_t> dir = Read(uint64_t(dirSector) * kSector, dirSize);
      bool found = false;
      for (size_t sector = 0; sector < dir.size() && !found; sector += kSector) {
        for (size_t at = sector; at + 33 < std::min(dir.size(), sector + kSector) && dir[at] != 0; at += dir[at]) {
          std::string name(reinterpret_cast<const char*>(&dir[at + 33]), dir[at + 32]);
          if (const size_t semi = name.find(';'); semi != std::string::npos) name.resize(semi);
          if (name != part) continue;
          if (last) {
            out->record = uint64_t(dirSector) * kSector + at;
            out->data = uint64_t(Le32(&dir[at + 2])) * kSector;
            out->size = Le32(&dir[at + 10]);
            out->archived = false;
            return true;
          }
          dirSector = Le32(&dir[at + 2]);
          dirSize = Le32(&dir[at + 10]);
          found = true;
          break;
        }
      }
      if (!found) return false;
      from = slash + 1;
    }
  }
  // A file of the data archive, by the name the programs ask for it by.
  bool FindInArchive(const std::string& name, Place* out) {
    Place wad;
    if (!FindOnDisc("ZOR2002.WAD", &wad)) return false;
    const std::vector<uint8_t> head = Read(wad.data, 4);
    const uint32_t n = Le32(head.data());
    const std::vector<uint8_t> dir = Read(wad.data, 4 + size_t(n) * 16);
    char normal[256];
    std::snprintf(normal, sizeof normal, "%s", name.c_str());
    File::NormalName(normal);
    const uint32_t hash = File::HashName(normal);
    uint64_t sector = wad::DirectorySectors(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = &dir[4 + 16 * size_t(i)];
      if (Le32(e) == hash) {
        out->record = wad.data + 4 + 16 * uint64_t(i);
        out->data = wad.data + sector * kSector;
        out->size = Le32(e + 4);
        out->archived = true;
        return true;
      }
      sector += Le32(e + 12);
    }
    return false;
  }

 private:
  fs::path path_;
  std::fstream f_;
};

enum class Damage { kMissing, kZeroed, kCut, kRandom };
const char* DamageName(Damage d) {
  return d == Damage::kMissing ? "missing" : d == Damage::kZeroed ? "zeroed" : d == Damage::kCut ? "cut short" : "random bytes";
}

// The programs, as bits of a row's mask.
constexpr unsigned kFrontEnd = 1, kGame = 2, kContest = 4;

// One file and what each program that reads it at its start does when it is damaged: stops
// with status 1 naming it (`goesOn` empty), or goes on to its frame limit and says so once,
// in a line that names the file and holds `goesOn`.
struct Row {
  const char* file;  // the disc's path ("SOUND/ZORFE.SWD") or the archive's name
  bool archived;
  unsigned programs;
  const char* goesOn;
  bool missingOnly = false;  // an empty file: zeroed or cut it is what it was
  // What the programs say when the file is missing, where they go on without it then but
  // not when it is damaged (empty: as `goesOn`).
  const char* missingGoesOn = "";
  // Raw pictures or an icon copied as it is: nothing in them can tell random bytes from
  // pictures, so random bytes are taken as they come (the other damages are not).
  bool randomTaken = false;
};

// Every file of the disc's own file system that a program reads as it starts, and the
// archive's league, schedule, font, icon, animation, position and surface files; of the
// models and textures read the same way (several hundred), one of each kind.
const Row kRows[] = {
    {"ZOR2002.WAD", false, kFrontEnd | kGame | kContest, ""},
    {"MODULES/PADMAN.IRX", false, kFrontEnd | kGame | kContest, "", true},
    // Without its sound container a program looks for its banks as files, and goes on
    // without those it does not find; a container that is there but broken stops it.
    {"SOUND/ZORFE.SWD", false, kFrontEnd, "", false, "looked for as files"},
    {"SOUND/ZORGAME.SWD", false, kGame | kContest, "", false, "looked for as files"},
    {"SOUND/PXP.SKX", false, kFrontEnd | kGame | kContest, "not heard"},
    {"SOUND/MUSIC.SKX", false, kFrontEnd | kGame | kContest, "not heard"},
    {"SOUND/JPXP.SKX", false, kGame | kContest, "not heard"},
    {"SOUND/YELLS.SKX", false, kGame | kContest, "not heard"},
    {"SOUND/CHANTS.SKX", false, kGame | kContest, "not heard"},
    {"SOUND/PA.SKX", false, kGame, "not heard"},
    {"SOUND/UMPIRE.SKX", false, kGame, "not heard"},
    {"FRONTEND/MOVIES/717INTRO.PSS", false, kFrontEnd, "movie"},
    {"FRONTEND/MOVIES/INTRO.PSS", false, kFrontEnd, "movie"},
    {"FRONTEND/MOVIES/DAY/51_DAY.PSS", false, kGame, "movie"},
    {"FRONTEND/ART/MUGS/MUGS.BIN", false, kFrontEnd | kGame, "shown without their pictures", false, "", true},
    {"FRONTEND/ART/MUGS/STADIUMS.BIN", false, kFrontEnd, "shown without them", false, "", true},
    {"Frontend/Stats/players.bin", true, kFrontEnd, ""},
    {"Frontend/Stats/stats.bin", true, kFrontEnd, ""},
    {"Frontend/Stats/rosters.bin", true, kFrontEnd, ""},
    {"Frontend/Stats/ratios.bin", true, kFrontEnd, ""},
    {"Frontend/Schedule/162.bin", true, kFrontEnd, ""},
    {"Frontend/Schedule/29.bin", true, kFrontEnd, ""},
    {"Frontend/Schedule/14.bin", true, kFrontEnd, ""},
    {"Frontend/Art/fonts/fefont.bin", true, kFrontEnd | kGame | kContest, ""},
    {"Frontend/Art/SaveIcon/slime1.ico", true, kFrontEnd, "save icon", false, "", true},
    {"data/models/ZorCore.xbn", true, kGame | kContest, ""},
    {"data/models/ZorPbs.xbn", true, kGame | kContest, ""},
    {"data/models/ZorPp.xbn", true, kGame | kContest, ""},
    {"data/stadiums/PosInfo.bin", true, kGame | kContest, "error ->"},
    {"data/stadiums/d/BAL/PhysMtl.bin", true, kGame, "no surface map", false, "", true},
    {"data/stadiums/d/TOR/PhysMtl.bin", true, kFrontEnd, "no surface map", false, "", true},
    {"data/heads/Custom/Head01_s0.bin", true, kFrontEnd, "created players go without it"},
    {"data/stadiums/crowd/wave.anim.bin", true, kGame | kContest, "goes without that clip"},
    // The models' and worlds' loaders: a park's world cannot be played without, a model can
    // be left out, and the front end's backdrop park can stand empty.
    {"Frontend/Art/fonts/FeFont.tga", true, kFrontEnd | kGame | kContest, ""},
    {"data/stadiums/d/BAL/shell.bsp", true, kGame, ""},
    // Every player's and coach's body is made from the shared bodies and their skeleton: a
    // game without them would wait for ever for its first pitch.
    {"data/models/body01.dff", true, kGame | kContest, ""},
    {"data/stadiums/d/HRD/shell.bsp", true, kContest, ""},
    {"data/stadiums/d/TOR/shell.bsp", true, kFrontEnd, "the world is left out"},
    {"data/objects/bases.dff", true, kFrontEnd | kGame | kContest, "the model is left out"},
    // A park's layer: the park is drawn without it (the outfield bare without its grass).
    {"data/stadiums/d/BAL/GRASS.dff", true, kGame, "the model is left out", false, "drawn without that layer"},
    // A park's texture dictionary: its models look for their pictures one by one.
    {"data/stadiums/d/BAL/texdict.tex", true, kGame, "look for their pictures one by one"},
};

std::ostream& operator<<(std::ostream& o, const Row& r) { return o << r.file; }

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name a message gives the file by: its last part, in any letter case.
std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return Lower(cut == std::string::npos ? path : path.substr(cut + 1));
}

const std::string& SampleDisc() {
  static const std::string disc = [] {
    std::string error;
    const std::string iso = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
    EXPECT_FALSE(iso.empty()) << error;
    return iso;
  }();
  return disc;
}

struct Outcome {
  int status = -1;
  std::string out;
};

// The program on the disc `image`, in a fresh state folder: MAINPLAY on an exhibition
// parked by mkleague, LONGHIT on a contest with a controller that could still press,
// KZQP_431 started cold. Each stops at a frame limit; a run still going after 600 s is
// killed (status 137), which the table counts as a hang.
Outcome Play(unsigned program, const std::string& image, const std::string& name) {
  const fs::path state = WorkDir() / name;
  fs::remove_all(state);
  fs::create_directories(state);
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  std::string env = "KORVO_DISC='" + image + "' KORVO_STATE='" + state.string() + "' KORVO_LOG='" +
                    (state / "debug.log").string() + "' KORVO_REALTIME=0 ";
  // The seed picks the front end's park behind its menus: seed 3 draws TOR by day.
  env += "KORVO_SEED=3 ";
  Outcome r;
  if (program == kGame) {
    Shell("cd '" + bin + "' && " + env + "./mkleague --park --innings 1 >/dev/null 2>&1", &r.status);
    EXPECT_EQ(r.status, 0) << "mkleague --park";
  } else if (program == kContest) {
    Shell("cd '" + bin + "' && " + env + "./mkleague --park --contest 2 >/dev/null 2>&1", &r.status);
    EXPECT_EQ(r.status, 0) << "mkleague --park --contest 2";
    std::ofstream(state / "pads.txt") << "0 plug 0 digital\n100000 stop\n";
    env += "KORVO_PADS='" + (state / "pads.txt").string() + "' ";
  }
  const char* exe = program == kFrontEnd ? "./KZQP_431" : program == kGame ? "./MAINPLAY" : "./LONGHIT";
  r.out = Shell("cd '" + bin + "' && " + env + "KORVO_FRAMES=2 timeout -s KILL 600 " + exe + " 2>&1", &r.status);
  return r;
}

class DamagedDisc : public ::testing::TestWithParam<Row> {};

TEST_P(DamagedDisc, EachProgramStopsNamingTheFileOrGoesOnSayingSo) {
  const Row& row = GetParam();
  ASSERT_FALSE(SampleDisc().empty());
  const fs::path image = WorkDir() / "disc.iso";
  fs::copy_file(SampleDisc(), image, fs::copy_options::overwrite_existing);
  Image disc(image);
  ASSERT_TRUE(disc.ok());
  Place place;
  ASSERT_TRUE(row.archived ? disc.FindInArchive(row.file, &place) : disc.FindOnDisc(row.file, &place))
      << row.file << " is not on the sample disc";
  // The whole record: an ISO 9660 record's length is its first byte, its name at 33.
  const uint32_t recordBytes = place.archived ? 16 : disc.Read(place.record, 1)[0];
  const std::vector<uint8_t> record = disc.Read(place.record, recordBytes), data = disc.Read(place.data, place.size);
  const std::string base = BaseName(row.file);
  for (Damage damage : {Damage::kMissing, Damage::kZeroed, Damage::kCut, Damage::kRandom}) {
    if (row.missingOnly && damage != Damage::kMissing) continue;
    if (row.randomTaken && damage == Damage::kRandom) continue;
    std::vector<uint8_t> changed = record;
    if (damage == Damage::kMissing) {
      if (place.archived) {
        changed[0] ^= 0x5A, changed[3] ^= 0xA5;  // filed under another name's hash
      } else {
        // The record's name ("ZORFE.SWD;1"): its last letter before the version changed.
        size_t semi = 33;
        while (semi < 33u + changed[32] && changed[semi] != ';') ++semi;
        changed[semi - 1] = changed[semi - 1] == 'Q' ? 'X' : 'Q';
      }
    } else if (damage == Damage::kZeroed) {
      disc.Write(place.data, std::vector<uint8_t>(data.size(), 0));
    } else if (damage == Damage::kRandom) {
      // The same bytes at every run: the generator seeded by the file's name.
      std::mt19937 random(uint32_t(std::hash<std::string>()(row.file) & 0xFFFFFFFFu));
      std::vector<uint8_t> noise(data.size());
      for (uint8_t& b : noise) b = uint8_t(random() >> 24);
      disc.Write(place.data, noise);
    } else if (!place.archived && std::string(row.file) == "ZOR2002.WAD") {
      // The disc image itself ends before its data archive, as a copy broken off there does.
      fs::resize_file(image, place.data);
    } else {
      // Half the file and three bytes: off any record or word boundary.
      const uint32_t half = place.size / 2 + 3;
      for (int i = 0; i < 4; ++i) changed[(place.archived ? 4 : 10) + i] = uint8_t(half >> (8 * i));
      if (!place.archived)
        for (int i = 0; i < 4; ++i) changed[14 + i] = uint8_t(half >> (8 * (3 - i)));
    }
    if (damage == Damage::kMissing || damage == Damage::kCut) disc.Write(place.record, changed);
    for (unsigned program : {kFrontEnd, kGame, kContest}) {
      if ((row.programs & program) == 0) continue;
      const char* who = program == kFrontEnd ? "KZQP_431" : program == kGame ? "MAINPLAY" : "LONGHIT";
      const std::string what = std::string(who) + " with " + row.file + " " + DamageName(damage);
      const Outcome r = Play(program, image.string(), who);
      ASSERT_NE(r.status, 137) << what << " hangs\n" << r.out;
      std::istringstream lines(Lower(r.out));
      int naming = 0;
      std::string said;
      for (std::string line; std::getline(lines, line);)
        if (line.find(base) != std::string::npos) ++naming, said += line + "\n";
      const char* goesOn = damage == Damage::kMissing && row.missingGoesOn[0] != '\0' ? row.missingGoesOn : row.goesOn;
      if (goesOn[0] == '\0') {
        EXPECT_EQ(r.status, 1) << what << "\n" << r.out;
        EXPECT_GE(naming, 1) << what << ": the file is not named\n" << r.out;
      } else {
        EXPECT_EQ(r.status, 0) << what << "\n" << r.out;
        EXPECT_EQ(naming, 1) << what << ": said once\n" << said;
        EXPECT_NE(said.find(Lower(goesOn)), std::string::npos) << what << "\n" << said;
      }
      std::printf("%s: status %d: %s", what.c_str(), r.status, said.empty() ? "(the file is not named)\n" : said.c_str());
    }
    disc.Write(place.record, record);
    disc.Write(place.data, data);
  }
  fs::remove(image);
}

// The test's name: the file's path, letters and digits only.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name;
  for (const char* p = info.param.file; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(StartUpFiles, DamagedDisc, ::testing::ValuesIn(kRows), RowName);

}  // namespace
