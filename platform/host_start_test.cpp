// A program's start takes its seed: the one KORVO_SEED gives, or, without it, one of the
// host's clock, so that two boots of a person's console differ and the seed they print
// plays the boot again. Read from the front end's runs: its backdrop park is its first draw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;

struct Boot {
  int status = -1;
  std::string clockSeed;  // the seed the boot took from the clock ("" when it took none)
  std::string park;       // the backdrop park's folder, "d/TOR" or "n/MIL"
  std::string out;
};

// KZQP_431 started cold to its second frame, with KORVO_SEED set to `seed` (unset when
// empty).
Boot FrontEndBoot(const std::string& disc, const fs::path& state, const std::string& seed) {
  fs::remove_all(state);
  fs::create_directories(state);
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_REALTIME=0 KORVO_FRAMES=2 " +
                          (seed.empty() ? std::string("env -u KORVO_SEED ") : "KORVO_SEED=" + seed + " ");
  Boot b;
  b.out = testdisc::Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && " + env + "./KZQP_431 2>&1", &b.status);
  std::smatch m;
  if (std::regex_search(b.out, m, std::regex("Seed ([0-9]+) from the clock \\(KORVO_SEED=([0-9]+) plays this boot again\\)")) &&
      m[1] == m[2])
    b.clockSeed = m[1];
  if (std::regex_search(b.out, m, std::regex("data/stadiums/([dn]/[A-Z0-9]+)/SKY\\.dff"))) b.park = m[1];
  return b;
}

TEST(HostStart, AnUnseededBootTakesItsSeedFromTheClockAndTheSeedPlaysItAgain) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("host_start_seed_" + std::to_string(::getpid()));
  const Boot first = FrontEndBoot(disc, dir / "first", ""), second = FrontEndBoot(disc, dir / "second", "");
  for (const Boot* b : {&first, &second}) {
    ASSERT_EQ(b->status, 0) << b->out;
    ASSERT_FALSE(b->clockSeed.empty()) << "no seed from the clock\n" << b->out;
    ASSERT_FALSE(b->park.empty()) << "no backdrop park\n" << b->out;
  }
  EXPECT_NE(first.clockSeed, second.clockSeed) << "two boots took the same seed";
  // The first boot's seed set: the same park, and no seed of the clock's.
  const Boot again = FrontEndBoot(disc, dir / "again", first.clockSeed);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(again.clockSeed, "") << again.out;
  EXPECT_EQ(again.out.find("from the clock"), std::string::npos) << again.out;
  EXPECT_EQ(again.park, first.park) << "KORVO_SEED=" << first.clockSeed;
  fs::remove_all(dir);
}

}  // namespace
