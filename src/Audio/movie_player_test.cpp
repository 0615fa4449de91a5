#include "src/Audio/movie_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/pad.h"
#include "core/system.h"
#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"
#include "platform/interrupts.h"
#include "platform/iop.h"
#include "platform/kernel.h"
#include "platform/mpeg/pss.h"
#include "platform/pad.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/sound_man.h"
#include "tools/pss_writer.h"

namespace {

namespace fs = std::filesystem;

// The fixture movie: 27 flat-colour pictures of 640 x 256 at 30 a second, nine each of
// red (C0 20 20), green (20 C0 20) and blue (20 20 C0), made with
//   ffmpeg -f lavfi -i "color=c=0xC02020:s=640x256:r=30:d=0.3"
//          -f lavfi -i "color=c=0x20C020:s=640x256:r=30:d=0.3"
//          -f lavfi -i "color=c=0x2020C0:s=640x256:r=30:d=0.3"
//          -filter_complex "[0][1][2]concat=n=3:v=1:a=0"
//          -c:v mpeg2video -q:v 2 -bf 0 -g 9 -f mpeg2video movie_fixture.m2v
std::vector<uint8_t> FixtureVideo() {
  std::ifstream in(std::string(KORVO_SOURCE_DIR) + "/src/Audio/testdata/movie_fixture.m2v", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first pictures of the fixture (up to and including picture `pictures`), cut at the
// start of the next one; the stream then simply ends.
std::vector<uint8_t> FirstPictures(const std::vector<uint8_t>& video, int pictures) {
  int seen = 0;
  for (size_t i = 0; i + 3 < video.size(); ++i) {
    if (video[i] == 0 && video[i + 1] == 0 && video[i + 2] == 1 && video[i + 3] == 0 && seen++ == pictures) {
      return std::vector<uint8_t>(video.begin(), video.begin() + long(i));
    }
  }
  return video;
}

// A 1 kHz tone, 16-bit stereo at 48 kHz.
std::vector<uint8_t> Tone(double seconds) {
  const int frames = int(seconds * 48000);
  std::vector<uint8_t> pcm(size_t(frames) * 4);
  for (int i = 0; i < frames; ++i) {
    const int16_t s = int16_t(8000 * std::sin(2 * M_PI * 1000.0 * i / 48000));
    std::memcpy(&pcm[size_t(i) * 4], &s, 2);
    std::memcpy(&pcm[size_t(i) * 4 + 2], &s, 2);
  }
  return pcm;
}

std::vector<uint8_t> Movie(const std::vector<uint8_t>& video, const std::vector<uint8_t>& pcm) {
  std::vector<uint8_t> pss;
  std::string error;
  EXPECT_TRUE(tools::PssWrite(video, pcm, 48000, &pss, &error)) << error;
  return pss;
}

uint64_t Fnv(const uint8_t* data, size_t n, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

struct Colour {
  int r, g, b;
};

// The colour at the displayed picture's centre.
Colour Centre() {
  const plat::GsDisplay& d = plat::GsDisplayGet();
  std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
  plat::GsDisplayRgb(rgb.data());
  const size_t c = (size_t(d.height / 2) * d.width + d.width / 2) * 3;
  return {rgb[c], rgb[c + 1], rgb[c + 2]};
}

// Picture counts of event 92 in order, the vertical blank of each, and the colour at the
// screen's centre whenever a new picture count arrives.
std::vector<int> g_counts;
std::vector<uint64_t> g_turnBlanks;
std::vector<Colour> g_centres;
int g_skips = 0;

int OnMovieTurn(int, const void* payload, uint64_t) {
  int32_t n;
  std::memcpy(&n, payload, 4);
  if (g_counts.empty() || g_counts.back() != n) g_centres.push_back(Centre());
  g_counts.push_back(n);
  g_turnBlanks.push_back(plat::VBlanks());
  return 0;
}
int OnSkip(int, const void*, uint64_t) { return ++g_skips, 0; }

// The host driver, except that it cannot open the PCM stream.
class RefusingPcm : public SndTransport {
 public:
  bool Bind(uint32_t server) override { return snd_DefaultTransport()->Bind(server); }
  void Call(uint32_t server, int function, const void* message, uint32_t length, void* reply,
            uint32_t replyLength) override {
    if (function == 59) {
      int32_t* r = static_cast<int32_t*>(reply);
      r[0] = -1, r[1] = -1, r[2] = -1;
      return;
    }
    snd_DefaultTransport()->Call(server, function, message, length, reply, replyLength);
  }
  bool Busy(uint32_t server) override { return snd_DefaultTransport()->Busy(server); }
};

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    cdSemaphore::Reset();
    plat::PadHostReset();
    g_counts.clear();
    g_turnBlanks.clear();
    g_centres.clear();
    g_skips = 0;
    memory_.assign(kMovieArenaShort, 0);
    Watch(true);
  }
  // The movie draws its pictures only for a watcher: these tests read the display, so they
  // watch as a frame dump would (a folder, but no frame is ever due to be written).
  void Watch(bool on) {
    if (on) {
      ::setenv("KORVO_FRAMEDUMP", dumps_.c_str(), 1);
      ::setenv("KORVO_FRAMEDUMP_EVERY", "4000000000", 1);
    } else {
      ::unsetenv("KORVO_FRAMEDUMP");
      ::unsetenv("KORVO_FRAMEDUMP_EVERY");
    }
  }
  void TearDown() override {
    Watch(false);
    fs::remove_all(dumps_);
    testing::internal::CaptureStdout();
    SoundMan::DeInit();
    testing::internal::GetCapturedStdout();
    plat::DiscUseImage(nullptr);
    if (!disc_.empty()) fs::remove(disc_);
    plat::PadHostReset();
  }
  // A disc with the sound set and the given movies; the sound manager started on it.
  void Disc(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& movies, size_t cutSectors = 0) {
    auto files = movies;
    files.push_back({"SOUND/ZORGAME.SWD", audio_test::GameContainer({})});
    disc_ = audio_test::UseDisc("movie", files);
    if (cutSectors > 0) fs::resize_file(disc_, fs::file_size(disc_) - cutSectors * 2048);
    plat::DiscUseImage(disc_.c_str());
    testing::internal::CaptureStdout();
    ASSERT_EQ(SoundMan::Init(1), 1);
    SoundMan::LoadAudioSet();
    while (!SoundMan::LoadAudioSetDone()) {
    }
    testing::internal::GetCapturedStdout();
    EventMan::Subscribe(92, OnMovieTurn, 0, 2);
    EventMan::Subscribe(93, OnSkip, 0, 2);
  }
  void Play(const char* path, int skippable = 0, int shortPicture = 1) {
    PlayMovie(path, skippable, memory_.data(), uint32_t(memory_.size()), shortPicture);
  }
  std::vector<uint8_t> memory_;
  std::string disc_;
  std::string dumps_ = "/tmp/korvo_movie_watch_" + std::to_string(::getpid());
};

TEST(MovieMemory, BumpsBy64AlignsTo64AndStopsAtTheEnd) {
  alignas(64) static uint8_t block[1024];
  MovieMemory m;
  MovieMemorySet(&m, block, sizeof block);
  uint8_t* a = static_cast<uint8_t*>(MovieMemoryAlloc(&m, 10));
  EXPECT_EQ(a, block + 64);
  uint8_t* b = static_cast<uint8_t*>(MovieMemoryAlloc(&m, 100));
  EXPECT_EQ(b, block + 192) << "74 + 64 = 138, up to 192";
  EXPECT_EQ(MovieMemoryAlloc(&m, 1024 - 64 - 320), nullptr) << "would reach the end";
  EXPECT_NE(MovieMemoryAlloc(&m, 1024 - 64 - 320 - 1), nullptr);
  // The pieces of both picture sizes fit the blocks the arena lends.
  EXPECT_LE(MovieMemoryNeeded(640, 256), kMovieArenaShort);
  EXPECT_NEAR(MovieMemoryNeeded(640, 256) / 1e6, 3.46, 0.05);
  EXPECT_LE(MovieMemoryNeeded(640, 480), kMovieArenaFull);
  EXPECT_NEAR(MovieMemoryNeeded(640, 480) / 1e6, 5.25, 0.05);
  // A block too small for the pieces plays nothing.
  {
    std::vector<uint8_t> small(MovieMemoryNeeded(640, 256) - 64);
    PlayMovie("NONE.PSS", 0, small.data(), uint32_t(small.size()), 1);
    EXPECT_EQ(MovieLastReport().opened, 0);
  }
}

TEST(MovieArena, WithoutAnArenaEntryTheGamesHandlerStays) {
  System_InstallVBlankHandler();
  const int handler = System_VBlankHandlerId();
  ASSERT_GE(handler, 0);
  testing::internal::CaptureStdout();
  PlayMovieInArena(nullptr, "Frontend/Movies/INTRO.pss", 1, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("There was not enough arena space for the movie player.\n"), std::string::npos) << out;
  EXPECT_EQ(System_VBlankHandlerId(), handler);
  System_RemoveVBlankHandler();
}

TEST_F(MoviePlayerTest, PlaysPicturesAndSoundAsMuxed) {
  const std::vector<uint8_t> pcm = Tone(1.2);
  Disc({{"FRONTEND/MOVIES/DAY/51_DAY.PSS", Movie(FixtureVideo(), pcm)}});
  const uint32_t presented = plat::GsCountersGet().presented;
  Play("Frontend/Movies/Day/51_Day.pss", 0, 1);
  const MovieReport& r = MovieLastReport();
  ASSERT_EQ(r.opened, 1);
  EXPECT_EQ(r.pictures, 27);
  EXPECT_EQ(r.shown, 27);
  EXPECT_EQ(r.skipped, 0);
  EXPECT_EQ(g_skips, 0) << "a movie that ends by itself posts no 93";
  EXPECT_EQ(plat::GsCountersGet().presented - presented, 2u * 27) << "each picture is shown for two fields";
  // Event 92 every turn, with the pictures decoded so far.
  ASSERT_FALSE(g_counts.empty());
  for (size_t i = 1; i < g_counts.size(); ++i) EXPECT_GE(g_counts[i], g_counts[i - 1]);
  EXPECT_GT(g_counts.back(), 10) << "the loop runs until the whole file is demultiplexed";
  EXPECT_LE(g_counts.back(), 27);
  // The colours come in order: red, then green while the loop runs, and the last picture
  // (blue) stays on the display.
  g_centres.push_back(Centre());
  const int want[3][3] = {{0xC0, 0x20, 0x20}, {0x20, 0xC0, 0x20}, {0x20, 0x20, 0xC0}};
  int phase = 0;
  for (const Colour& c : g_centres) {
    for (int k = phase; k < 3; ++k) {
      if (std::abs(c.r - want[k][0]) < 24 && std::abs(c.g - want[k][1]) < 24 && std::abs(c.b - want[k][2]) < 24) {
        phase = k + 1;
        break;
      }
    }
  }
  EXPECT_EQ(phase, 3) << "red, green and blue pictures on the display in order";
  // The sound reached the driver whole and in order, in multiples of 1,024 bytes.
  EXPECT_GT(r.pcmBytes, 48000 * 4 * 3 / 4);
  EXPECT_EQ(r.pcmBytes % 1024, 0);
  EXPECT_EQ(r.pcmHash, Fnv(pcm.data(), size_t(r.pcmBytes)));
  EXPECT_EQ(r.pcmLate, 0) << "never written closer than 1,024 bytes to the play position";
  // The short picture plays at 85 % of the movie volume.
  EXPECT_EQ(r.volume, SoundMan::GetVolume(SUBMIX_MOVIES, 1024) * 85 / 100);
  EXPECT_EQ(plat::KernelThreadsAlive(), 0);
}

// Unwatched, the movie makes no pixels and draws nothing, yet turns its fields, presents and
// posts its picture counts exactly as a watched one: the game after it starts on the same blank.
TEST_F(MoviePlayerTest, AnUnwatchedMovieKeepsItsPaceAndDrawsNothing) {
  Disc({{"FRONTEND/MOVIES/INTRO.PSS", Movie(FixtureVideo(), Tone(1.2))}});
  struct Run {
    std::vector<int> counts;
    uint64_t blanks, presented, transfers;
    int shown, decoded;
  };
  auto play = [&](bool watched) {
    Watch(watched);
    g_counts.clear();
    // Both start at the start of an even blank: the display waits for the even field.
    plat::WaitForVBlank();
    if (plat::VBlanks() % 2) plat::WaitForVBlank();
    const uint64_t blanks = plat::VBlanks();
    const uint32_t presented = plat::GsCountersGet().presented;
    const uint32_t transfers = plat::DmaStarts(plat::kDmaGif);
    Play("Frontend/Movies/INTRO.pss", 0, 1);
    return Run{g_counts, plat::VBlanks() - blanks, plat::GsCountersGet().presented - presented,
               plat::DmaStarts(plat::kDmaGif) - transfers, MovieLastReport().shown, MovieLastReport().decoded};
  };
  const Run seen = play(true), unseen = play(false);
  EXPECT_EQ(seen.shown, 27);
  EXPECT_EQ(unseen.shown, seen.shown);
  EXPECT_EQ(unseen.counts, seen.counts) << "the picture counts reach the game on the same turns";
  EXPECT_EQ(unseen.blanks, seen.blanks);
  EXPECT_EQ(unseen.presented, seen.presented);
  EXPECT_EQ(seen.transfers - unseen.transfers, 2u * 27) << "two fields drawn per picture, only when watched";
  EXPECT_GE(seen.decoded, seen.shown);
  EXPECT_EQ(unseen.decoded, 0) << "no pixels are made for a movie nobody sees";
}

// The same pictures with zero bytes stuffed before each (as an encoder may pad a stream):
// their bytes fill more of the input's slots, and in other places, so the decoder runs
// dry at other points of other pictures. While the file is read, a movie's pace is its
// display's all the same: every picture count reaches the game (the crowd, which follows
// the movie) on the same blank, whatever its pictures hold.
TEST_F(MoviePlayerTest, HowManyBytesAPictureTakesLeavesItsTimeAlone) {
  const std::vector<uint8_t> plain = FixtureVideo();
  std::vector<uint8_t> stuffed;
  int picture = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i + 3 < plain.size() && plain[i] == 0 && plain[i + 1] == 0 && plain[i + 2] == 1 && plain[i + 3] == 0)
      stuffed.insert(stuffed.end(), size_t(picture++ % 5) * 1700, 0);
    stuffed.push_back(plain[i]);
  }
  ASSERT_EQ(picture, 27);
  Disc({{"FRONTEND/MOVIES/PLAIN.PSS", Movie(plain, Tone(1.2))}, {"FRONTEND/MOVIES/STUFFED.PSS", Movie(stuffed, Tone(1.2))}});
  struct Run {
    std::vector<std::pair<int, uint64_t>> firstSeen;  // picture count, blank it was first posted on
    int shown;
  };
  auto play = [&](const char* path) {
    g_counts.clear();
    g_turnBlanks.clear();
    // Both start at the start of an even blank: the display waits for the even field.
    plat::WaitForVBlank();
    if (plat::VBlanks() % 2) plat::WaitForVBlank();
    const uint64_t start = plat::VBlanks();
    Play(path, 0, 1);
    Run run{{}, MovieLastReport().shown};
    for (size_t i = 0; i < g_counts.size(); ++i)
      if (i == 0 || g_counts[i] != g_counts[i - 1]) run.firstSeen.push_back({g_counts[i], g_turnBlanks[i] - start});
    return run;
  };
  const Run a = play("Frontend/Movies/PLAIN.pss"), b = play("Frontend/Movies/STUFFED.pss");
  EXPECT_EQ(a.shown, 27);
  EXPECT_EQ(b.shown, 27);
  // The stuffed file takes longer to demultiplex, so its loop may post a few more counts.
  ASSERT_GE(a.firstSeen.size(), 10u);
  ASSERT_GE(b.firstSeen.size(), a.firstSeen.size());
  for (size_t i = 0; i < a.firstSeen.size(); ++i) {
    EXPECT_EQ(b.firstSeen[i].first, a.firstSeen[i].first) << "turn " << i;
    EXPECT_EQ(b.firstSeen[i].second, a.firstSeen[i].second) << "picture count " << a.firstSeen[i].first;
  }
}

TEST_F(MoviePlayerTest, SkipOnlyAfterTenPictures) {
  Disc({{"FRONTEND/MOVIES/INTRO.PSS", Movie(FixtureVideo(), Tone(1.2))}});
  struct Case {
    const char* script;
    int skippable, skipped;
  } cases[] = {
      {"0 plug 0 digital\n1 buttons 0 start\n3 buttons 0 none\n", 1, 0},  // in the first pictures: ignored
      {"0 plug 0 digital\n30 buttons 0 cross\n", 1, 1},
      {"0 plug 0 digital\n30 buttons 0 cross\n", 0, 0},  // not skippable
  };
  for (const Case& c : cases) {
    g_skips = 0;
    plat::PadHostReset();
    plat::PadHostLoadScript(c.script, "movie pads");
    ASSERT_EQ(Pad::OpenAll(), 1);
    Play("Frontend/Movies/INTRO.pss", c.skippable, 1);
    const MovieReport& r = MovieLastReport();
    EXPECT_EQ(r.skipped, c.skipped) << c.script;
    EXPECT_EQ(g_skips, c.skipped) << c.script;
    if (c.skipped) {
      EXPECT_GT(r.pictures, 10);
      EXPECT_LT(r.pictures, 27);
    } else {
      EXPECT_EQ(r.pictures, 27);
    }
    Pad::CloseAll();
  }
}

TEST_F(MoviePlayerTest, MissingShortAndSilentMovies) {
  const std::vector<uint8_t> video = FixtureVideo();
  Disc({{"FRONTEND/MOVIES/ONE.PSS", Movie(FirstPictures(video, 1), Tone(0.2))},
        {"FRONTEND/MOVIES/WS.PSS", Movie(video, Tone(1.2))}});
  // A missing movie returns at once and leaves the display alone.
  const plat::GsOutput before = plat::GsOutputGet();
  const uint64_t blanks = plat::VBlanks();
  testing::internal::CaptureStderr();
  Play("Frontend/Movies/ALCS.pss");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("has no whole Frontend/Movies/ALCS.pss: that movie is not shown\n"), std::string::npos) << err;
  EXPECT_EQ(MovieLastReport().opened, 0);
  EXPECT_EQ(plat::GsOutputGet().resets, before.resets);
  EXPECT_EQ(plat::VBlanks(), blanks);
  // With one picture decoded the display never starts.
  Play("Frontend/Movies/ONE.pss");
  EXPECT_EQ(MovieLastReport().opened, 1);
  EXPECT_EQ(MovieLastReport().pictures, 1);
  EXPECT_EQ(MovieLastReport().displayStarted, 0);
  EXPECT_EQ(MovieLastReport().shown, 0);
  // A PCM stream the driver cannot open: the movie plays, silent.
  RefusingPcm refusing;
  snd_SetTransport(&refusing);
  Play("Frontend/Movies/WS.pss", 0, 1);
  snd_SetTransport(nullptr);
  EXPECT_EQ(MovieLastReport().volume, -1);
  EXPECT_EQ(MovieLastReport().pcmBytes, 0);
  EXPECT_EQ(MovieLastReport().shown, 27);
}

// The disc image ends inside the movie: the reads past its end fail, the input ends after
// a few of them, and what was read still plays.
TEST_F(MoviePlayerTest, ReadsThatKeepFailingEndTheInput) {
  std::vector<uint8_t> video = FixtureVideo();
  const std::vector<uint8_t> pss = Movie(video, Tone(1.2));
  Disc({{"FRONTEND/MOVIES/WS.PSS", pss}}, (pss.size() / 2048) / 2);
  testing::internal::CaptureStderr();
  Play("Frontend/Movies/WS.pss", 0, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("has no whole Frontend/Movies/WS.pss: that movie stops where the disc's data ends\n"),
            std::string::npos)
      << err;
  const MovieReport& r = MovieLastReport();
  EXPECT_EQ(r.opened, 1);
  EXPECT_GE(r.shortReads, 3);
  EXPECT_GT(r.pictures, 0);
  EXPECT_GT(r.pcmBytes, 0);
  EXPECT_LT(r.pcmBytes, int(1.2 * 48000 * 4) / 2) << "the sound of the missing half is not there";
}

}  // namespace
