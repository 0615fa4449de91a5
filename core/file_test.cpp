#include "core/file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cd_semaphore.h"
#include "core/my_file.h"
#include "core/test_disc.h"
#include "platform/disc.h"
#include "platform/heap.h"
#include "platform/sound/sound_driver.h"
#include "platform/sound_memory.h"
#include "src/Audio/717snd/snd.h"
#include "tools/wad_writer.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : v) {
    x = x * 1664525u + 1013904223u;
    b = uint8_t(x >> 24);
  }
  return v;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

const std::vector<uint8_t> kBig = Pattern(30000, 1);
const std::vector<uint8_t> kSmall = Pattern(100, 2);
const std::vector<uint8_t> kOther = Pattern(12000, 3);
const std::string kGets = "ab\r\ncd\nlast";

// A disc with the archive and the same files loose on the disc, for both kinds of open.
class FileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = testdisc::TempDir("file_test");
    setenv("KORVO_STATE", dir_.c_str(), 1);
    std::vector<wad::Entry> entries = {
        {"data/big.bin", kBig},   {"data/small.bin", kSmall}, {"data/other.bin", kOther},
        {"data/gets.txt", Bytes(kGets)}, {"data/empty.bin", {}},
    };
    std::vector<uint8_t> wadImage;
    std::string error;
    ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
    std::vector<testdisc::DiscEntry> files = {
        {"ZOR2002.WAD", wadImage},   {"DATA/BIG.BIN", kBig},          {"DATA/SMALL.BIN", kSmall},
        {"DATA/OTHER.BIN", kOther},  {"DATA/GETS.TXT", Bytes(kGets)},
    };
    image_ = dir_ + "/disc.iso";
    ASSERT_TRUE(testdisc::WriteDisc(image_, files, &error)) << error;
  }

  void SetUp() override {
    plat::DiscUseImage(image_.c_str());
    File::RemoveEngineHooks(nullptr, 0, 0);
    ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1);
    File::Unmount();
    File::SetDiscReadViaSound(0);
  }
  void TearDown() override {
    File::Unmount();
    File::RemoveEngineHooks(nullptr, 0, 0);
  }

  static void Mount() { ASSERT_EQ(File::MountArchive(File::ArchivePath()), 1); }

  static std::vector<uint8_t> ReadInChunks(File* f, int chunk) {
    std::vector<uint8_t> all, part(size_t(chunk) + 1);
    for (;;) {
      int got = File::Read(part.data(), 1, chunk, f);
      if (got == 0) break;
      all.insert(all.end(), part.begin(), part.begin() + got);
    }
    return all;
  }

  static std::string dir_;
  static std::string image_;
};
std::string FileTest::dir_;
std::string FileTest::image_;

TEST(FileNames, NormalFormAndHash) {
  struct Case {
    const char* in;
    const char* normal;
  } cases[] = {
      {"abc", "ABC"},
      {"data/models/x.bin", "DATA\\MODELS\\X.BIN"},
      {"\\DATA\\MODELS\\X.BIN;1", "DATA\\MODELS\\X.BIN"},
      {"./data//models/x.bin", "DATA\\MODELS\\X.BIN"},
      {"/ZOR2002.WAD", "ZOR2002.WAD"},
      {"a\\\\\\b", "A\\B"},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    File::NormalName(buf);
    EXPECT_STREQ(buf, c.normal) << c.in;
  }
  EXPECT_EQ(File::HashName("ABC"), 1124178u);
  EXPECT_EQ(File::HashName(""), 0u);
  // Bytes above 127 count as negative.
  EXPECT_EQ(File::HashName("\xff"), uint32_t(-1));
}

TEST(FileNames, ParseMode) {
  struct Case {
    const char* mode;
    int flags;
  } cases[] = {
      {"r", 1}, {"rb", 1}, {"rt", 1}, {"w", 2 + 0x600}, {"a", 2 + 0x200}, {"r+", 3},
      {"rw", 1 + 0x600}, {"wn", 2 + 0x600 + 0x8000}, {"b", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(File::ParseMode(c.mode), c.flags) << c.mode;
}

TEST(FileNames, InitMakesTheArchivePath) {
  File::Init("/zor2002.wad", nullptr);
  EXPECT_STREQ(File::ArchivePath(), "cdrom0:\\\\ZOR2002.WAD;1");
  EXPECT_STREQ(File::DevicePrefix(), "cdrom0:");
  File::Init("host0:x/y.wad", "host0:");
  EXPECT_STREQ(File::ArchivePath(), "host0:x\\y.wad");
  EXPECT_STREQ(File::DevicePrefix(), "host0:");
  File::RemoveEngineHooks(nullptr, 0, 0);
}

TEST_F(FileTest, MountsArchivesAroundTheDirectorySectorEdge) {
  for (int n : {127, 128}) {
    std::vector<wad::Entry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({"f" + std::to_string(i), Pattern(size_t(i % 3) * 1000 + 1, i)});
    std::vector<uint8_t> wadImage;
    std::string error;
    ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
    // Entry 0 begins right after the directory.
    uint32_t d = n == 127 ? 1 : 2;
    ASSERT_EQ(wadImage[d * 2048], entries[0].data[0]);
    std::string image = dir_ + "/dir" + std::to_string(n) + ".iso";
    ASSERT_TRUE(testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) << error;
    plat::DiscUseImage(image.c_str());
    ASSERT_EQ(File::MountArchive(File::ArchivePath()), 1) << n;
    EXPECT_EQ(File::EntryCount(), n);
    for (int i : {0, 1, n - 1}) {
      File* f = File::Open(("F" + std::to_string(i)).c_str(), "rb");
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(ReadInChunks(f, 4096), entries[size_t(i)].data) << n << " entry " << i;
      File::Close(f);
    }
  }
}

TEST_F(FileTest, MountRefusesBrokenDirectories) {
  std::vector<uint8_t> good;
  std::string error;
  ASSERT_TRUE(wad::Build({{"a", Pattern(5000, 9)}, {"b", Pattern(10, 8)}}, &good, &error));
  auto put = [](std::vector<uint8_t> v, size_t at, uint32_t x) {
    std::memcpy(&v[at], &x, 4);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> wad;
    const char* message;  // what the mount tells standard error
  } cases[] = {
      {"count larger than the archive", put(good, 0, 0x10000000),
       "ZOR2002.WAD: its directory of 268435456 entries runs past the end of the archive (10240 bytes)\n"},
      {"entry sectors past the end", put(good, 16, 1000), "ZOR2002.WAD: entry 0 runs past the end of the archive\n"},
      {"second entry past the end", put(good, 32, 2), "ZOR2002.WAD: entry 1 runs past the end of the archive\n"},
      {"entry size past its sectors", put(good, 8, 3 * 2048 + 1), "ZOR2002.WAD: entry 0 is larger than its sectors\n"},
      {"all zeros", std::vector<uint8_t>(good.size(), 0), "ZOR2002.WAD: its directory holds no entries\n"},
  };
  for (const Case& c : cases) {
    std::string image = dir_ + "/broken.iso";
    ASSERT_TRUE(testdisc::WriteDisc(image, {{"ZOR2002.WAD", c.wad}}, &error)) << error;
    plat::DiscUseImage(image.c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(File::MountArchive(File::ArchivePath()), 0) << c.what;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message) << c.what;
    EXPECT_EQ(File::Mounted(), 0) << c.what;
  }
  plat::DiscUseImage(image_.c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(File::MountArchive("cdrom0:\\NOPE.WAD;1"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NOPE.WAD: not on the disc\n");
}

// A copy of the disc broken off inside its archive still holds the whole directory: the files
// before the break read whole, those past it are refused when they are opened, and the mount
// says how many there are, once for all of them.
TEST_F(FileTest, ADiscBrokenOffInsideItsArchiveSaysOnceHowManyFilesLiePastTheBreak) {
  plat::DiscFile wad;
  ASSERT_TRUE(plat::DiscSearch("\\ZOR2002.WAD;1", &wad));
  // Directory, big.bin (15 sectors), small.bin (1), then three sectors into other.bin (6):
  // other.bin and gets.txt lie past the break; empty.bin takes no sector at all.
  const std::string image = dir_ + "/broken_off.iso";
  std::filesystem::copy_file(image_, image, std::filesystem::copy_options::overwrite_existing);
  const uint64_t cut = (uint64_t(wad.sector) + 1 + 15 + 1 + 3) * 2048;
  std::filesystem::resize_file(image, cut);
  plat::DiscUseImage(image.c_str());
  testing::internal::CaptureStdout();
  ASSERT_EQ(File::MountArchive(File::ArchivePath()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ZOR2002.WAD: the disc image " + image + " ends at " + std::to_string(cut) +
                " bytes, inside it: 2 of its 5 files lie past that end and cannot be read\n");
  for (const char* whole : {"data/big.bin", "data/small.bin", "data/empty.bin"}) {
    File* f = File::Open(whole, "rb");
    ASSERT_NE(f, nullptr) << whole;
    File::Close(f);
  }
  File* big = File::Open("data/big.bin", "rb");
  EXPECT_EQ(ReadInChunks(big, 4096), kBig);
  File::Close(big);
  for (const char* past : {"data/other.bin", "DATA\\GETS.TXT"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(File::Open(past, "rb"), nullptr) << past;
    EXPECT_EQ(File::Open(past, "rb"), nullptr) << past;
    // The mount's line stands for every file past the break: none is named again, neither
    // here nor by whoever asked for it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(File::Named(past)) << past;
    EXPECT_EQ(File::Exists(past), 1) << past;
  }
  EXPECT_EQ(File::OpenCount(), 0);
  // The whole image has nothing past its end.
  plat::DiscUseImage(image_.c_str());
  testing::internal::CaptureStdout();
  Mount();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FileTest, ReadsOfEverySizeDeliverExactlyTheFile) {
  const int sizes[] = {1, 2, 3, 7, 100, 1000, 2047, 2048, 2049, 4095, 4096, 6144,
                       10239, 10240, 10241, 12288, 20480, 25000, 29999, 30000, 40000};
  for (int mounted : {1, 0}) {
    if (mounted) Mount();
    else File::Unmount();
    for (int size : sizes) {
      // Start at 0 and at an odd offset inside the first sector.
      for (int start : {0, 777}) {
        File* f = File::Open("data/big.bin", "rb");
        ASSERT_NE(f, nullptr);
        if (start) {
          std::vector<uint8_t> skip(static_cast<size_t>(start), 0);
          ASSERT_EQ(File::Read(skip.data(), 1, start, f), start);
        }
        std::vector<uint8_t> expected(kBig.begin() + start, kBig.end());
        EXPECT_EQ(ReadInChunks(f, size), expected) << "mounted " << mounted << " size " << size << " start " << start;
        EXPECT_EQ(File::Tell(f), 30000);
        EXPECT_EQ(File::Eof(f), 1);
        File::Close(f);
      }
    }
  }
  EXPECT_EQ(File::OpenCount(), 0);
}

TEST_F(FileTest, ReadCountsWholeItems) {
  Mount();
  File* f = File::Open("data/small.bin", "rb");
  ASSERT_NE(f, nullptr);
  uint8_t buf[128];
  EXPECT_EQ(File::Read(buf, 0, 10, f), 0);   // item size 0 reads nothing
  EXPECT_EQ(File::Tell(f), 0);
  EXPECT_EQ(File::Read(buf, 30, 4, f), 3);   // 100 bytes: 3 whole items of 30
  EXPECT_EQ(File::Tell(f), 100);
  EXPECT_EQ(0, std::memcmp(buf, kSmall.data(), 100));
  EXPECT_EQ(File::Read(buf, 1, 1, f), 0);
  File::Close(f);
  File* e = File::Open("data/empty.bin", "rb");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(File::Eof(e), 1);
  EXPECT_EQ(File::Read(buf, 1, 1, e), 0);
  File::Close(e);
}

TEST_F(FileTest, OpenFailures) {
  Mount();
  EXPECT_EQ(File::Open("data/missing.bin", "rb"), nullptr);
  EXPECT_EQ(File::Open(nullptr, "rb"), nullptr);
  EXPECT_EQ(File::Open("data/big.bin", "xyz"), nullptr);
  EXPECT_EQ(File::Exists("DATA\\BIG.BIN;1"), 1);
  EXPECT_EQ(File::Exists("data/missing.bin"), 0);
  File::Unmount();
  EXPECT_EQ(File::Exists("data/big.bin"), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(File::Open("data/missing.bin", "rb"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File::Open-cannot open data/missing.bin\n");
  EXPECT_EQ(File::OpenCount(), 0);
}

TEST_F(FileTest, SeekTellEof) {
  for (int mounted : {1, 0}) {
    if (mounted) Mount();
    else File::Unmount();
    File* f = File::Open("data/big.bin", "rb");
    ASSERT_NE(f, nullptr);
    uint8_t buf[1024];
    ASSERT_EQ(File::Read(buf, 1, 1024, f), 1024);
    // Inside the window, from the buffer.
    EXPECT_EQ(File::Seek(f, 100, 0), 0);
    EXPECT_EQ(File::Tell(f), 100);
    ASSERT_EQ(File::Read(buf, 1, 10, f), 10);
    EXPECT_EQ(0, std::memcmp(buf, &kBig[100], 10));
    // Exactly the window start: refilled, same bytes.
    EXPECT_EQ(File::Seek(f, 0, 0), 0);
    ASSERT_EQ(File::Read(buf, 1, 10, f), 10);
    EXPECT_EQ(0, std::memcmp(buf, &kBig[0], 10));
    // Far away, then relative moves both ways.
    EXPECT_EQ(File::Seek(f, 21000, 0), 0);
    ASSERT_EQ(File::Read(buf, 1, 10, f), 10);
    EXPECT_EQ(0, std::memcmp(buf, &kBig[21000], 10));
    EXPECT_EQ(File::Seek(f, -15000, 1), 0);
    EXPECT_EQ(File::Tell(f), 6010);
    ASSERT_EQ(File::Read(buf, 1, 10, f), 10);
    EXPECT_EQ(0, std::memcmp(buf, &kBig[6010], 10));
    // End, then start: the first bytes again, not stale buffer contents.
    EXPECT_EQ(File::Seek(f, 0, 2), 0);
    EXPECT_EQ(File::Tell(f), 30000);
    EXPECT_EQ(File::Eof(f), 1);
    EXPECT_EQ(File::Read(buf, 1, 10, f), 0);
    EXPECT_EQ(File::Seek(f, 3, 0), 0);
    EXPECT_EQ(File::Eof(f), 0);
    ASSERT_EQ(File::Read(buf, 1, 10, f), 10);
    EXPECT_EQ(0, std::memcmp(buf, &kBig[3], 10));
    // Positions outside 0..size and unknown whence are refused; nothing moves.
    EXPECT_EQ(File::Seek(f, -1, 0), -1);
    EXPECT_EQ(File::Seek(f, 30001, 0), -1);
    EXPECT_EQ(File::Seek(f, -100, 1), -1);
    EXPECT_EQ(File::Tell(f), 13);
    EXPECT_EQ(File::Seek(f, 0, 7), -1);
    EXPECT_EQ(File::Tell(f), 13);
    ASSERT_EQ(File::Read(buf, 1, 10, f), 10);
    EXPECT_EQ(0, std::memcmp(buf, &kBig[13], 10));
    EXPECT_EQ(File::Seek(f, 30000, 0), 0);
    EXPECT_EQ(File::Eof(f), 1);
    File::Close(f);
  }
}

TEST_F(FileTest, ADiscFileSeeksFromItsOwnOrigin) {
  // The same record serves a file in the archive and then a loose file on the disc; a
  // seek on the second must measure from the second's first sector.
  Mount();
  File* a = File::Open("data/other.bin", "rb");
  ASSERT_NE(a, nullptr);
  File::Close(a);
  File::Unmount();
  File* b = File::Open("data/big.bin", "rb");
  ASSERT_EQ(b, a);  // the record came back from the free list
  uint8_t buf[16];
  EXPECT_EQ(File::Seek(b, 5000, 0), 0);
  ASSERT_EQ(File::Read(buf, 1, 16, b), 16);
  EXPECT_EQ(0, std::memcmp(buf, &kBig[5000], 16));
  File::Close(b);
}

TEST_F(FileTest, AFailedSectorReadDeliversNothingStale) {
  Mount();
  File* f = File::Open("data/big.bin", "rb");
  ASSERT_NE(f, nullptr);
  uint8_t buf[64];
  ASSERT_EQ(File::Read(buf, 1, 64, f), 64);
  ASSERT_EQ(File::Seek(f, 20000, 0), 0);  // buffer now holds 18,432..28,671
  // The drive loses its disc: no read succeeds.
  std::string gone = dir_ + "/no_such.iso";
  plat::DiscUseImage(gone.c_str());
  EXPECT_EQ(File::Seek(f, 2000, 0), 0);
  EXPECT_EQ(File::Read(buf, 1, 16, f), 0);
  EXPECT_EQ(File::Tell(f), 2000);
  std::vector<uint8_t> large(12000);
  EXPECT_EQ(File::Read(large.data(), 1, 12000, f), 0);
  // The disc is back: the same position reads the right bytes.
  plat::DiscUseImage(image_.c_str());
  ASSERT_EQ(File::Read(buf, 1, 16, f), 16);
  EXPECT_EQ(0, std::memcmp(buf, &kBig[2000], 16));
  File::Close(f);
  void* whole = File::LoadWhole("data/small.bin", nullptr, 0, 1);
  EXPECT_NE(whole, nullptr);
  File::FreeWhole(whole);
  plat::DiscUseImage(gone.c_str());
  EXPECT_EQ(File::LoadWhole("data/small.bin", nullptr, 0, 1), nullptr);
  plat::DiscUseImage(image_.c_str());
}

TEST_F(FileTest, Gets) {
  for (int mounted : {1, 0}) {
    if (mounted) Mount();
    else File::Unmount();
    File* f = File::Open("data/gets.txt", "rt");
    ASSERT_NE(f, nullptr);
    char line[64];
    ASSERT_NE(File::Gets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "ab\n");
    EXPECT_EQ(File::Tell(f), 4);
    ASSERT_NE(File::Gets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "cd\n");
    ASSERT_NE(File::Gets(line, 3, f), nullptr);  // at most size - 1 bytes
    EXPECT_STREQ(line, "la");
    ASSERT_NE(File::Gets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "st");
    EXPECT_EQ(File::Gets(line, sizeof line, f), nullptr);
    File::Close(f);
  }
}

TEST_F(FileTest, MemoryFiles) {
  const char text[12] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b'};
  EXPECT_EQ(File::OpenMemory(nullptr, 4), nullptr);
  File* f = File::OpenMemory(text, 12);
  ASSERT_NE(f, nullptr);
  char buf[16];
  ASSERT_EQ(File::Read(buf, 1, 5, f), 5);
  EXPECT_EQ(File::Seek(f, 10, 1), 0);
  EXPECT_EQ(File::Tell(f), 12);
  EXPECT_EQ(File::Eof(f), 1);
  EXPECT_EQ(File::Seek(f, 4, 2), 0);
  EXPECT_EQ(File::Tell(f), 8);
  EXPECT_EQ(File::Seek(f, 40, 2), 0);
  EXPECT_EQ(File::Tell(f), 0);
  EXPECT_EQ(File::Seek(f, -3, 0), -1);
  EXPECT_EQ(File::Seek(f, 50, 0), 0);
  EXPECT_EQ(File::Tell(f), 12);
  EXPECT_EQ(File::Seek(f, 2, 0), 0);
  ASSERT_EQ(File::Read(buf, 2, 3, f), 3);
  EXPECT_EQ(0, std::memcmp(buf, "234567", 6));
  File::Close(f);
}

TEST_F(FileTest, LoadWhole) {
  Mount();
  void* got = File::LoadWhole("data/small.bin", nullptr, 0, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(0, std::memcmp(got, kSmall.data(), 100));
  File::FreeWhole(got);
  std::vector<uint8_t> buf(100, 0);
  EXPECT_EQ(File::LoadWhole("data/small.bin", buf.data(), 100, 1), buf.data());
  EXPECT_EQ(buf, kSmall);
  // A buffer too small for the file is refused, untouched.
  std::vector<uint8_t> small(99, 0xEE);
  EXPECT_EQ(File::LoadWhole("data/small.bin", small.data(), 99, 1), nullptr);
  EXPECT_EQ(small, std::vector<uint8_t>(99, 0xEE));
  // Bypassing the archive reads the loose file and leaves the archive mounted.
  std::vector<uint8_t> other(12000);
  EXPECT_EQ(File::LoadWhole("data/other.bin", other.data(), 12000, 0), other.data());
  EXPECT_EQ(other, kOther);
  EXPECT_EQ(File::Mounted(), 1);
  EXPECT_EQ(File::LoadWhole("data/missing.bin", nullptr, 0, 1), nullptr);
  EXPECT_EQ(File::OpenCount(), 0);
}

TEST_F(FileTest, ReadsThroughTheSoundDriver) {
  Mount();
  EXPECT_EQ(File::SetDiscReadViaSound(1), 0);
  File* f = File::Open("data/big.bin", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadInChunks(f, 3000), kBig);
  File::Close(f);
  EXPECT_EQ(File::SetDiscReadViaSound(0), 1);
}

// While the sound driver owns the drive a read it cannot make reads nothing: the file's
// bytes are not taken from a buffer the driver never filled.
TEST_F(FileTest, AReadTheSoundDriverCannotMakeReadsNothing) {
  Mount();
  File* f = File::Open("data/big.bin", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> memory(plat::kSoundMemorySize);
  plat::SoundDisc disc;
  disc.read = [](uint32_t, uint32_t, void*) { return false; };
  plat::SoundDriverReset(memory.data(), disc, 0);
  snd_Init(0);
  ASSERT_EQ(snd_StreamInit(8, 65536, 1, 1), 1);
  File::SetDiscReadViaSound(1);
  std::vector<uint8_t> part(3000, 0xEE);
  EXPECT_EQ(File::Read(part.data(), 1, 3000, f), 0);
  EXPECT_EQ(part, std::vector<uint8_t>(3000, 0xEE));
  File::SetDiscReadViaSound(0);
  snd_Shutdown();
  snd_Reset();
  plat::SoundDriverReset(nullptr, {}, 0);
  File::Close(f);
}

TEST_F(FileTest, HostFilesStayInTheStateFolder) {
  File* f = File::Open("spine_file_test.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(File::Write("hello", 1, 5, f), 5);
  EXPECT_EQ(File::Write("hello", 2, 2, f), 2);
  EXPECT_EQ(File::Write("x", 0, 1, f), 0);
  EXPECT_EQ(File::Tell(f), 9);
  File::Close(f);
  EXPECT_EQ(File::Open("../escape.txt", "w"), nullptr);
  EXPECT_EQ(File::Open("/tmp/escape.txt", "w"), nullptr);
  EXPECT_EQ(File::Open("a/../../escape.txt", "w"), nullptr);
}

TEST_F(FileTest, EngineStreamsReadThroughTheLayer) {
  Mount();
  FileFunctions* table = RwFileFunctionsGet();
  EXPECT_EQ(table->exists("data/small.bin"), 1);
  EXPECT_EQ(table->exists("data/none.bin"), 0);
  void* h = table->open("data/big.bin", "rb");
  ASSERT_NE(h, nullptr);
  uint8_t buf[8];
  EXPECT_EQ(table->seek(h, 29992, 0), 0);
  EXPECT_EQ(table->read(buf, 4, 2, h), 2u);
  EXPECT_EQ(0, std::memcmp(buf, &kBig[29992], 8));
  EXPECT_EQ(table->tell(h), 30000);
  EXPECT_NE(table->eof(h), 0);
  EXPECT_EQ(table->puts("x", h), 0);
  EXPECT_EQ(table->flush(h), 0);
  EXPECT_EQ(table->close(h), 0);
  // Removing the hooks gives the engine its own functions back.
  auto hooked = table->exists;
  File::RemoveEngineHooks(nullptr, 0, 0);
  EXPECT_NE(RwFileFunctionsGet()->exists, hooked);
  EXPECT_EQ(File::Open("data/small.bin", "rb"), nullptr);  // no records without the hook
}

// Start-up's order: engine set-up, File::Init (registers the hook plugin), device open,
// run (the engine installs the hooks). From then on an engine stream by name reads the
// disc through the layer and its archive; halting the engine takes the hooks out again.
TEST_F(FileTest, EngineStreamsReadThroughTheLayerWhileTheEngineRuns) {
  File::RemoveEngineHooks(nullptr, 0, 0);
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
  const FileFunctions defaults = *RwFileFunctionsGet();
  ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1);
  EXPECT_GE(RwEngineExtensionOffsetGet(File::kFilePluginId), 0);
  EXPECT_EQ(RwFileFunctionsGet()->open, defaults.open) << "registered; installed only when the engine runs";
  EXPECT_EQ(File::Open("data/small.bin", "rb"), nullptr);
  ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1) << "a second Init keeps the one registration";

  uint8_t openBlock[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(openBlock));
  ASSERT_TRUE(RwEngineRun());
  EXPECT_NE(RwFileFunctionsGet()->open, defaults.open);
  Mount();

  // A file of the archive, read in pieces that cross the layer's buffer and sector edges.
  Stream* stream = RwStreamBind(RwStreamKindFileName, RwStreamRead, "data/big.bin");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(File::OpenCount(), 1);
  std::vector<uint8_t> got(kBig.size() + 100);
  uint32_t total = 0;
  for (uint32_t piece : {1u, 2047u, 10241u, 5000u}) total += RwStreamBytesGet(stream, got.data() + total, piece);
  total += RwStreamBytesGet(stream, got.data() + total, uint32_t(got.size()) - total);
  EXPECT_EQ(total, kBig.size());
  got.resize(total);
  EXPECT_EQ(got, kBig);
  EXPECT_TRUE(RwStreamUnbind(stream, nullptr));
  EXPECT_EQ(File::OpenCount(), 0);
  // Only in the archive: an empty file opens and reads nothing.
  stream = RwStreamBind(RwStreamKindFileName, RwStreamRead, "data/empty.bin");
  ASSERT_NE(stream, nullptr);
  uint8_t byte = 0;
  EXPECT_EQ(RwStreamBytesGet(stream, &byte, 1), 0u);
  RwStreamUnbind(stream, nullptr);
  RwErrorGet(nullptr);
  EXPECT_EQ(RwStreamBind(RwStreamKindFileName, RwStreamRead, "data/none.bin"), nullptr);
  RwErrorGet(nullptr);
  File::Unmount();

  ASSERT_TRUE(RwEngineHalt());
  EXPECT_EQ(RwFileFunctionsGet()->open, defaults.open) << "the engine's own functions are back";
  EXPECT_EQ(File::Open("data/small.bin", "rb"), nullptr);
  ASSERT_TRUE(RwEngineDeviceClose());
  ASSERT_TRUE(RwEngineTeardown());

  // Once the device is open the engine takes no more plugins: Init says so.
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
  ASSERT_TRUE(RwEngineDeviceOpen(openBlock));
  EXPECT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 0);
  RwErrorGet(nullptr);
  ASSERT_TRUE(RwEngineDeviceClose());
  ASSERT_TRUE(RwEngineTeardown());
}

// The engine's allocator refuses the n-th request from now on; it otherwise takes from main
// memory's heap like the engine's own, so blocks outlive the swap either way.
int g_allocsLeft = -1;
void* CountingAlloc(size_t n) {
  if (g_allocsLeft == 0) return nullptr;
  if (g_allocsLeft > 0) --g_allocsLeft;
  return plat::HeapAlloc(n);
}
void PlainFree(void* p) { plat::HeapFree(p); }

TEST_F(FileTest, MountAndLoadsGiveUpWhenMemoryRunsOut) {
  MemoryFunctions* table = RwMemoryFunctionsGet();
  MemoryFunctions saved = *table;
  table->alloc = CountingAlloc;
  table->free = PlainFree;
  // The mount takes three blocks: the first sector, the directory, the entries.
  for (int fail = 0; fail < 3; ++fail) {
    g_allocsLeft = fail;
    EXPECT_EQ(File::MountArchive(File::ArchivePath()), 0) << "failing allocation " << fail;
    EXPECT_EQ(File::Mounted(), 0);
  }
  g_allocsLeft = 3;
  EXPECT_EQ(File::MountArchive(File::ArchivePath()), 1);
  // No record block, no bounce sector, no whole-file buffer: each fails cleanly.
  File::RemoveEngineHooks(nullptr, 0, 0);
  File::Init("/ZOR2002.WAD", "cdrom0:");
  g_allocsLeft = 0;
  EXPECT_EQ(File::Open("data/small.bin", "rb"), nullptr);
  g_allocsLeft = 1;
  File* f = File::Open("data/small.bin", "rb");
  ASSERT_NE(f, nullptr);
  uint8_t buf[8];
  EXPECT_EQ(File::Read(buf, 1, 8, f), 0);
  File::Close(f);
  g_allocsLeft = 0;
  EXPECT_EQ(File::LoadWhole("data/small.bin", nullptr, 0, 1), nullptr);
  EXPECT_EQ(File::OpenCount(), 0);
  g_allocsLeft = -1;
  *table = saved;
}

TEST_F(FileTest, MyFile) {
  Mount();
  File* f = nullptr;
  ASSERT_EQ(MyFile::Open(&f, "data/small.bin", "rb"), 1);
  uint8_t buf[100];
  EXPECT_EQ(MyFile::Read(f, buf, 10, 10), 1);
  EXPECT_EQ(MyFile::Seek(f, 0, 0), 0);
  EXPECT_EQ(MyFile::Read(f, buf, 60, 2), 0);  // only one whole item of 60
  MyFile::Close(f);
  testing::internal::CaptureStdout();
  EXPECT_EQ(MyFile::Open(&f, "data/nothing.bin", "rb"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MyFile::Open() - name 'data/nothing.bin' wouldn't open\n");
}

TEST(CdSemaphore, OwnersAndWarnings) {
  cdSemaphore::Reset();
  cdSemaphore::Aquire(2);
  EXPECT_EQ(cdSemaphore::Owner(), 2);
  testing::internal::CaptureStdout();
  cdSemaphore::Aquire(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*** cdSemaphore::Aquire() - Semaphore is already owned ***\n"
            "Current Owner of the Semaphore is: 2\nUser requesting Semaphore is: 3\n");
  EXPECT_EQ(cdSemaphore::Owner(), 3);
  cdSemaphore::Release(3);
  EXPECT_EQ(cdSemaphore::Owner(), 0);
  cdSemaphore::Aquire(6);
  cdSemaphore::Release(6);
}

TEST(CdSemaphoreDeathTest, Messages) {
  cdSemaphore::Reset();
  // The messages go to standard output; the death test matches standard error.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        cdSemaphore::Aquire(0);
      },
      testing::ExitedWithCode(1), "cdSemaphore::Aquire\\(\\) - Invalid user ID");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        cdSemaphore::Release(8);
      },
      testing::ExitedWithCode(1), "cdSemaphore::Release\\(\\) - Invalid user ID");
  cdSemaphore::Aquire(4);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        cdSemaphore::Release(5);
      },
      testing::ExitedWithCode(1), "Semaphore is not owned by this user");
}

}  // namespace
