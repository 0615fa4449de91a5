// Whole ball games through the built programs: MAINPLAY plays the parked exhibition on the
// sample disc to its final out, parks the league data block and hands over to KZQP_431.
// The parked block is then read back here and the game's records are checked against each
// other: the line score against the batting lines, the outs against the half-innings
// played, the batting order against the plate appearances.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "platform/vram.h"
#include "tools/game_report.h"
#include "tools/league_writer.h"
#include "tools/player_set.h"
#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"
#include "tools/wad_writer.h"

namespace {

namespace fs = std::filesystem;

// Plate appearances, a batting counter of the per-game lines.
constexpr int kPlateAppearances = 40;

// The discs and state folders go when the test program ends.
testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("whole_game_test");
const fs::path& WorkDir() { return g_workDir->Path(); }

using testdisc::Shell;

// The sample disc of this build, shared by the test programs.
const std::string& SampleDisc() {
  static const std::string disc = [] {
    std::string error;
    const std::string iso = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
    EXPECT_FALSE(iso.empty()) << error;
    return iso;
  }();
  return disc;
}

struct Game {
  int status = -1;
  std::string out;
  std::vector<char> vram;  // the video memory handed over after the run
  std::vector<char> wav;   // the mix, when KORVO_AUDIO was set
  std::string cue;         // its cue list
  fs::path state;
};

// Parks the exhibition (mkleague --park with `parkArgs`) and plays it with `seed`.
// `moreEnv` adds settings for MAINPLAY alone; a KORVO_AUDIO there names the state folder's
// game.wav, which is read back with its cue list. With `pads`, a KORVO_PADS script, the
// controllers play from it.
// `frontEndRun` is the run of the chain in which the front end starts (a restart plays the game
// again as a run of its own before it).
Game Play(const std::string& name, int seed, const std::string& parkArgs, const std::string& moreEnv = "",
          const std::string& pads = "", int frontEndRun = 2) {
  Game g;
  g.state = WorkDir() / name;
  fs::remove_all(g.state);
  fs::create_directories(g.state);
  std::string env = "KORVO_DISC='" + SampleDisc() + "' KORVO_STATE='" + g.state.string() +
                    "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=" + std::to_string(seed) + " ";
  // The front end that MAINPLAY hands over to runs for ever: its run (the second) stops at
  // its first frame, with the parked block as MAINPLAY left it.
  const fs::path script = g.state / "pads.txt";
  std::ofstream(script) << pads << "\nrun " << frontEndRun << "\n0 stop\n";
  env += "KORVO_PADS='" + script.string() + "' ";
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  g.out = Shell("cd '" + bin + "' && " + env + "./mkleague --park " + parkArgs + " >/dev/null && " + env +
                    moreEnv + " ./MAINPLAY 2>&1",
                &g.status);
  // The video memory handed over (after the hand-over's 256-byte header).
  std::ifstream f(g.state / "handover.bin", std::ios::binary);
  g.vram.resize(plat::kVramSize);
  if (!f.seekg(256) || !f.read(g.vram.data(), std::streamsize(g.vram.size()))) g.vram.clear();
  if (fs::exists(g.state / "game.wav")) {
    std::ifstream w(g.state / "game.wav", std::ios::binary);
    g.wav.assign(std::istreambuf_iterator<char>(w), std::istreambuf_iterator<char>());
    std::ifstream c(g.state / "game.wav.cue");
    g.cue.assign(std::istreambuf_iterator<char>(c), std::istreambuf_iterator<char>());
  }
  return g;
}

// Reads the block the game parked into this process's league data.
bool LoadParked(const Game& g) {
  plat::VramRelease();
  ::setenv("KORVO_STATE", g.state.c_str(), 1);
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  const bool ok = LoadLowMemBlock(&desc);
  plat::VramRelease();
  return ok;
}

int BattingSum(int side, int id) {
  int sum = 0;
  const TeamRecord* t = LowMem_GameTeam(side);
  for (int n = 0; t != nullptr && n < Roster::kPlaces; ++n) {
    PlayerStats* s = PlayerStats::GetSet(LowMem_Player(t->roster.PlayerAt(n)), 2);
    if (s != nullptr) sum += s->Batting(id);
  }
  return sum;
}

void ExpectFinished(const Game& g) {
  EXPECT_EQ(g.status, 0) << g.out;
  EXPECT_NE(g.out.find("Leaving for cdrom0:\\KZQP_431.56;1 after"), std::string::npos) << g.out;
  EXPECT_EQ(g.out.find("cannot go on"), std::string::npos) << g.out;
}

// MAINPLAY and SEEPLAY take no arguments, LONGHIT and SEEHIT only "debugall" (the front end
// and a restart start them with none): a word given is refused before anything starts, with a
// message naming it, rather than silently ignored. So are a test program's bad setting and a
// missing disc.
TEST(WholeGame, ProgramsRefuseArgumentsTheyDoNotRead) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  struct Case {
    const char* command;
    const char* said;
  } cases[] = {
      {"./MAINPLAY --innings 1", "MAINPLAY: unknown argument '--innings': MAINPLAY takes no arguments\n"},
      {"./MAINPLAY debugall", "MAINPLAY: unknown argument 'debugall': MAINPLAY takes no arguments\n"},
      {"./SEEPLAY fast", "SEEPLAY: unknown argument 'fast': SEEPLAY takes no arguments\n"},
      {"./LONGHIT night", "LONGHIT: unknown argument 'night': LONGHIT takes only \"debugall\"\n"},
      {"./SEEHIT debugall 7", "SEEHIT: unknown argument '7': SEEHIT takes only \"debugall\"\n"},
      {"KORVO_SEEING_SPREAD=abc ./SEEHIT", "KORVO_SEEING_SPREAD=abc: not a number of milliseconds from 0 to 1000"},
      {"KORVO_DISC=/nonexistent.iso ./SEEPLAY", "SEEPLAY cannot start without its disc"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string out = Shell("cd '" + bin + "' && KORVO_STATE='" + (WorkDir() / "refused").string() + "' " +
                                      c.command + " 2>&1",
                                  &status);
    EXPECT_EQ(status, 1) << c.command << ": " << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.command << ": " << out;
    if (std::string(c.said).find("argument") != std::string::npos) {
      EXPECT_FALSE(fs::exists(WorkDir() / "refused")) << c.command << ": nothing was started";
    }
    fs::remove_all(WorkDir() / "refused");
  }
}

// Mono mean square of the WAV's frames [from, to) (16-bit stereo after a 44-byte header).
double MeanSquare(const std::vector<char>& wav, int64_t from, int64_t to) {
  const int64_t frames = (static_cast<int64_t>(wav.size()) - 44) / 4;
  from = std::max<int64_t>(from, 0);
  to = std::min(to, frames);
  double sum = 0.0;
  for (int64_t i = from; i < to; ++i) {
    int16_t lr[2];
    std::memcpy(lr, &wav[44 + 4 * i], 4);
    const double m = 0.5 * (lr[0] + lr[1]);
    sum += m * m;
  }
  return to > from ? sum / static_cast<double>(to - from) : 0.0;
}
double Db(double meanSquare) { return 10.0 * std::log10(std::max(meanSquare, 1e-9) / (32768.0 * 32768.0)); }

// The sample position of the cue list's first line whose text (after the position)
// starts with `what`; 0 when there is none.
int64_t CueSample(const std::string& cue, const std::string& what) {
  std::istringstream lines(cue);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos && line.compare(space + 1, what.size(), what) == 0) return std::atoll(line.c_str());
  }
  return 0;
}

// Power of a tone in the WAV's frames [from, to), as a share of their whole power
// (Goertzel, left channel).
double ToneShare(const std::vector<char>& wav, int64_t from, int64_t to, double hz) {
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / 48000.0);
  double s1 = 0.0, s2 = 0.0, energy = 0.0;
  for (int64_t i = from; i < to && 44 + 4 * i + 4 <= static_cast<int64_t>(wav.size()); ++i) {
    int16_t lr[2];
    std::memcpy(lr, &wav[44 + 4 * i], 4);
    const double s0 = lr[0] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
    energy += double(lr[0]) * lr[0];
  }
  const double power = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2.0 / static_cast<double>(to - from);
  return energy > 0.0 ? power / energy : 0.0;
}

// A dumped frame's mean colour over a rectangle.
bool MeanColour(const fs::path& png, int x0, int y0, int x1, int y1, double rgb[3]) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  double sum[3] = {0, 0, 0};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += pixels[(size_t(y) * image.width + size_t(x)) * 3 + size_t(c)];
  for (int c = 0; c < 3; ++c) rgb[c] = sum[c] / double((x1 - x0) * (y1 - y0));
  return true;
}

// A dumped frame as RGB bytes (empty when it cannot be read).
std::vector<uint8_t> Rgb(const fs::path& png, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = int(image.width), *height = int(image.height);
  return pixels;
}

// Hue in degrees of a saturated, not too dark colour; -1 for greys and darks.
double Hue(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx < 60 || mx - mn < 0.35 * mx) return -1;
  double h = mx == r ? (g - b) / (mx - mn) : mx == g ? 2 + (b - r) / (mx - mn) : 4 + (r - g) / (mx - mn);
  h *= 60;
  return h < 0 ? h + 360 : h;
}

// Whether a pixel of the frame with players is the empty field's pixel darkened with its colour
// kept: a character's shadow, which only the run with players casts.
bool Shadowed(const uint8_t* with, const uint8_t* without) {
  double lo = 9, hi = 0;
  for (int c = 0; c < 3; ++c) {
    if (with[c] > without[c] + 8) return false;
    const double r = (with[c] + 8.0) / (without[c] + 8.0);
    lo = std::min(lo, r), hi = std::max(hi, r);
  }
  return hi - lo < 0.2;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The sample disc without what mkplayers makes (the player models, heads and uniforms), as
// make_sample_disc.sh makes it from a tool folder without mkplayers, but made from the shared
// sample disc rather than by running every other tool again: mkplayers writes its files into a
// folder of their own, the data archive is packed again without them into the sample archive's
// place on a copy of the disc (it only shrinks), and the disc's directory gets its new length.
// One file of mkplayers replaces one the disc script made before it, the umpire's texture
// dictionary that mktexdict makes with the mask textures alone: that one is made again as the
// script makes it and kept in its place. The disc's path, or "" with a reason.
std::string NoPlayersDisc(std::string* error) {
  constexpr uint32_t kSector = wad::kSectorSize;
  const auto fail = [error](const std::string& why) {
    *error = why;
    return std::string();
  };
  const fs::path stage = WorkDir() / "players_stage", replaced = WorkDir() / "replaced_stage",
                 iso = WorkDir() / "noplayers.iso";
  fs::remove_all(stage);
  fs::remove_all(replaced);
  fs::create_directories(stage);
  fs::create_directories(replaced / "data/models/ump01.tex");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin/";
  int status = -1;
  std::string out = Shell("'" + bin + "mkplayers' '" + stage.string() + "' 2>&1", &status);
  if (status != 0) return fail("mkplayers: " + out);
  out = Shell("'" + bin + "mktexdict' --sample '" + (replaced / "data/models/ump01.tex/texdict.tex").string() +
                  "' UmpMask cmask2 strap cage 2>&1",
              &status);
  if (status != 0) return fail("mktexdict: " + out);
  std::vector<wad::Entry> made, remade;
  std::string why;
  if (!wad::CollectTree(stage.string(), &made, &why) || !wad::CollectTree(replaced.string(), &remade, &why))
    return fail(why);
  std::set<uint32_t> players;
  // The players' bodies stay: the game cannot go on without the skeleton every player is
  // built on, and stops naming the file. The rest of the players (their heads, faces,
  // uniforms, gloves and bats) goes.
  for (const wad::Entry& e : made)
    if (e.name.find("models/body0") == std::string::npos) players.insert(wad::NameHash(e.name));
  std::map<uint32_t, std::vector<uint8_t>> kept;
  for (wad::Entry& e : remade) kept[wad::NameHash(e.name)] = std::move(e.data);
  fs::remove_all(stage);
  fs::remove_all(replaced);
  if (SampleDisc().empty()) return fail("no sample disc");
  std::error_code ec;
  fs::copy_file(SampleDisc(), iso, fs::copy_options::overwrite_existing, ec);
  if (ec) return fail("cannot copy the sample disc: " + ec.message());
  std::fstream disc(iso, std::ios::binary | std::ios::in | std::ios::out);
  const auto read = [&disc](uint64_t at, size_t bytes) {
    std::vector<uint8_t> b(bytes);
    disc.seekg(std::streamoff(at));
    disc.read(reinterpret_cast<char*>(b.data()), std::streamsize(bytes));
    return b;
  };
  // The root directory, from its record in the primary volume descriptor (sector 16), and
  // the archive's record in it.
  const std::vector<uint8_t> pvd = read(16 * kSector, kSector);
  const uint32_t rootSector = Le32(&pvd[156 + 2]);
  std::vector<uint8_t> root = read(uint64_t(rootSector) * kSector, Le32(&pvd[156 + 10]));
  if (!disc || root.empty()) return fail("cannot read the sample disc's root directory");
  size_t record = std::string::npos;
  for (size_t sector = 0; sector < root.size(); sector += kSector) {
    for (size_t at = sector; at + 33 < std::min(root.size(), sector + kSector) && root[at] != 0; at += root[at]) {
      if (std::string(reinterpret_cast<const char*>(&root[at + 33]), root[at + 32]) == "ZOR2002.WAD;1") record = at;
    }
  }
  if (record == std::string::npos) return fail("the sample disc has no ZOR2002.WAD");
  const uint32_t wadSector = Le32(&root[record + 2]);
  const std::vector<uint8_t> archive = read(uint64_t(wadSector) * kSector, Le32(&root[record + 10]));
  // The archive: the entry count and {name hash, size, sector offset, sector count} each, then
  // the entries' sectors in directory order after the directory's. Packed again with the
  // entries mkplayers made left out and the ones it replaced as they were.
  const uint32_t n = archive.size() >= 4 ? Le32(archive.data()) : 0;
  if (!disc || n == 0 || 16ull * n + 4 > archive.size()) return fail("the sample disc's archive cannot be read");
  std::vector<wad::Entry> left;
  for (uint64_t i = 0, at = wad::DirectorySectors(n); i < n; at += Le32(&archive[4 + 16 * i + 12]), ++i) {
    const uint8_t* entry = &archive[4 + 16 * i];
    const uint32_t hash = Le32(entry);
    wad::Entry e;
    e.hash = hash;
    if (const auto again = kept.find(hash); again != kept.end()) {
      e.data = again->second;
    } else if (players.count(hash) == 0) {
      if (at * kSector + Le32(entry + 4) > archive.size()) return fail("an archive entry runs past its end");
      e.data.assign(&archive[at * kSector], &archive[at * kSector] + Le32(entry + 4));
    } else {
      continue;
    }
    left.push_back(std::move(e));
  }
  if (left.size() + players.size() != n + kept.size()) return fail("mkplayers made files the sample archive does not hold");
  std::vector<uint8_t> packed;
  if (!wad::Build(left, &packed, &why)) return fail(why);
  disc.seekp(std::streamoff(uint64_t(wadSector) * kSector));
  disc.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  // The record's length, little- then big-endian.
  uint8_t length[8];
  PutLe32(length, uint32_t(packed.size()));
  for (int i = 0; i < 4; ++i) length[4 + i] = length[3 - i];
  disc.seekp(std::streamoff(uint64_t(rootSector) * kSector + record + 10));
  disc.write(reinterpret_cast<const char*>(length), 8);
  disc.close();
  if (!disc) return fail("cannot write " + iso.string());
  return iso.string();
}

// The players on the field at the first pitch: the same seed played on the sample disc and on
// one without the player models (mkplayers left out) plays the same game; the frames where the
// pitch is seen differ where the players stand, in separate figures, and the players' pixels
// show each club's colour.
TEST(WholeGame, ThePlayersStandOnTheFieldInTheirClubsColours) {
  std::string made;
  const std::string bare = NoPlayersDisc(&made);
  ASSERT_FALSE(bare.empty()) << made;
  const fs::path with = WorkDir() / "players_frames", without = WorkDir() / "noplayers_frames";
  // The first pitch comes once the commentary has read the pre-game line-up out (about 800
  // frames): every 69th frame up to 2300 takes in the shots around it.
  const std::string dump = " KORVO_FRAMES=2300 KORVO_FRAMEDUMP_EVERY=69 KORVO_FRAMEDUMP='";
  const Game a = Play("players", 24, "--innings 1", dump + with.string() + "'");
  const Game b = Play("noplayers", 24, "--innings 1", "KORVO_DISC='" + bare + "'" + dump + without.string() + "'");
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  // The clubs' colours (mkleague parks its default pair).
  double clubHue[2];
  for (int side = 0; side < 2; ++side) {
    const uint32_t c = playerset::ClubColour(side == 0 ? league::kDefaultAway : league::kDefaultHome);
    clubHue[side] = Hue(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    ASSERT_GE(clubHue[side], 0) << side;
  }
  int frames = 0, mostFigures = 0;
  long clubPixels[2] = {0, 0};
  for (const auto& e : fs::directory_iterator(with)) {
    int w = 0, h = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> p = Rgb(e.path(), &w, &h), q = Rgb(without / e.path().filename(), &w2, &h2);
    if (p.empty() || q.empty() || w != w2 || h != h2) continue;
    ++frames;
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    for (size_t i = 0; i < mask.size(); ++i) {
      const int d = std::abs(p[3 * i] - q[3 * i]) + std::abs(p[3 * i + 1] - q[3 * i + 1]) + std::abs(p[3 * i + 2] - q[3 * i + 2]);
      if (d <= 60) continue;
      // Shadows join the figures that cast them and their neighbours; they are not figures.
      if (Shadowed(&p[3 * i], &q[3 * i])) continue;
      mask[i] = 1;
      const double hue = Hue(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
      for (int side = 0; side < 2; ++side) {
        const double dh = std::fabs(hue - clubHue[side]);
        if (hue >= 0 && std::min(dh, 360 - dh) < 15) ++clubPixels[side];
      }
    }
    // Separate figures: groups of differing pixels at least 30 strong, pixels within two of
    // each other joined (a dark strap or sock that matches the shadow test does not cut a
    // figure in two).
    int figures = 0;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
      if (mask[size_t(start)] != 1) continue;
      int size = 0;
      stack.assign(1, start);
      mask[size_t(start)] = 2;
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        ++size;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const int x = at % w + dx, y = at / w + dy;
            if (x < 0 || y < 0 || x >= w || y >= h || mask[size_t(y * w + x)] != 1) continue;
            mask[size_t(y * w + x)] = 2;
            stack.push_back(y * w + x);
          }
      }
      figures += size >= 30;
    }
    mostFigures = std::max(mostFigures, figures);
  }
  EXPECT_GE(frames, 10) << "too few frames of the two runs to compare";
  EXPECT_GE(mostFigures, 6) << "no frame shows the fielders apart";
  EXPECT_GE(clubPixels[0], 200) << "the away club's colour, hue " << clubHue[0];
  EXPECT_GE(clubPixels[1], 200) << "the home club's colour, hue " << clubHue[1];
}

// The frames of a game drawn on one thread and on four are the same, byte for byte: the day
// game's shots up to the first pitches (the ball park, the crowd drawn into its texture, the
// players with their jerseys and shadows, the overlay) and a night game's.
TEST(WholeGame, TheSameSeedDrawsTheSameFramesOnOneThreadOrFour) {
  struct Case {
    const char* name;
    const char* park;
  };
  const Case cases[] = {{"day", "--innings 1"}, {"night", "--innings 1 --night"}};
  for (const Case& c : cases) {
    fs::path dumps[2];
    int status[2];
    std::string out[2];
    const char* threads[2] = {"1", "4"};
    for (int i = 0; i < 2; ++i) {
      dumps[i] = WorkDir() / (std::string(c.name) + "_threads" + threads[i] + "_frames");
      fs::remove_all(dumps[i]);
      const Game g = Play(std::string(c.name) + "_threads" + threads[i], 24, c.park,
                          std::string("KORVO_THREADS=") + threads[i] +
                              " KORVO_FRAMES=1300 KORVO_FRAMEDUMP_EVERY=130 KORVO_FRAMEDUMP='" + dumps[i].string() + "'");
      status[i] = g.status;
      out[i] = g.out;
    }
    ASSERT_EQ(status[0], 0) << out[0];
    ASSERT_EQ(status[1], 0) << out[1];
    int frames = 0;
    for (const auto& e : fs::directory_iterator(dumps[0])) {
      if (e.path().extension() != ".png") continue;
      std::ifstream one(e.path(), std::ios::binary), four(dumps[1] / e.path().filename(), std::ios::binary);
      const std::string a((std::istreambuf_iterator<char>(one)), std::istreambuf_iterator<char>());
      const std::string b((std::istreambuf_iterator<char>(four)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(!a.empty() && a == b) << c.name << ": " << e.path().filename() << " differs on four threads";
      ++frames;
    }
    EXPECT_GE(frames, 10) << c.name;
  }
}

Game Heard(const std::string& name, int seed) {
  return Play(name, seed, "--innings 1", "KORVO_AUDIO='" + (WorkDir() / name / "game.wav").string() + "'");
}

// One seed played twice, heard both times, plays and mixes the same game whether its frames
// are drawn or not. A one-inning game keeps the runs short under the sanitizers (seed 19 is
// decided in the first inning, 320 s of play after the stadium's intro movie, with the
// commentary holding the game while it speaks; a tie would go on into extra innings). The
// second run dumps a frame every 2000 (drawing the few frames around each: under the
// sanitizers a drawn frame of the ball park costs over a second) on four threads; the first
// draws nothing.
// Both park the same block, take the same time of play and pitches, and mix the same sound
// byte for byte; and what is heard is the game: the crowd bed from the first half-inning on,
// a crack at every ball put in play (seed 19's eight stand 7.7 dB or more over the 50 ms
// before them).
TEST(WholeGame, TheSameSeedPlaysAndMixesTheSameGameDrawnOrNot) {
  const fs::path dumpDir = WorkDir() / "heardframes";
  fs::remove_all(dumpDir);
  const Game a = Heard("hearda", 19);
  const Game b = Play("heardb", 19, "--innings 1",
                      "KORVO_THREADS=4 KORVO_FRAMEDUMP='" + dumpDir.string() + "' KORVO_FRAMEDUMP_EVERY=2000 KORVO_AUDIO='" +
                          (WorkDir() / "heardb" / "game.wav").string() + "'");
  ExpectFinished(a);
  ExpectFinished(b);
  // The game is played and its block parked for the front end to book: MAINPLAY does not
  // play it and book it again, and the books still agree.
  {
    const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
    const std::string env = "KORVO_DISC='" + SampleDisc() + "' KORVO_STATE='" + a.state.string() + "' ";
    int status = -1;
    const std::string again = Shell("cd '" + bin + "' && " + env + "./MAINPLAY 2>&1", &status);
    EXPECT_EQ(status, 1) << again;
    EXPECT_NE(again.find("The league data block handed over in " + (a.state / "handover.bin").string() +
                         " holds a game already played"),
              std::string::npos)
        << again;
    EXPECT_NE(again.find("Park a new game (mkleague --park) to play another."), std::string::npos) << again;
    const std::string books = Shell("cd '" + bin + "' && " + env + "./lgread --check 2>&1", &status);
    EXPECT_EQ(status, 0) << books;
    EXPECT_NE(books.find("books: they agree"), std::string::npos) << books;
  }
  ASSERT_FALSE(a.vram.empty());
  ASSERT_TRUE(LoadParked(a));
  const std::vector<uint8_t> blockA(LowMem(), LowMem() + kLowMemSize);
  ASSERT_TRUE(LoadParked(b));
  const std::vector<uint8_t> blockB(LowMem(), LowMem() + kLowMemSize);
  EXPECT_TRUE(blockA == blockB) << "the parked blocks of a run drawn and one not drawn with one seed differ";
  int dumped = 0;
  for (const auto& entry : fs::directory_iterator(dumpDir)) dumped += entry.path().extension() == ".png";
  EXPECT_GT(dumped, 0) << "the drawn run dumped no frame";
  // "Leaving for ... after N s of game time" and "Pitches thrown: N": the same time of play
  // and the same pitches, at least one for each of the three outs the away side makes.
  const auto outLine = [](const std::string& out, const char* start) {
    const size_t at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_FALSE(outLine(a.out, "Leaving for").empty());
  EXPECT_EQ(outLine(a.out, "Leaving for"), outLine(b.out, "Leaving for"));
  const std::string pitches = outLine(a.out, "Pitches thrown: ");
  ASSERT_FALSE(pitches.empty()) << a.out;
  EXPECT_GE(std::stoi(pitches.substr(16)), 3);
  EXPECT_EQ(pitches, outLine(b.out, "Pitches thrown: "));
  ASSERT_GT(a.wav.size(), 44u);
  EXPECT_TRUE(a.wav == b.wav) << "a run drawn and one not drawn with one seed mixed differently";
  EXPECT_EQ(a.cue, b.cue);

  // 800 frames of 48 kHz stereo for every vertical blank of the run.
  const int64_t frames = (static_cast<int64_t>(a.wav.size()) - 44) / 4;
  EXPECT_EQ(frames % 800, 0);
  double gameSeconds = 0.0;
  const size_t at = a.out.find(" after ");
  ASSERT_NE(at, std::string::npos);
  gameSeconds = std::atof(a.out.c_str() + at + 7);
  // The stadium's intro movie plays before the game's clock starts.
  const int64_t movieFrames = CueSample(a.cue, "pcm stop") - CueSample(a.cue, "pcm start");
  EXPECT_NEAR(static_cast<double>(frames - movieFrames) / 48000.0, gameSeconds, 2.0);

  // From the crowd bed's start (the first half-inning) the mix never falls silent, and
  // every bat crack stands out of what came before it.
  std::istringstream cue(a.cue);
  std::string line;
  int64_t bedStart = -1;
  int cracks = 0;
  while (std::getline(cue, line)) {
    std::istringstream l(line);
    int64_t sample;
    std::string what, handle, bank, sound;
    l >> sample >> what >> handle >> bank >> sound;
    if (what != "start") continue;
    if (bank == "crowd" && sound == "0" && bedStart < 0) bedStart = sample;
    if (bank == "gamefx" && (sound == "0" || sound == "1" || sound == "2" || sound == "3" || sound == "5")) {
      ++cracks;
      EXPECT_GE(Db(MeanSquare(a.wav, sample, sample + 2400)) - Db(MeanSquare(a.wav, sample - 2400, sample)), 6.0)
          << line;
    }
  }
  EXPECT_GT(cracks, 0) << "no ball was put in play";
  ASSERT_GE(bedStart, 0) << "no crowd bed";
  // One sum per vertical blank; a second is 60 of them.
  std::vector<double> blank;
  for (int64_t s = bedStart; s + 800 <= frames; s += 800) blank.push_back(MeanSquare(a.wav, s, s + 800));
  for (size_t i = 0; i + 60 <= blank.size(); i += 30) {
    double sum = 0.0;
    for (size_t k = i; k < i + 60; ++k) sum += blank[k];
    ASSERT_GT(Db(sum / 60.0), -50.0) << "a silent second at sample " << bedStart + int64_t(i) * 800;
  }
}

// The match opens with the stadium's intro movie (the sample disc's own: the park's opening
// shot as MAINPLAY draws it, slowed to twelve seconds, over the crowd's murmur and a rising
// four-note organ call): its pictures are on the dumped frames, its sound track is what the
// WAV holds while the cue list shows the movie's sound playing, at 85 % of the movie volume.
// The run stops after the game's first frame.
TEST(WholeGame, TheIntroMovieIsSeenAndHeard) {
  const fs::path frames = WorkDir() / "introframes";
  fs::remove_all(frames);
  const Game g = Play("intro", 24, "--innings 1",
                      "KORVO_FRAMES=1 KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=100 KORVO_AUDIO='" +
                          (WorkDir() / "intro" / "game.wav").string() + "'");
  EXPECT_EQ(g.status, 0) << g.out;
  const int64_t start = CueSample(g.cue, "pcm start"), stop = CueSample(g.cue, "pcm stop");
  ASSERT_GT(start, 0) << g.cue;
  EXPECT_NEAR(double(stop - start) / 48000.0, 12.0, 0.5) << "the twelve-second intro plays to its end";
  // SUBMIX_MOVIES (904) under MIX_MUSIC (964), then 85 %.
  EXPECT_NE(g.cue.find("pcm start volume 723 group 2"), std::string::npos) << g.cue;
  // The crowd is heard all through, and the organ's notes (392, 523, 659 and 784 Hz) come one
  // a second from the first second on.
  for (int64_t at = start + 24000; at < start + 8 * 48000; at += 48000)
    EXPECT_GT(Db(MeanSquare(g.wav, at, at + 48000)), -45.0) << "a silent second at sample " << at;
  const struct {
    double hz, from, to;
  } notes[] = {{392, 1.1, 1.5}, {523, 2.1, 2.5}, {659, 3.1, 3.5}, {784, 4.1, 4.9}};
  for (const auto& n : notes) {
    EXPECT_GT(ToneShare(g.wav, start + int64_t(n.from * 48000), start + int64_t(n.to * 48000), n.hz), 0.1)
        << "the organ's " << n.hz << " Hz note";
    EXPECT_LT(ToneShare(g.wav, start + int64_t(6.5 * 48000), start + int64_t(6.9 * 48000), n.hz), 0.05)
        << n.hz << " Hz after the call";
  }
  // Frames 200 to 600 fall inside the movie: the park under a day sky (blue over the stands)
  // and its grass (green at the picture's foot), not a test card.
  int seen = 0;
  for (int n = 200; n <= 600; n += 100) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    double sky[3], grass[3];
    if (!MeanColour(frames / name, 0, 60, 640, 72, sky) || !MeanColour(frames / name, 0, 170, 640, 182, grass)) continue;
    ++seen;
    EXPECT_GT(sky[2], 150) << name;
    EXPECT_GT(sky[2], sky[0] + 30) << name;
    EXPECT_GT(grass[1], grass[0] + 30) << name;
    EXPECT_GT(grass[1], grass[2] + 30) << name;
    // The letterbox bands above and below the 640 x 256 picture are black.
    double above[3], below[3];
    ASSERT_TRUE(MeanColour(frames / name, 0, 0, 640, 50, above) && MeanColour(frames / name, 0, 190, 640, 240, below));
    for (int c = 0; c < 3; ++c) {
      EXPECT_LT(above[c], 4) << name;
      EXPECT_LT(below[c], 4) << name;
    }
  }
  EXPECT_GE(seen, 5);
}

// Both games are parked as play.sh --innings 1 parks them. Seed 6's away side leads at the end
// of the first inning, so the game ends there; seed 12's is tied and goes on into extra innings,
// which the books check allows only after a tie at the end of the game's innings.
TEST(WholeGame, AnotherSeedPlaysAnotherGame) {
  const Game a = Play("seed6", 6, "--innings 1");
  const Game c = Play("seed12", 12, "--innings 1");
  ExpectFinished(a);
  ExpectFinished(c);
  EXPECT_FALSE(a.vram == c.vram) << "two seeds played the same game";
  for (const Game* g : {&a, &c}) {
    ASSERT_TRUE(LoadParked(*g));
    EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 1) << "the innings the game was parked with";
    EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
    if (g == &a) {
      EXPECT_NE(game_report::TotalsText().find(" INN 1\n"), std::string::npos) << game_report::TotalsText();
    }
  }
}

// The books of a three-inning game: the line score, the batters' and the pitchers' lines and
// the outs agree with each other (game_report::BooksCheck: runs, hits, home runs, at-bats,
// walks and strikeouts seen alike from both sides, no batter with more hits than at-bats,
// three outs a half, one win and one loss), and every plate appearance is booked once, in
// batting-order turns (a hit was once booked in the middle of an at-bat fouled off with the
// batter running). Seed 5 plays three short innings (1031 s of play).
TEST(WholeGame, AShortGameKeepsItsBooksStraight) {
  const Game g = Play("short", 5, "--innings 3");
  ExpectFinished(g);
  ASSERT_TRUE(LoadParked(g));
  EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
  for (int side = 0; side < 2; ++side) {
    TeamRecord* t = LowMem_GameTeam(side);
    ASSERT_NE(t, nullptr);
    // The plate appearances of each batting-order place. The computer's substitutes (relief
    // pitchers, pinch hitters) all come in at line-up slot 0: that place's appearances are
    // also those of every player no longer in the line-up.
    std::vector<int> byOrder, lineup;
    for (int place = 0; place < 9; ++place) lineup.push_back(t->roster.PlayerAtPosition(place));
    for (int place = 0; place < 9; ++place) {
      PlayerStats* s = PlayerStats::GetSet(LowMem_Player(lineup[place]), 2);
      ASSERT_NE(s, nullptr);
      int n = s->Batting(kPlateAppearances);
      if (t->roster.LineupSlotOfPosition(place) == 0) {
        for (int k = 0; k < Roster::kPlaces; ++k) {
          const int id = t->roster.PlayerAt(k);
          PlayerStats* other = PlayerStats::GetSet(LowMem_Player(id), 2);
          if (other != nullptr && std::find(lineup.begin(), lineup.end(), id) == lineup.end()) {
            n += other->Batting(kPlateAppearances);
          }
        }
      }
      byOrder.push_back(n);
    }
    // Turns of the batting order: no place is ahead of an earlier one, and none behind by
    // more than one turn.
    for (int place = 1; place < 9; ++place) {
      EXPECT_LE(byOrder[place], byOrder[place - 1]) << "side " << side << " place " << place;
      EXPECT_GE(byOrder[place], byOrder[0] - 1) << "side " << side << " place " << place;
    }
    // Nobody came to the plate outside the nine places.
    int appearances = 0;
    for (int n : byOrder) appearances += n;
    EXPECT_EQ(appearances, BattingSum(side, kPlateAppearances)) << "side " << side;
  }
}

// ---- games with controllers ----------------------------------------------------------------

// The sample script of scripts/ for a pad ("walk": every delivery thrown wide).
std::string SampleScript(int pad, const std::string& extra = "") {
  int status = -1;
  const std::string out = Shell(std::string("'") + KORVO_SOURCE_DIR + "/scripts/home_side_pads.sh' " +
                                    std::to_string(pad) + " 300000 " + extra,
                                &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

PlayerStats* Stats(int playerId) { return PlayerStats::GetSet(LowMem_Player(playerId), 2); }

// A row of lgread's box score: the uniform number, the id and whether the name is set in
// under another's (a substitute).
struct BoxRow {
  int uniform, id;
  bool substitute;
};

// One side's batting or pitching rows of the box score of the block loaded.
std::vector<BoxRow> BoxRows(int side, bool batting) {
  const std::string header = std::string(league::ClubNickname(side == 0 ? league::kDefaultAway : league::kDefaultHome)) +
                             (batting ? " batting" : " pitching");
  std::istringstream in(game_report::GameText());
  std::vector<BoxRow> rows;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != ' ') {
      inSection = line.rfind(header, 0) == 0;
      continue;
    }
    if (inSection) {
      rows.push_back({std::atoi(line.substr(0, 4).c_str()), std::atoi(line.substr(line.rfind(' ')).c_str()),
                      line.compare(4, 3, "   ") == 0});
    }
  }
  return rows;
}

// The box score lists each side's batters in the batting order in force, the one the line-up
// screen shows (the man who holds a place last of its rows), each with the uniform number the
// overlay shows.
void ExpectBoxScoreAsTheLineupScreen() {
  for (int side = 0; side < 2; ++side) {
    Roster& roster = LowMem_GameTeam(side)->roster;
    std::vector<int> screen, holders;
    for (int row = 0; row < 9; ++row) screen.push_back(roster.PlayerAtPosition(row));
    const std::vector<BoxRow> rows = BoxRows(side, true);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].uniform, LowMem_Player(rows[i].id)->b[PlayerRecord::kUniform]) << game_report::GameText();
      if (i + 1 == rows.size() || !rows[i + 1].substitute) holders.push_back(rows[i].id);
    }
    EXPECT_EQ(holders, screen) << "side " << side << "\n" << game_report::GameText();
  }
}

int PitchingSum(int side, int id) {
  int sum = 0;
  const TeamRecord* t = LowMem_GameTeam(side);
  for (int n = 0; t != nullptr && n < Roster::kPlaces; ++n) {
    PlayerStats* s = Stats(t->roster.PlayerAt(n));
    if (s != nullptr) sum += s->Pitching(id);
  }
  return sum;
}

constexpr int kPitchWalks = 21, kOuts = 24;

struct PadGameCase {
  const char* name;
  const char* park;
  int awayWalks;  // the away side's pad throws every pitch wide
  bool padSide[2];
  int seed;
};

// Printed by its name: the listing would otherwise show the case's bytes, pointers included,
// and a name that changes from one listing to the next loses the case's recorded time.
void PrintTo(const PadGameCase& c, std::ostream* os) { *os << c.name; }

class PadGame : public ::testing::TestWithParam<PadGameCase> {};

// A short game with controllers playing from the sample script finishes to the final
// out, parks the block and leaves for KZQP_431 with books that agree. Nobody relieves a
// pitcher that a controller plays: the starter gets every out of his side. A pad that
// throws wide walks batters: in the game of two pads the away pad does, so that the home
// side walks in the winning run (blind swings seldom score, and a game the scripts cannot
// decide goes on in extra innings until the scripts end, a stall). An away game once stalled when a pad batter called out on
// strikes by a pitch that then passed his inside window flinched back into his stance (the
// game waited for ever for a pitch to a batter whose at-bat was over); today's seeds play
// other games, and the batter's own tests keep that case.
TEST_P(PadGame, FinishesParksAndKeepsItsBooks) {
  const PadGameCase& c = GetParam();
  std::string pads;
  if (c.padSide[0] && c.padSide[1]) {
    pads = SampleScript(0) + SampleScript(4, c.awayWalks ? "walk" : "");
  } else {
    pads = SampleScript(0);
  }
  const Game g = Play(std::string("pads_") + c.name, c.seed, c.park, "", pads);
  ExpectFinished(g);
  ASSERT_TRUE(LoadParked(g));
  EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
  for (int side = 0; side < 2; ++side) {
    if (!c.padSide[side]) continue;
    TeamRecord* t = LowMem_GameTeam(side);
    ASSERT_NE(t, nullptr);
    PlayerStats* starter = Stats(t->roster.PlayerAt(0));
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->Pitching(kOuts), PitchingSum(side, kOuts)) << "side " << side << "\n" << game_report::GameText();
  }
  if (c.awayWalks) {
    EXPECT_GE(PitchingSum(0, kPitchWalks), 4) << game_report::GameText();
  }
}

// The seeds' games are short, one inning each: 334 s of play at home (the away side's run in
// its half decides it), 304 s away, 414 s with both pads (the away pad walks four).
INSTANTIATE_TEST_SUITE_P(Sides, PadGame,
                         ::testing::Values(PadGameCase{"home", "--innings 1 --pad home", 0, {false, true}, 13},
                                           PadGameCase{"away", "--innings 1 --pad away", 0, {true, false}, 16},
                                           PadGameCase{"both", "--innings 1 --pad home away", 1, {true, true}, 9}),
                         [](const ::testing::TestParamInfo<PadGameCase>& i) { return std::string(i.param.name); });

// The same script and seed play the same game twice, byte for byte (seed 15: 514 s of play).
TEST(WholeGame, TheSameScriptPlaysTheSameGame) {
  const std::string pads = SampleScript(0);
  const Game a = Play("padsame_a", 15, "--innings 1 --pad home", "", pads);
  const Game b = Play("padsame_b", 15, "--innings 1 --pad home", "", pads);
  ExpectFinished(a);
  ExpectFinished(b);
  ASSERT_FALSE(a.vram.empty());
  EXPECT_TRUE(a.vram == b.vram) << "the parked blocks of two runs with one script differ";
}

// The sample rounds the home side's controller plays (pads 1 and 2, which nobody plays
// with, choose Quit on the post-game report), with a visit to the pause menu at pad frame
// `pause`: the presses `menu` at their frames after it; the rounds go on after `resume`.
struct MenuPress {
  int at;
  const char* button;
};
std::string HomePadScript(int pause, int resume, std::initializer_list<MenuPress> menu) {
  std::string pads = "0 plug 0 digital\n";
  auto tap = [&](int f, const char* button) {
    pads += std::to_string(f) + " buttons 0 " + button + "\n" + std::to_string(f + 2) + " buttons 0 none\n";
  };
  pads += "0 tap 0 on\n0 plug 1 digital\n0 plug 2 digital\n";
  auto round = [&](int t) {
    tap(t, "cross");
    pads += std::to_string(t + 60) + " buttons 0 cross\n" + std::to_string(t + 110) + " buttons 0 none\n";
    pads += std::to_string(t + 150) + " buttons 2 triangle\n" + std::to_string(t + 152) + " buttons 2 none\n";
    tap(t + 230, "circle");
    pads += std::to_string(t + 250) + " buttons 1 up\n" + std::to_string(t + 252) + " buttons 1 none\n";
  };
  for (int t = 300; t + 300 <= pause; t += 300) round(t);
  for (const MenuPress& m : menu) tap(pause + m.at, m.button);
  for (int t = pause + resume; t + 300 <= 300000; t += 300) round(t);
  return pads;
}

// The home side's controller changes pitchers from the pause menu: it pitches the sample
// rounds until two batters are out, and at pad frame 2400 (the pitcher waits with the
// ball for the controller's next pitch: every pause item can be chosen) presses Start, Down
// twice to Bullpen, Cross; Cross on the first reliever and Cross again ("Put him in the
// game") bring him in; the SUBSTITUTION notice holds the game for about 200 frames, then,
// the home club fielding without the designated hitter, a double switch is offered:
// Triangle declines it, Triangle leaves the bullpen, Triangle resumes, and the rounds go on.
// Seed 8's one-inning game (328 s of play; the reliever gets its third out) then plays to
// its end and quits from the post-game report as the sample rounds do (Up on pad 1, Cross,
// Cross), and its books agree. Should the game's timing change, the frame is found again
// where the director waits for the pitch after the second out (its state 7).
TEST(WholeGame, APadBringsInARelieverFromTheBullpen) {
  const std::string pads = HomePadScript(2400, 720,
                                         {{0, "start"},
                                          {60, "down"},
                                          {70, "down"},
                                          {80, "cross"},
                                          {160, "cross"},
                                          {220, "cross"},
                                          {460, "triangle"},
                                          {540, "triangle"},
                                          {620, "triangle"}});
  const Game g = Play("bullpen", 8, "--innings 1 --pad home", "", pads);
  ExpectFinished(g);
  ASSERT_TRUE(LoadParked(g));
  EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
  // The reliever pitches in the starter's place; both have pitched.
  TeamRecord* home = LowMem_GameTeam(1);
  ASSERT_NE(home, nullptr);
  const int reliever = home->roster.PlayerAt(0);
  int pitched = 0, starter = -1;
  for (int n = 0; n < Roster::kPlaces; ++n) {
    PlayerStats* s = Stats(home->roster.PlayerAt(n));
    if (s == nullptr || s->Pitching(kOuts) == 0) continue;
    ++pitched;
    if (home->roster.PlayerAt(n) != reliever) starter = home->roster.PlayerAt(n);
  }
  EXPECT_EQ(pitched, 2) << game_report::GameText();
  ASSERT_NE(starter, -1) << game_report::GameText();
  EXPECT_GT(Stats(reliever)->Pitching(kOuts), 0) << game_report::GameText();
  EXPECT_EQ(Stats(reliever)->Pitching(kOuts) + Stats(starter)->Pitching(kOuts), PitchingSum(1, kOuts));
  // The box score lists the starter first, then the reliever.
  std::vector<int> order;
  for (const BoxRow& row : BoxRows(1, false)) order.push_back(row.id);
  EXPECT_EQ(order, (std::vector<int>{starter, reliever})) << game_report::GameText();
  ExpectBoxScoreAsTheLineupScreen();
}

// The same controller at the same moment substitutes from the line-up screen: Start, Down
// to Substitutions, Cross; Cross on the batting place that is due up next, Cross on the
// first bench player, Cross on the question: he takes that place in the field once the
// SUBSTITUTION notice has held the game. Triangle leaves (the menu comes back on
// Substitutions), then Down four times to Stats, Cross, Right, R2, R1, Triangle; Triangle
// resumes. Seed 39's game (438 s of play) plays to its end; its books agree, and the player
// who left sits on the bench with his game played.
TEST(WholeGame, APadSubstitutesFromTheLineupScreen) {
  const std::string pads = HomePadScript(2250, 1170,
                                         {{0, "start"},
                                          {60, "down"},
                                          {80, "cross"},
                                          {160, "cross"},
                                          {220, "cross"},
                                          {300, "cross"},
                                          {540, "triangle"},
                                          {680, "down"},
                                          {690, "down"},
                                          {700, "down"},
                                          {710, "down"},
                                          {750, "cross"},
                                          {830, "right"},
                                          {870, "r2"},
                                          {910, "r1"},
                                          {990, "triangle"},
                                          {1070, "triangle"}});
  const Game g = Play("lineup", 39, "--innings 1 --pad home", "", pads);
  ExpectFinished(g);
  ASSERT_TRUE(LoadParked(g));
  EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
  TeamRecord* home = LowMem_GameTeam(1);
  ASSERT_NE(home, nullptr);
  int benchPlayed = 0, fieldPlayed = 0;
  for (int i = 0; i < home->roster.Count(1); ++i) {
    PlayerStats* s = Stats(home->roster.PlayerInGroup(1, i));
    benchPlayed += s != nullptr && s->Batting(0) != 0 ? 1 : 0;
  }
  for (int slot = 0; slot < 9; ++slot) {
    PlayerStats* s = Stats(home->roster.PlayerInGroup(0, slot));
    fieldPlayed += s != nullptr && s->Batting(0) != 0 ? 1 : 0;
  }
  EXPECT_EQ(benchPlayed, 1) << game_report::GameText();
  EXPECT_EQ(fieldPlayed, 9) << game_report::GameText();
  // lgread's box score: the batting order as the line-up screen shows it, with the numbers the
  // overlay shows, and the substitute listed right after the man he replaced.
  ExpectBoxScoreAsTheLineupScreen();
  const std::vector<BoxRow> rows = BoxRows(1, true);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const BoxRow& r) { return r.substitute; }), 1)
      << game_report::GameText();
}

// A computer-only game with a controller plugged in ends after its final out, whether the
// controller's script has ended by then (nothing can press the report's buttons any more) or
// chooses Quit on the report as a player would (Up to Quit, Cross, Cross on the question;
// Triangle closes a screen a press chose too early). The presses wait for the post-game
// report (Cross during play would skip the waits between plays and so change the game). A
// controller that presses nothing during play changes nothing in the game.
// Seed 26's one-inning game is short (280 s of play), so the runs stay short under the
// sanitizers, and at the pause's pad frame its pitcher waits with the ball (the options can
// be chosen). Each case is a test of its own, and the game without a controller that it
// compares with is played beside it, not before it: a busy machine runs each well inside
// its time.
constexpr int kPlugSeed = 26;

// The game without a controller, fetched on a thread of its own while the case plays. The
// cases run as programs of their own, and each used to play this same seeded game again: now
// the first plays it under a lock into the build's folder, with its output and status beside
// its state folder, and the others read it back while the programs and the disc it was played
// with are unchanged (the sample disc's fingerprint).
Game PlugReference() {
  const fs::path bin = fs::path(KORVO_BUILD_DIR) / "bin";
  const fs::path dir = fs::path(KORVO_BUILD_DIR) / "test-games";
  fs::create_directories(dir);
  const fs::path kept = dir / "plug_none", stamp = dir / "plug_none.stamp";
  Game g;
  const int lock = ::open((dir / "plug_none.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    ADD_FAILURE() << "cannot lock " << (dir / "plug_none.lock");
    if (lock >= 0) ::close(lock);
    return g;
  }
  // The programs and tools, and this test program (which says how the game is played).
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const std::string want = testdisc::Fingerprint(bin) + self.string() + ' ' + std::to_string(fs::file_size(self, ec)) +
                           ' ' + std::to_string(fs::last_write_time(self, ec).time_since_epoch().count()) + "\nseed " +
                           std::to_string(kPlugSeed) + " --innings 1\n";
  const auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  if (read(stamp) == want && fs::exists(kept / "out.txt") && fs::exists(kept / "status")) {
    g.out = read(kept / "out.txt");
    g.status = std::stoi(read(kept / "status"));
    g.state = kept;
  } else {
    fs::remove(stamp);
    g = Play("plug_none", kPlugSeed, "--innings 1");
    fs::remove_all(kept);
    fs::copy(g.state, kept, fs::copy_options::recursive, ec);
    if (!ec) {
      std::ofstream(kept / "out.txt", std::ios::binary) << g.out;
      std::ofstream(kept / "status") << g.status;
      // Only a finished game is kept: a failed one is played again by the next case.
      if (g.status == 0) std::ofstream(stamp) << want;
    }
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return g;
}

std::future<Game> PlugReferenceStart() {
  SampleDisc();
  return std::async(std::launch::async, PlugReference);
}

// The books of a finished game, or "" when it did not finish and park.
std::string BooksOf(const Game& g) {
  ExpectFinished(g);
  EXPECT_TRUE(LoadParked(g));
  return game_report::GameText();
}

TEST(WholeGame, APluggedInControllerThatPressesNothingChangesNothing) {
  std::future<Game> none = PlugReferenceStart();
  const std::string books = BooksOf(Play("plug_still", kPlugSeed, "--innings 1", "", "0 plug 0 digital\n"));
  const std::string reference = BooksOf(none.get());
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(books, reference) << "the controller changed the game";
}

TEST(WholeGame, QuitOnTheReportEndsAComputerGameAsItWas) {
  std::future<Game> none = PlugReferenceStart();
  std::string pressing = "0 plug 0 digital\n0 await POST GAME REPORT\n";
  const std::pair<int, const char*> round[] = {{0, "up"}, {60, "cross"}, {120, "cross"}, {180, "triangle"}};
  for (int f = 100; f < 20000; f += 240) {
    for (const auto& [at, button] : round)
      pressing += std::to_string(f + at) + " buttons 0 " + button + "\n" + std::to_string(f + at + 2) + " buttons 0 none\n";
  }
  const std::string books = BooksOf(Play("plug_quit", kPlugSeed, "--innings 1", "", pressing));
  const std::string reference = BooksOf(none.get());
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(books, reference) << "the controller changed the game";
}

// Restart on the post-game report (Up twice to Restart, Cross, Cross on the question; the
// script goes on a while, so that the report does not leave by itself first) plays the game
// again as a program of its own, with nothing pressed: the same seed plays the same game, and
// the replay is booked in place of the finished game, not on top of it.
TEST(WholeGame, RestartOnTheReportBooksTheReplayInPlaceOfTheGame) {
  std::future<Game> none = PlugReferenceStart();
  std::string restarting = "run 1\n0 plug 0 digital\n0 await POST GAME REPORT\n";
  int f = 100;
  for (const char* button : {"up", "up", "cross", "cross"}) {
    restarting += std::to_string(f) + " buttons 0 " + button + "\n" + std::to_string(f + 2) + " buttons 0 none\n";
    f += 60;
  }
  restarting += std::to_string(f + 900) + " buttons 0 none\n";
  const Game again = Play("plug_restart", kPlugSeed, "--innings 1", "", restarting, 3);
  ExpectFinished(again);
  EXPECT_NE(again.out.find("Leaving for cdrom0:\\MAINPLAY"), std::string::npos) << again.out;
  ASSERT_TRUE(LoadParked(again));
  EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
  const std::string books = game_report::GameText();
  int check = -1;
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  const std::string checked =
      Shell("cd '" + bin + "' && KORVO_DISC='" + SampleDisc() + "' KORVO_STATE='" + again.state.string() + "' ./lgread --check 2>&1", &check);
  EXPECT_EQ(check, 0) << checked;
  const std::string reference = BooksOf(none.get());
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(books, reference) << "the replay was not booked in place of the finished game";
}

// Early in the game (pad frame 2600: pad frames follow the presented frames, about 30 a
// second of play, so the game's length x 30 is already its end) the controller opens the
// pause menu, the options (Right to the second column, Cross), moves ten rows down to RADAR GUN
// and changes it (Right), goes back (Triangle) and resumes (Triangle; a second Triangle
// rather than Start, so that a menu whose options were greyed is not opened again and left
// waiting). The game finishes, its books agree, and the changed option is parked with the
// block. (A pause does not leave the seeded game as it was: the books are not those of the
// game without it.) Seven rows further down it turns the ANNOUNCER VOLUME down a step (Left),
// and the announcer says his line to hear it by: a dialog stream starts with the menu's
// change sound.
TEST(WholeGame, AnOptionChangedInThePauseMenuIsParkedWithTheGame) {
  std::string pausing = "0 plug 0 digital\n";
  int f = 2600;
  auto tap = [&](const char* button, int wait) {
    pausing += std::to_string(f) + " buttons 0 " + button + "\n" + std::to_string(f + 2) + " buttons 0 none\n";
    f += wait;
  };
  tap("start", 60);
  tap("right", 20);
  tap("cross", 90);
  for (int row = 0; row < 10; ++row) tap("down", 12);
  tap("right", 20);
  for (int row = 0; row < 7; ++row) tap("down", 12);
  tap("left", 90);
  tap("triangle", 90);
  tap("triangle", 60);
  const Game paused = Play("plug_pause", kPlugSeed, "--innings 1",
                           "KORVO_AUDIO='" + (WorkDir() / "plug_pause" / "game.wav").string() + "'", pausing);
  ExpectFinished(paused);
  // The cue list: the menu's change sounds (GameMenu 2) and the dialog streams' starts.
  std::vector<long long> changes, dialog;
  std::istringstream cue(paused.cue);
  for (std::string line; std::getline(cue, line);) {
    if (line.find(" start ") == std::string::npos) continue;
    if (line.find(" GameMenu 2 ") != std::string::npos) changes.push_back(std::stoll(line));
    if (line.find(" stream group 2 ") != std::string::npos) dialog.push_back(std::stoll(line));
  }
  ASSERT_EQ(changes.size(), 2u) << paused.cue;
  // Within two frames (1,600 samples a frame) of the volume's change sound.
  EXPECT_TRUE(std::any_of(dialog.begin(), dialog.end(),
                          [&](long long at) { return at >= changes[1] && at <= changes[1] + 3200; }))
      << "no announcer's line with the ANNOUNCER VOLUME's change at sample " << changes[1];
  ASSERT_TRUE(LoadParked(paused));
  EXPECT_EQ(game_report::BooksCheck(), "") << game_report::GameText();
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), 13), 0) << "the changed RADAR GUN was not parked";
}

// ---- the broadcast cameras' sequences in a run -------------------------------------------

// Seed 23's home club homers at frame 6707 (the show's event): the home-run shots follow
// the batter round the bases, the show starts with the first and ends as he passes second
// six seconds on, so its shells go up and are heard while the firework bank is in, well
// before the bank goes back for the game's sounds. The fireworks shot that comes as he nears
// first looks from behind the plate up at the sky over centre field, where the show is: the
// first shells burst there at frames 6818 and 6859, and at picture 6915 (frame 6873) their
// sparks stand out against the sky.
TEST(WholeGame, AHomeClubsHomeRunLaunchesFireworksHeardBeforeTheShowEnds) {
  const std::string name = "homerun_show";
  constexpr int kBurstPicture = 6915;
  const fs::path dump = WorkDir() / (name + "_frames");
  fs::remove_all(dump);
  fs::create_directories(dump);
  const Game g = Play(name, 23, "",
                      "KORVO_FRAMES=8500 KORVO_AUDIO='" + (WorkDir() / name / "game.wav").string() + "' KORVO_FRAMEDUMP='" +
                          dump.string() + "' KORVO_FRAMEDUMP_EVERY=" + std::to_string(kBurstPicture));
  ASSERT_EQ(g.status, 0) << g.out;
  // The cue list's lines from the firework bank's load to its unload.
  std::istringstream lines(g.cue);
  std::string line;
  int in = 0, out = 0, launches = 0;
  while (std::getline(lines, line) && !out) {
    const bool firework = line.size() > 9 && line.compare(line.size() - 9, 9, " Firework") == 0;
    if (line.find(" load bank ") != std::string::npos && firework) {
      in = 1;
    } else if (line.find(" unload bank ") != std::string::npos && firework) {
      out = in;
    } else if (in && line.find(" start ") != std::string::npos && line.find(" Firework ") != std::string::npos) {
      ++launches;
    }
  }
  ASSERT_TRUE(in && out) << "the firework bank was not loaded and unloaded in the run\n" << g.out;
  EXPECT_GE(launches, 5) << "firework sounds while the firework bank was in";

  int w = 0, h = 0;
  char file[32];
  std::snprintf(file, sizeof file, "frame_%06d.png", kBurstPicture);
  const std::vector<uint8_t> px = Rgb(dump / file, &w, &h);
  ASSERT_EQ(px.size(), size_t(640 * 448 * 3)) << dump / file;
  auto at = [&](int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; };
  // The upper half is sky (blue above red and green): the camera looks up over the stands.
  int sky = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) sky += at(x, y)[2] > at(x, y)[0] + 20 && at(x, y)[2] >= at(x, y)[1] ? 1 : 0;
  EXPECT_GT(sky, 640 * 200 * 9 / 10) << "the fireworks shot does not look at the sky";
  // Sparks: pixels of the sky over the scoreboard unlike their row's middle colour.
  int sparks = 0;
  for (int y = 80; y < 320; ++y) {
    std::vector<int> rows[3];
    for (int x = 100; x < 600; ++x)
      for (int c = 0; c < 3; ++c) rows[c].push_back(at(x, y)[c]);
    int mid[3];
    for (int c = 0; c < 3; ++c) {
      std::nth_element(rows[c].begin(), rows[c].begin() + 250, rows[c].end());
      mid[c] = rows[c][250];
    }
    for (int x = 100; x < 600; ++x)
      sparks += std::abs(at(x, y)[0] - mid[0]) + std::abs(at(x, y)[1] - mid[1]) + std::abs(at(x, y)[2] - mid[2]) > 30;
  }
  EXPECT_GE(sparks, 10) << "no burst in the sky of " << file;
}

// A hit batter: the pad at home throws its fastballs hard and high at either side of the
// plate (Up with Right, then with Left, in turn). In seed 3 the batter hit at pad frame
// 4030 or so is hit hard enough to charge the mound. The hit batter's walk lasts ten
// seconds from the hit, so the charge shot (3.75 s after the hit) runs its whole three
// seconds before the cameras' cover, the next batter coming up after the reveal, and not
// under it.
TEST(WholeGame, AHardHitBattersChargeIsOnScreenBeforeTheNextBatter) {
  std::string pads = "0 plug 0 digital\n";
  for (int t = 300, k = 0; t + 300 <= 4400; t += 300, ++k) {
    const std::string f = std::to_string(t), aim = k % 2 ? "left up" : "right up";
    pads += f + " buttons 0 cross\n" + std::to_string(t + 2) + " buttons 0 none\n";
    pads += std::to_string(t + 60) + " buttons 0 cross " + aim + "\n" + std::to_string(t + 110) + " buttons 0 none\n";
    pads += std::to_string(t + 230) + " buttons 0 circle\n" + std::to_string(t + 232) + " buttons 0 none\n";
  }
  const Game g = Play("charge", 3, "--pad home", "KORVO_FRAMES=4400", pads);
  ASSERT_EQ(g.status, 0) << g.out;
  EXPECT_NE(g.out.find("Camera director: the charge of the mound was on screen 3.00 s, then its cover"),
            std::string::npos)
      << g.out;
  EXPECT_EQ(g.out.find("Camera director: the charge of the mound cut short"), std::string::npos) << g.out;
}

// Four walks in a row: the pad at home throws every pitch wide (the sample script's walk
// rounds), so the third walk (pad frame 6820 or so, seed 8) loads the bases and the fourth
// (pad frame 8920 or so) comes with them loaded. The runners lead off their bases, so three
// seconds on those forced on stand on the next base or have crossed the plate already. The
// third walk counts three runners on base, the fourth three again, and after both the
// cameras cut to home plate, where the bases are full.
TEST(WholeGame, AWalkWithTheBasesLoadedCountsThreeRunners) {
  const Game g = Play("full_house", 8, "--pad home", "KORVO_FRAMES=9050", SampleScript(0, "walk"));
  ASSERT_EQ(g.status, 0) << g.out;
  std::vector<std::string> turns;
  std::istringstream lines(g.out);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("Camera director: the walked batter's shots turn with", 0) == 0) turns.push_back(line);
  ASSERT_EQ(turns.size(), 4u) << g.out;
  EXPECT_EQ(turns[1], "Camera director: the walked batter's shots turn with 2 runners on base");
  EXPECT_EQ(turns[2], "Camera director: the walked batter's shots turn with 3 runners on base, to home plate");
  EXPECT_EQ(turns[3], "Camera director: the walked batter's shots turn with 3 runners on base, to home plate");
}

// A person pitching presses when the batter is short of his stance: the press puts his pitcher
// back on the rest spot and snaps the batter into his stance, and his next one pitches. The
// walk script presses 60 frames, then 240 frames apart, so the stance a press snaps him into
// must outlast the next press and the delivery it starts: a stance that played out sooner
// stepped him out of the box, the press 240 frames on counted for nothing and the next found
// him idling and was spent on the same snap, and the pad never pitched again. It comes after
// seed 1's stolen base at home (pad frame 4842; a press snaps the next batter into his
// stance at 5250, the pitch is thrown at 5550) and with seed 12's first home batter when the
// pad is away (up at 5259, snapped at 5310, thrown at 5610).
TEST(WholeGame, APersonPitchingPressingAtTheWalkScriptsPaceGetsHisPitchAway) {
  struct Case {
    const char* name;
    int seed;
    const char* park;
    const char* after;  // the event line after which a pitch must come
  } cases[] = {
      {"after_steal", 1, "--pad home", " 106 {0, "},   // the stolen base, safe
      {"first_batter", 12, "--pad away", " 24 {1, "},  // the home side's batter up
  };
  for (const Case& c : cases) {
    const Game g = Play(std::string("pace_") + c.name, c.seed, c.park, "KORVO_FRAMES=5700 KORVO_EVENTLOG=1",
                        SampleScript(0, "walk"));
    ASSERT_EQ(g.status, 0) << c.name << "\n" << g.out;
    EXPECT_EQ(g.out.find("cannot go on"), std::string::npos) << c.name << "\n" << g.out;
    // The pitches thrown (event 49) after the first line of the marker event.
    std::istringstream lines(g.out);
    std::string line;
    int markerFrame = -1, pitches = 0;
    while (std::getline(lines, line)) {
      if (line.rfind("Event ", 0) != 0) continue;
      const size_t words = line.find(' ', 6);
      if (markerFrame < 0 && line.compare(words, std::strlen(c.after), c.after) == 0) {
        markerFrame = std::atoi(line.c_str() + 6);
      } else if (markerFrame >= 0 && line.compare(words, 5, " 49 {") == 0) {
        ++pitches;
      }
    }
    ASSERT_GE(markerFrame, 0) << c.name << ": no" << c.after << "in the run\n" << g.out;
    EXPECT_GE(pitches, 1) << c.name << ": no pitch thrown after pad frame " << markerFrame;
  }
}

// The broadcast cuts away between pitches only once nobody has pressed anything for 30 s,
// and never while the pitch is being chosen or thrown. Seed 3, the home side's controller
// pitching by the walk script: it pauses while its pitcher waits for the next pitch (pad
// frame 1370), stays in the pause menu 33 s and resumes; the cameras cut away at once (74,
// then 75 with the pick) and a press brings the batting view back (76). Then it chooses a
// pitch (48 at 2660), pauses as long while aiming it and resumes: no cut-away, and the pitch
// it throws is seen from the batting view.
TEST(WholeGame, CutAwaysComeBetweenPitchesAfterThirtyIdleSecondsAndNotWhileAPitchIsAimed) {
  std::string pads;
  {
    std::istringstream walk(SampleScript(0, "walk"));
    std::string line;
    while (std::getline(walk, line))
      if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) < 1345) pads += line + "\n";
  }
  auto press = [&](int at, int until, const char* buttons) {
    pads += std::to_string(at) + " buttons 0 " + buttons + "\n" + std::to_string(until) + " buttons 0 none\n";
  };
  press(1370, 1372, "start");
  press(2370, 2372, "start");
  press(2600, 2602, "cross");
  press(2660, 2662, "cross l2");
  press(2680, 2682, "start");
  press(3680, 3682, "start");
  press(3800, 3850, "cross l2");
  const Game g = Play("cut_aways", 3, "--pad home", "KORVO_FRAMES=3900 KORVO_EVENTLOG=1", pads);
  ASSERT_EQ(g.status, 0) << g.out;
  std::vector<std::pair<int, int>> events;  // (frame, event) of the camera's and the pause's
  std::istringstream lines(g.out);
  std::string line;
  while (std::getline(lines, line)) {
    int frame = 0, event = 0;
    if (std::sscanf(line.c_str(), "Event %d %d ", &frame, &event) == 2 &&
        (event == 22 || event == 23 || (event >= 74 && event <= 76) || event == 48 || event == 49))
      events.emplace_back(frame, event);
  }
  auto first = [&](int event, int from) {
    for (const auto& [f, e] : events)
      if (e == event && f >= from) return f;
    return -1;
  };
  const int resumed = first(23, 1370);
  ASSERT_GE(resumed, 2370) << g.out;
  EXPECT_EQ(first(74, 0), resumed);
  EXPECT_EQ(first(75, 0), resumed);
  EXPECT_EQ(first(76, 0), 2600);
  const int chosen = first(48, 2600);
  ASSERT_GE(chosen, 2600) << g.out;
  const int resumedAiming = first(23, resumed + 1);
  ASSERT_GE(resumedAiming, 3680) << g.out;
  EXPECT_GT(first(49, chosen), resumedAiming) << "the aimed pitch was not thrown";
  EXPECT_EQ(first(74, 2601), -1) << "a cut-away while the pitch was aimed";
}

}  // namespace
