// The first minutes of a heard game on a sample disc whose tuning file mutes everything
// but the stadium's announcer, the umpire, the music and the crowd's yells and chants: the
// cue list shows where each of them plays (announcer, yell, chant and umpire streams in
// group 4, the umpire's from I/O-processor memory; music in groups 1 and 5; the yells and
// chants, which share the announcer's group, stay audible so that every group-4 stream
// must carry sound), each carries sound over its length, the umpire's
// calls are short and come with the pitches, and the mix is silent outside them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/Audio/audio_tuning.h"
#include "src/Audio/heard_game.h"
#include "src/Audio/sound_man.h"

namespace {

namespace fs = std::filesystem;
using heard_game::Db;
using heard_game::Shell;

struct Span {
  int64_t from, to;
};

TEST(StadiumVoicesGame, AnnouncerUmpireAndMusicAreHeardWhereTheCueListPutsThem) {
  const fs::path dir = fs::temp_directory_path() / ("stadium_voices_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  int status = -1;
  const std::string disc = (dir / "disc.iso").string();
  ASSERT_EQ(heard_game::MakeDisc(disc, {MIX_GLOBAL, MIX_MUSIC, MIX_CROWDS, SUBMIX_MUSIC_FE, SUBMIX_MUSIC_INGAME,
                                        SUBMIX_MUSIC_BROADCAST, SUBMIX_MUSIC_HOMERUN, SUBMIX_CROWD_PA_ANNOUNCER,
                                        SUBMIX_CROWD_UMPIRE, SUBMIX_CROWD_YELLS, SUBMIX_CROWD_CHANTS}),
            "");
  const std::string wav = (dir / "state" / "game.wav").string();
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_REALTIME=0 KORVO_SEED=7 ";
  // About two minutes of play after the intro.
  std::string out = Shell("cd '" + bin + "' && " + env + "./mkleague --park --innings 1 >/dev/null && " + env +
                  "KORVO_FRAMES=7200 KORVO_AUDIO='" + wav + "' ./MAINPLAY 2>&1",
              &status);
  ASSERT_EQ(status, 0) << out;

  const std::vector<int16_t> mono = heard_game::Mono(wav);
  ASSERT_FALSE(mono.empty());
  std::ifstream c(wav + ".cue");
  std::string line;
  std::map<std::string, std::pair<int64_t, char>> open;  // handle -> start, kind
  std::vector<Span> announcer, umpire, music;
  std::vector<int64_t> pitches;
  while (std::getline(c, line)) {
    std::istringstream l(line);
    int64_t at;
    std::string what, handle, a, b, group, v, volume, iop;
    l >> at >> what >> handle >> a >> b >> group >> v >> volume >> iop;
    if (what == "start" && a == "gamefx" && (b == "24" || b == "25" || b == "26")) pitches.push_back(at);
    if (what == "start" && a == "stream") {
      const char kind = group == "4" ? (iop == "iop" ? 'u' : 'a') : (group == "1" || group == "5" ? 'm' : '-');
      if (kind != '-') open[handle] = {at, kind};
    }
    if ((what == "end" || what == "stop") && open.count(handle)) {
      const auto [from, kind] = open[handle];
      (kind == 'u' ? umpire : kind == 'a' ? announcer : music).push_back({from, at});
      open.erase(handle);
    }
  }
  const int64_t end = static_cast<int64_t>(mono.size());
  for (const auto& [handle, started] : open) {
    (started.second == 'u' ? umpire : started.second == 'a' ? announcer : music).push_back({started.first, end});
  }
  ASSERT_GE(announcer.size(), 2u) << "the announcer said too little";
  ASSERT_GE(music.size(), 2u) << "too little music";
  ASSERT_GE(umpire.size(), 3u) << "the umpire called too little";
  ASSERT_GE(pitches.size(), 3u);
  std::vector<Span> all;
  for (const std::vector<Span>* list : {&announcer, &umpire, &music}) all.insert(all.end(), list->begin(), list->end());
  auto alone = [&](const Span& s) {
    for (const Span& o : all) {
      if (&o != &s && o.from < s.to && s.from < o.to && !(o.from == s.from && o.to == s.to)) return false;
    }
    return true;
  };
  for (const std::vector<Span>* list : {&announcer, &music}) {
    for (const Span& s : *list) EXPECT_GT(Db(mono, s.from, s.to), -40.0) << "stream " << s.from << " to " << s.to;
  }
  int heardAlone = 0;
  for (const Span& s : umpire) {
    EXPECT_GT(s.from, pitches.front()) << "a call before the first pitch";
    EXPECT_LT(s.to - s.from, 48000 * 2) << "a call is short";
    if (alone(s)) {
      EXPECT_GT(Db(mono, s.from, s.to), -40.0) << "call " << s.from << " to " << s.to;
      ++heardAlone;
    }
  }
  EXPECT_GE(heardAlone, 2);
  // Outside every stream (a vertical blank of margin) the mix is silent.
  std::sort(all.begin(), all.end(), [](const Span& x, const Span& y) { return x.from < y.from; });
  int64_t at = 0, loudest = 0;
  for (const Span& s : all) {
    for (int64_t i = at; i < s.from - 800; ++i) loudest = std::max<int64_t>(loudest, std::abs(int(mono[size_t(i)])));
    at = std::max(at, s.to + 800);
  }
  for (int64_t i = at; i < end; ++i) loudest = std::max<int64_t>(loudest, std::abs(int(mono[size_t(i)])));
  EXPECT_LE(loudest, 8) << "sound outside the announcer's, umpire's and music's streams";
  std::printf("announcer %zu, umpire %zu (%d alone), music %zu streams; %zu pitches\n", announcer.size(), umpire.size(),
              heardAlone, music.size(), pitches.size());
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
