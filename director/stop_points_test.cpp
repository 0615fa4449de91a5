// A run stopped early loses nothing: however MAINPLAY (or the tool parking a block) stops
// before it hands over, killed, at a frame limit, as a game that cannot go on, or inside the
// writing of the hand-over itself, lgread afterwards reads the block parked before, whole.
// And the programs' start-up failures say what and where, with a non-zero status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string out;  // standard output and error together
};

const std::string& Bin() {
  static const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  return bin;
}

const std::string& Disc() {
  static const std::string disc = [] {
    std::string error;
    const std::string iso = testdisc::Shared(Bin(), "sample", &error);
    EXPECT_FALSE(iso.empty()) << error;
    return iso;
  }();
  return disc;
}

fs::path Work() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("korvo_stop_points_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

class WorkCleanup : public ::testing::Environment {
 public:
  void TearDown() override { fs::remove_all(Work()); }
};
const bool g_cleanup = (::testing::AddGlobalTestEnvironment(new WorkCleanup), true);

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Starts `cmd` in a shell of its own (its output into `log`), with a file-size limit of
// `fileLimit` bytes when given; the process id, which the command's program takes over.
pid_t Start(const std::string& cmd, const fs::path& log, rlim_t fileLimit = 0) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (fileLimit != 0) {
      const rlimit limit{fileLimit, fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string full = "exec " + cmd + " >'" + log.string() + "' 2>&1";
    ::execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

Outcome Shell(const std::string& cmd, const fs::path& log, rlim_t fileLimit = 0) {
  Outcome r;
  r.status = Wait(Start(cmd, log, fileLimit));
  r.out = ReadAll(log);
  return r;
}

std::string Env(const fs::path& state) {
  return "env KORVO_DISC='" + Disc() + "' KORVO_STATE='" + state.string() + "' KORVO_REALTIME=0 KORVO_SEED=5 ";
}

// lgread --check on the state folder: the block handed over last, whole, and its books.
Outcome Check(const fs::path& state) {
  return Shell(Env(state) + "'" + Bin() + "/lgread' --check", state.parent_path() / (state.filename().string() + ".check"));
}

// The block mkleague parks: its game not yet played.
constexpr const char* kNotPlayed = "books: the parked game has not been played yet\n";

// For each way of stopping MAINPLAY before it hands over, the block parked before it stays
// whole and is read back as it was.
TEST(StopPoints, AStopBeforeTheHandOverLeavesTheBlockParkedBefore) {
  ASSERT_FALSE(Disc().empty());
  const std::string pads = (Work() / "unplug.pads").string();
  // Controller 1 plays the home side and is pulled out for good a few seconds in.
  std::ofstream(pads) << "0 plug 0 digital\n600 unplug 0\n";
  struct Case {
    const char* name;
    const char* park;   // mkleague --park arguments
    std::string env;    // MAINPLAY's further settings
    int signal;         // sent once the game is under way (0: none)
    int status;
    const char* said;   // in MAINPLAY's output
  } cases[] = {
      {"frame 1", "--innings 1", "KORVO_FRAMES=1", 0, 0, "Frame limit reached: 1 frames"},
      {"frame 300", "--innings 1", "KORVO_FRAMES=300", 0, 0, "Frame limit reached: 300 frames"},
      {"kill -9 during the game", "--innings 1", "KORVO_FRAMES=0", SIGKILL, 128 + SIGKILL, ""},
      {"SIGTERM during the game", "--innings 1", "KORVO_FRAMES=0", SIGTERM, 128 + SIGTERM, ""},
      // Paused for the pulled controller, the game cannot go on: it ends within 300 s of game
      // time (the frame limit, 30 frames a second, allows 330 s after the pull), naming it.
      {"a controller pulled for good", "--innings 1 --pad home", "KORVO_FRAMES=10200 KORVO_PADS='" + pads + "'", 0, 1,
       "Controller 1 (pad 0), which plays the home side, is unplugged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path state = Work() / (std::string("state_") + std::to_string(&c - cases));
    fs::create_directories(state);
    ASSERT_EQ(Shell(Env(state) + "'" + Bin() + "/mkleague' --park " + c.park, state / "mkleague.log").status, 0);
    const fs::path log = state / "mainplay.log";
    const pid_t pid = Start(Env(state) + c.env + " '" + Bin() + "/MAINPLAY'", log);
    if (c.signal != 0) {
      // Under way: its memory report printed and the game's frames running.
      for (int i = 0; i < 1200 && ReadAll(log).find("Heap Reserved") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::kill(pid, c.signal);
    }
    const int status = Wait(pid);
    const std::string out = ReadAll(log);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    const Outcome check = Check(state);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find(kNotPlayed), std::string::npos) << check.out;
  }
}

// mkleague parking a second block is stopped inside its park, after it began the hand-over
// file and before that file is in place: the first block stays whole, and the next park
// writes over what the stopped one left.
TEST(StopPoints, AKillInsideTheParkLeavesTheBlockParkedBefore) {
  ASSERT_FALSE(Disc().empty());
  const fs::path state = Work() / "park";
  fs::create_directories(state);
  ASSERT_EQ(Shell(Env(state) + "'" + Bin() + "/mkleague' --park --innings 1", state / "first.log").status, 0);
  const Outcome before = Shell(Env(state) + "'" + Bin() + "/lgread' --totals", Work() / "before.log");
  ASSERT_EQ(before.status, 0) << before.out;
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, state.c_str(), IN_CREATE), 0);
    const pid_t pid = Start(Env(state) + "'" + Bin() + "/mkleague' --park --innings 3 --night", state / "second.log");
    // Stopped the moment the temporary hand-over file appears.
    alignas(inotify_event) char buf[4096];
    for (bool seen = false; !seen;) {
      const ssize_t n = ::read(watch, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->len > 0 && std::string(e->name) == "handover.bin.new") seen = true;
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
      if (seen) ::kill(pid, SIGSTOP);
    }
    ::close(watch);
    caught = fs::exists(state / "handover.bin.new");
    // Read while it is stopped in the middle, then again once it is killed there.
    const Outcome stopped = Shell(Env(state) + "'" + Bin() + "/lgread' --totals", Work() / "stopped.log");
    ::kill(pid, SIGKILL);
    EXPECT_EQ(Wait(pid), 128 + SIGKILL);
    const Outcome killed = Shell(Env(state) + "'" + Bin() + "/lgread' --totals", Work() / "killed.log");
    if (!caught) continue;  // it had finished: try again
    EXPECT_EQ(stopped.status, 0) << stopped.out;
    EXPECT_EQ(stopped.out, before.out);
    EXPECT_EQ(killed.status, 0) << killed.out;
    EXPECT_EQ(killed.out, before.out);
    EXPECT_TRUE(fs::exists(state / "handover.bin.new"));
  }
  EXPECT_TRUE(caught) << "mkleague was never stopped inside its park";
  ASSERT_EQ(Shell(Env(state) + "'" + Bin() + "/mkleague' --park --innings 2", state / "third.log").status, 0);
  EXPECT_FALSE(fs::exists(state / "handover.bin.new"));
  EXPECT_NE(Check(state).out.find(kNotPlayed), std::string::npos);
}

// The three programs start through the same host start: a missing or unusable disc, a bad
// setting and a state folder another program holds stop each of them with a message and
// status 1; a file-size limit too small for the state folder's video memory is named.
TEST(StopPoints, EachProgramSaysWhyItCannotStart) {
  ASSERT_FALSE(Disc().empty());
  const fs::path state = Work() / "start";
  fs::create_directories(state / "a_folder");
  ASSERT_EQ(Shell(Env(state) + "'" + Bin() + "/mkleague' --park", Work() / "start.log").status, 0);
  const std::string base = "env KORVO_STATE='" + state.string() + "' ";
  const std::string disc = "KORVO_DISC='" + Disc() + "' ";
  struct Case {
    const char* name;
    std::string env;
    std::string said;
  } cases[] = {
      {"no such disc", "KORVO_DISC=/nonexistent", "disc image /nonexistent: no such file"},
      {"a folder as disc", "KORVO_DISC='" + (state / "a_folder").string() + "'", "a_folder: not a file"},
      {"a bad setting", disc + "KORVO_FRAMES=abc", "KORVO_FRAMES=abc: not a decimal number"},
  };
  for (const char* program : {"MAINPLAY", "KZQP_431", "LONGHIT"}) {
    for (const Case& c : cases) {
      const Outcome r = Shell(base + c.env + " '" + Bin() + "/" + program + "'", Work() / "case.log");
      EXPECT_EQ(r.status, 1) << program << ", " << c.name << ":\n" << r.out;
      EXPECT_NE(r.out.find(c.said), std::string::npos) << program << ", " << c.name << ":\n" << r.out;
    }
  }
  // No disc.iso beside the programs: a copy of one program in a folder of its own.
  const fs::path alone = Work() / "alone";
  fs::create_directories(alone);
  fs::copy_file(fs::path(Bin()) / "LONGHIT", alone / "LONGHIT");
  const Outcome r = Shell(base + "'" + (alone / "LONGHIT").string() + "'", Work() / "alone.log");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("disc image " + (alone / "disc.iso").string() + ": no such file"), std::string::npos) << r.out;

  // The folder held: MAINPLAY stopped (SIGSTOP) keeps its lock.
  const pid_t holder = Start(base + disc + "KORVO_FRAMES=0 '" + Bin() + "/MAINPLAY'", Work() / "holder.log");
  for (int i = 0; i < 600 && ReadAll(state / "lock").find("MAINPLAY") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(holder, SIGSTOP);
  for (const char* program : {"MAINPLAY", "KZQP_431", "LONGHIT"}) {
    const Outcome held = Shell(base + disc + "'" + Bin() + "/" + program + "'", Work() / "held.log");
    EXPECT_EQ(held.status, 1) << program << ":\n" << held.out;
    EXPECT_NE(held.out.find("is in use by MAINPLAY (process " + std::to_string(holder) + ")"), std::string::npos)
        << program << ":\n" << held.out;
  }
  ::kill(holder, SIGKILL);
  ::kill(holder, SIGCONT);
  Wait(holder);

  // A file-size limit below the 4 MB of video memory, on a new state folder.
  const fs::path small = Work() / "small";
  const Outcome limited =
      Shell("env KORVO_STATE='" + small.string() + "' " + disc + "'" + Bin() + "/MAINPLAY'", Work() / "limited.log", 1 << 20);
  EXPECT_EQ(limited.status, 1) << limited.out;
  EXPECT_NE(limited.out.find("cannot write " + (small / "vram.bin").string() + ": file too large"), std::string::npos)
      << limited.out;
  EXPECT_FALSE(fs::exists(small / "vram.bin")) << "an empty video-memory file was left";
}

}  // namespace
