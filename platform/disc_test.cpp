// The ISO writer and the drive's reader together: what the writer puts on a disc the
// console's search finds, sector for sector.
#include "platform/disc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "tools/iso_writer.h"

namespace {

// Seven times i repeats every 256 bytes, so without the i >> 11 term every 2,048-byte sector would
// look alike and a read from the wrong sector could pass. With it, byte 0 is seed and byte 2048 is
// seed + 1.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 11));
  return v;
}

// Gives each test an empty folder and a path for its image. The tests write the image first and
// then call DiscUseImage, because the drive examines an image when it opens it.
class Disc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    // Tests of one process reuse the name, which works because TearDown removes the folder.
    dir_ = std::filesystem::temp_directory_path() / ("korvo_disc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    image_ = (dir_ / "test.iso").string();
  }
  void TearDown() override {
    // Closes the image before its folder is deleted and drops the override, so the next test does
    // not start on this one's disc.
    plat::DiscUseImage(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // Reads a found file through whole sectors and trims it to its size.
  std::vector<uint8_t> ReadFile(const plat::DiscFile& f) {
    // Rounds up to whole sectors: 5,000 bytes take 3, exactly 2,048 take 1, and an empty file
    // takes none.
    uint32_t sectors = (f.size + plat::kSectorSize - 1) / plat::kSectorSize;
    std::vector<uint8_t> buf(size_t(sectors) * plat::kSectorSize);
    // An empty file skips the read: the buffer of an empty vector may be null, and DiscRead
    // refuses a null destination.
    EXPECT_TRUE(sectors == 0 || plat::DiscRead(f.sector, sectors, buf.data()));
    buf.resize(f.size);
    return buf;
  }
  std::filesystem::path dir_;
  std::string image_;
};

// The sizes cover the sector edges: empty, one byte, exactly one sector, and 70,000 bytes, which
// need 35 sectors. The two spellings of the modules folder must end up as one folder on the disc,
// found by its upper-case name.
TEST_F(Disc, WrittenFilesAreFoundAndReadBack) {
  struct Entry {
    std::string path;       // as added to the writer
    std::string discName;   // as the console searches it
    std::vector<uint8_t> data;
  } entries[] = {
      {"ZOR2002.WAD", "\\ZOR2002.WAD;1", Pattern(5000, 1)},
      {"KZQP_431.56", "\\KZQP_431.56;1", Pattern(2048, 2)},
      {"modules/padman.irx", "\\MODULES\\PADMAN.IRX;1", {}},
      {"MODULES/IOPRP253.IMG", "\\MODULES\\IOPRP253.IMG;1", Pattern(1, 3)},
      {"DATA/MODELS/DEEP/X.BIN", "\\DATA\\MODELS\\DEEP\\X.BIN;1", Pattern(70000, 4)},
      {"DATA/NOEXT", "\\DATA\\NOEXT;1", Pattern(10, 5)},
  };
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  for (auto& e : entries) ASSERT_TRUE(tools::IsoAddFile(root, e.path, e.data, &error)) << error;
  ASSERT_TRUE(tools::IsoWrite(root, image_, "TEST", &error)) << error;
  plat::DiscUseImage(image_.c_str());

  for (auto& e : entries) {
    plat::DiscFile f{};
    ASSERT_TRUE(plat::DiscSearch(e.discName.c_str(), &f)) << e.discName;
    EXPECT_EQ(f.size, e.data.size()) << e.discName;
    EXPECT_EQ(ReadFile(f), e.data) << e.discName;
  }
  plat::DiscFile f{};
  EXPECT_TRUE(plat::DiscSearch("/DATA/MODELS/DEEP/X.BIN;1", &f)) << "either separator";
  // The last part of a name is looked up as a file and the others as folders, so a path ending in
  // DATA or MODULES fails although the folder exists. An empty name or a lone separator has no
  // parts. Version 2 and lower-case letters fail because names are compared exactly.
  for (const char* missing : {"\\MISSING.BIN;1", "\\DATA\\X.BIN;1", "\\DATA;1", "\\MODULES", "", "\\",
                              "\\DATA\\MODELS\\DEEP\\X.BIN;2", "\\zor2002.wad;1"})
    EXPECT_FALSE(plat::DiscSearch(missing, &f)) << missing;
  EXPECT_EQ(plat::DiscType(), plat::kDiscTypeCd);
}

// Each record needs at least 33 bytes plus the 12 of a name such as F00000.BIN;1, so 300 records
// take over 13,500 bytes, at least 7 sectors. The search must therefore go on to the next sector
// when one sector's records end.
TEST_F(Disc, ManyEntriesSpillDirectoriesOverSeveralSectors) {
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  char name[32];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(name, sizeof name, "MANY/F%05d.BIN", i);
    ASSERT_TRUE(tools::IsoAddFile(root, name, Pattern(size_t(i), uint8_t(i)), &error)) << error;
  }
  ASSERT_TRUE(tools::IsoWrite(root, image_, "TEST", &error)) << error;
  plat::DiscUseImage(image_.c_str());
  for (int i : {0, 1, 57, 58, 150, 299}) {
    std::snprintf(name, sizeof name, "\\MANY\\F%05d.BIN;1", i);
    plat::DiscFile f{};
    ASSERT_TRUE(plat::DiscSearch(name, &f)) << name;
    // Both length and seed depend on i, so finding a neighbour's record by mistake would show
    // here. File 0 is empty.
    EXPECT_EQ(ReadFile(f), Pattern(size_t(i), uint8_t(i))) << name;
  }
}

TEST_F(Disc, ReadsPastTheEndAndWithoutADiscFail) {
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  ASSERT_TRUE(tools::IsoAddFile(root, "A.BIN", Pattern(4096, 9), &error));
  ASSERT_TRUE(tools::IsoWrite(root, image_, "TEST", &error)) << error;
  plat::DiscUseImage(image_.c_str());
  // The number of whole sectors; valid sector numbers run from 0 to one less than this.
  uint32_t sectors = uint32_t(std::filesystem::file_size(image_) / plat::kSectorSize);
  std::vector<uint8_t> buf(3 * plat::kSectorSize);
  EXPECT_TRUE(plat::DiscRead(sectors - 1, 1, buf.data()));
  // The first of the two sectors exists, but a read that crosses the end is refused as a whole.
  EXPECT_FALSE(plat::DiscRead(sectors - 1, 2, buf.data()));
  EXPECT_FALSE(plat::DiscRead(sectors, 1, buf.data()));
  // In 32 bits this sum would wrap round to 1 and look valid; DiscRead adds in 64 bits.
  EXPECT_FALSE(plat::DiscRead(0xFFFFFFFFu, 2, buf.data())) << "no wrap of sector + count";

  // The temporary string lives until the call returns, which is enough because DiscUseImage copies
  // the path.
  plat::DiscUseImage((dir_ / "nothing.iso").string().c_str());
  plat::DiscFile f{};
  EXPECT_FALSE(plat::DiscSearch("\\A.BIN;1", &f));
  EXPECT_FALSE(plat::DiscRead(0, 1, buf.data()));
  EXPECT_EQ(plat::DiscType(), plat::kDiscTypeNone);
}

TEST_F(Disc, ACorruptDirectoryIsRefusedNotOverrun) {
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  ASSERT_TRUE(tools::IsoAddFile(root, "D/A.BIN", Pattern(10, 1), &error));
  ASSERT_TRUE(tools::IsoWrite(root, image_, "TEST", &error)) << error;
  // Point the root directory's extent far past the image's end.
  {
    std::fstream io(image_, std::ios::in | std::ios::out | std::ios::binary);
    // Sector 16 holds the volume descriptor, the root's record starts at byte 156 of it, and its
    // little-endian start sector at byte 2 of the record. The four bytes written there make sector
    // 0x0FFFFFF0.
    io.seekp(16 * 2048 + 156 + 2);
    const char big[4] = {'\xF0', '\xFF', '\xFF', '\x0F'};
    io.write(big, 4);
  }
  plat::DiscUseImage(image_.c_str());
  plat::DiscFile f{};
  // The drive still opens an image with a damaged descriptor, so it is the range check in DiscRead
  // that makes this search fail.
  EXPECT_FALSE(plat::DiscSearch("\\D\\A.BIN;1", &f));
}

TEST(IsoWriter, RefusesNamesALevelOneDiscCannotHold) {
  struct Case {
    const char* name;
    bool isDir;
    const char* expected;
  } cases[] = {
      {"mainplay.elf", false, "MAINPLAY.ELF"}, {"KZQP_431.56", false, "KZQP_431.56"},
      {"NOEXT", false, "NOEXT"},              {"TOOLONGNAME.BIN", false, ""},
      {"A.LONG", false, ""},                  {"A.B.C", false, ""},
      {"sp ace.bin", false, ""},              {"data", true, "DATA"},
      {"DIR.X", true, ""},                    {"", false, ""},
  };
  // IsoName answers with the upper-cased name, or with an empty string when it refuses: a base
  // over 8 characters, an extension over 3, a second dot, a space, or a dot in a folder's name.
  for (const Case& c : cases) EXPECT_EQ(tools::IsoName(c.name, c.isDir), c.expected) << c.name;

  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  EXPECT_TRUE(tools::IsoAddFile(root, "A.BIN", {}, &error));
  EXPECT_FALSE(tools::IsoAddFile(root, "a.bin", {}, &error)) << "twice once upper-cased";
  EXPECT_FALSE(tools::IsoAddFile(root, "A.BIN/X.BIN", {}, &error)) << "a file is no folder";
  EXPECT_FALSE(tools::IsoAddFile(root, "toolongdir/X.BIN", {}, &error));
}

TEST(IsoWriter, TheSameTreeGivesTheSameImage) {
  auto dir = std::filesystem::temp_directory_path() / ("korvo_iso_same_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "src/SUB");
  std::ofstream(dir / "src/SUB/b.txt") << "hello";
  std::ofstream(dir / "src/a.bin") << std::string(3000, 'x');
  std::string error;
  for (const char* out : {"one.iso", "two.iso"}) {
    // The tree is built afresh from the folder for each image, so equality covers reading the
    // folder as well as writing the disc.
    tools::IsoNode root;
    root.isDir = true;
    ASSERT_TRUE(tools::IsoAddFolder(root, (dir / "src").string(), &error)) << error;
    ASSERT_TRUE(tools::IsoWrite(root, (dir / out).string(), "SAME", &error)) << error;
  }
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(slurp(dir / "one.iso"), slurp(dir / "two.iso"));
  plat::DiscUseImage((dir / "one.iso").string().c_str());
  plat::DiscFile f{};
  EXPECT_TRUE(plat::DiscSearch("\\SUB\\B.TXT;1", &f));
  // The text was written without a line end, so the size is exactly the 5 letters.
  EXPECT_EQ(f.size, 5u);
  plat::DiscUseImage(nullptr);
  std::filesystem::remove_all(dir);
}

// A drive that cannot use its image names the image and what is wrong with it on standard
// error, once; the programs' own start-up then ends as it would on the console.
TEST_F(Disc, ABadImageIsNamedWithWhatIsWrong) {
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  ASSERT_TRUE(tools::IsoAddFile(root, "A.BIN", Pattern(100, 1), &error)) << error;
  ASSERT_TRUE(tools::IsoWrite(root, image_, "KORVO_TEST", &error)) << error;
  std::vector<uint8_t> good;
  {
    std::ifstream in(image_, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // These are bytes 32,768 and 32,924 of the image. Setting bytes 2 and 3 of the root record to
  // 0xFF makes its start sector at least 65,535, far beyond this small image.
  const size_t pvd = 16 * plat::kSectorSize, rootRecord = pvd + 156;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;  // null: no image at all
    const char* message;                               // null: no message
    int type;
  } cases[] = {
      {"good", [](std::vector<uint8_t>&) {}, nullptr, plat::kDiscTypeCd},
      {"missing", nullptr, "no such file", plat::kDiscTypeNone},
      {"random bytes", [](std::vector<uint8_t>& b) { b = Pattern(40 * plat::kSectorSize, 9); }, "not an ISO 9660 image",
       plat::kDiscTypeCd},
      {"too short", [](std::vector<uint8_t>& b) { b.resize(3 * plat::kSectorSize); }, "not an ISO 9660 image",
       plat::kDiscTypeCd},
      {"root past the end", [&](std::vector<uint8_t>& b) { b[rootRecord + 2] = 0xFF, b[rootRecord + 3] = 0xFF; },
       "primary volume descriptor damaged", plat::kDiscTypeCd},
      {"root not a folder", [&](std::vector<uint8_t>& b) { b[rootRecord + 25] = 0; },
       "primary volume descriptor damaged", plat::kDiscTypeCd},
      {"wrong descriptor type", [&](std::vector<uint8_t>& b) { b[pvd] = 2; }, "primary volume descriptor damaged",
       plat::kDiscTypeCd},
      // A named pipe in the image's place is refused at once rather than waited on for ever.
      {"a named pipe", nullptr, "not a file", plat::kDiscTypeNone},
  };
  for (const Case& c : cases) {
    // Each case has its own path, because the drive stays silent when path and problem both equal
    // the last ones it reported.
    const std::string path = (dir_ / (std::string(c.what) + ".iso")).string();
    if (std::string(c.what) == "a named pipe") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    if (c.damage) {
      // Damage is done to a copy, so no case inherits another's.
      std::vector<uint8_t> bytes = good;
      c.damage(bytes);
      // The temporary stream is closed at the end of this statement, so all bytes are in the file
      // before the drive opens it.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    plat::DiscUseImage(path.c_str());
    ::testing::internal::CaptureStderr();
    const int type = plat::DiscType();
    plat::DiscFile f{};
    (void)plat::DiscSearch("\\A.BIN;1", &f);
    (void)plat::DiscType();  // said once, not at every use
    const std::string said = ::testing::internal::GetCapturedStderr();
    // A damaged image still counts as a disc, and its size alone makes it a CD; only a path that
    // cannot be opened as a plain file gives no disc.
    EXPECT_EQ(type, c.type) << c.what;
    // Comparing the whole output also proves that the message came once, although the drive was
    // used three times.
    EXPECT_EQ(said, c.message ? "disc image " + path + ": " + c.message + "\n" : "") << c.what;
  }
}

}  // namespace
