#include "models/anim_man.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/mem_usage.h"
#include "core/mem_usage_sources.h"
#include "models/anim_test_fixture.h"
#include "platform/heap.h"

namespace {

using animset::ClipDef;

uint32_t Word(const std::vector<uint8_t>& v, size_t at) {
  uint32_t w;
  std::memcpy(&w, v.data() + at, 4);
  return w;
}
std::vector<uint8_t> Put(std::vector<uint8_t> v, size_t at, uint32_t w) {
  std::memcpy(v.data() + at, &w, 4);
  return v;
}

// A small database of three clips (the second with two tags).
std::vector<uint8_t> Small(bool compressed) {
  std::vector<ClipDef> clips = animset::CoreClips();
  return animset::DatabaseBytes({clips[0], clips[111], clips[3]}, compressed);
}
size_t ClipAt(const std::vector<uint8_t>& db, int i) { return Word(db, 8 + 8 * size_t(i)); }
size_t SectionB(const std::vector<uint8_t>& db) { return ClipAt(db, 2) + Word(db, 4 + 8 * 2); }

// Broken databases on a disc of their own, each loaded in a child that must halt.
struct Broken {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;
};

std::vector<Broken> BrokenDatabases() {
  const std::vector<uint8_t> good = Small(true);
  const size_t b = SectionB(good);
  const size_t clip1 = ClipAt(good, 1);
  const size_t info1 = b + Word(good, b + 8 + 8);
  const char* bad = "bad animation database";
  const char* noStart =
      "AnimMan::LoadBin\\(\\) - ldataStart\nAnimMan::LoadBin\\(\\) - bad animation database .*: entry outside its block";
  return {
      {"count.xbn", Put(good, 0, 5000), bad},
      {"offset.xbn", Put(good, 8, 0x7FFFFFF0u), noStart},
      {"infooffset.xbn", Put(good, b + 8, 2), noStart},
      {"keys.xbn", Put(good, clip1 + 4, 100000), bad},
      {"previous.xbn", Put(good, clip1 + 16 + 24 * 30, 24 * 100000), bad},
      {"tags.xbn", Put(good, info1 + 20, 1000), bad},
      {"infos.xbn", Put(good, b, 2), "lNumFileInfos == AnimMan::g_NumAnims"},
      {"pose.xbn", Put(good, good.size() - 4 - 12 * kSkeletonBones, 1000), bad},
      {"standard.xbn", Small(false), "file says its compressed but has wrong typeID"},
      {"compressed.anm", good, "bad typeID.  Need .anm files"},
      {"truncated.xbn", std::vector<uint8_t>(good.begin(), good.begin() + long(b) + 10), bad},
  };
}

class DatabaseTest : public animtest::AnimSampleTest {
 protected:
  const std::string& Disc() override {
    static std::string image;
    if (image.empty()) {
      std::vector<animset::File> extra;
      for (const Broken& c : BrokenDatabases()) extra.push_back({std::string("data/models/bad/") + c.name, c.bytes});
      image = animtest::MakeDisc("anim_broken", extra);
    }
    return image;
  }
};

TEST_F(DatabaseTest, CoreDatabaseLoadsWithItsCountsTagsAndBasePose) {
  EXPECT_EQ(AnimMan::g_NumAnims[0], AM_MAX_ANIMS);
  EXPECT_EQ(AnimMan::g_NumAnims[1], 20);
  EXPECT_EQ(AnimMan::g_NumAnims[2], 28);
  ASSERT_EQ(AnimMan::g_BasePoseCount, kSkeletonBones);
  for (int i = 0; i < kSkeletonBones; ++i) EXPECT_EQ(AnimMan::g_BasePose[i].y, SkeletonDesc::kBasePose[i].y) << i;
  // Every slot holds a clip of the compressed scheme whose keys were patched in place.
  for (int i = 0; i < AM_MAX_ANIMS; ++i) {
    const RpHAnimAnimationObj* a = AnimMan::GetAnimSlot(i, 0)->anim;
    ASSERT_NE(a, nullptr) << i;
    EXPECT_EQ(a->scheme->typeId, kCompressedKeyTypeId);
    const auto* first = static_cast<const RpHAnimKeyHeader*>(a->keys);
    EXPECT_EQ(first->previous, 0u) << i;  // a first key's negative reference becomes key 0
  }
  // Tags follow their file info; the stored tag word is ignored.
  const FileInfo* info = AnimMan::GetFileInfo(111, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->tagCount, 2);
  EXPECT_EQ(info->Tags()[0].code, 6u);
  EXPECT_EQ(info->Tags()[1].code, 3u);
  EXPECT_EQ(AnimMan::g_RootVelocity[0][3].z, info == nullptr ? 0.0f : AnimMan::GetFileInfo(3, 0)->velocityZ);
  EXPECT_EQ(AnimMan::g_FileFlags[0][0], kAnimOptLoop);
  EXPECT_STREQ(AnimMan::DatabasePath(2), "data/models/ZorPp.xbn");
}

// A loader's scope counts what it took from the heap, and everything it took from the host
// came from the heap: what the host handed out beyond the heap's blocks is what bypassed
// it. The last case is a loader that takes its buffer from the C library's allocator rather
// than the heap or `new`: the witness sees it.
TEST_F(DatabaseTest, TheLoadersTakeTheirMemoryFromTheHeapAndTheirScopesCountIt) {
  ASSERT_GE(plat::HostAllocatedBytes(), 0);
  const int coreBytes = int(animset::DatabaseBytes(animset::CoreClips(), true).size());
  void* hostBuffer = nullptr;
  int stances[20];
  for (int i = 0; i < 20; ++i) stances[i] = 19 - i;
  const struct {
    const char* what;
    std::function<void()> load;
    int atLeast;    // the scope's bytes
    bool throughHeap;
  } cases[] = {
      {"the core database, whole", [] { Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 0); }, coreBytes, true},
      {"the core database again, over the first", [] { Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 0); }, 0,
       true},
      {"the stances, selectively", [&] { Kinematics::LoadAnimBinSelective("data/models/ZorPbs.xbn", 1, stances, 20, 1); },
       0, true},
      {"a loader with a buffer of the host's", [&] { hostBuffer = std::memset(std::malloc(65536), 1, 65536); }, 0, false},
  };
  MemUsageSourcesSet(nullptr, nullptr);
  AnimMan::Init();  // the databases given back: the first load starts from nothing
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemUsage::Init();
    ASSERT_EQ(MemUsage::Push("start-up"), 1);
    ASSERT_EQ(MemUsage::Push(c.what), 1);
    const int64_t host = plat::HostAllocatedBytes(), heap = plat::HeapHostBytes(), blocks = plat::HeapBlocks();
    c.load();
    const int64_t bypassed = (plat::HostAllocatedBytes() - host) - (plat::HeapHostBytes() - heap);
    // The host's own allocator rounds each block up a little.
    const int64_t slack = 256 + 32 * std::abs(plat::HeapBlocks() - blocks);
    MemUsage::Node* scope = MemUsage::Current();
    MemUsage::Pop();
    EXPECT_GE(scope->bytes, c.atLeast);
    if (c.throughHeap) {
      EXPECT_LE(bypassed, slack);
    } else {
      EXPECT_GE(bypassed, 65536 - slack);
    }
    MemUsage::Pop();
  }
  std::free(hostBuffer);
  MemUsage::Init();
}

TEST_F(DatabaseTest, SelectiveReloadWithMinusOneKeepsTheOtherSlots) {
  const RpHAnimAnimationObj* before[20];
  for (int i = 0; i < 20; ++i) before[i] = AnimMan::GetAnimSlot(i, 1)->anim;
  int list[20];
  for (int& x : list) x = -1;
  list[7] = 24;
  Kinematics::LoadAnimBinSelective("data/models/ZorPbs.xbn", 1, list, 20, 1);
  EXPECT_EQ(AnimMan::g_NumAnims[1], 20);
  for (int i = 0; i < 20; ++i) {
    if (i == 7) continue;
    EXPECT_EQ(AnimMan::GetAnimSlot(i, 1)->anim, before[i]) << i;
  }
  // Slot 7 holds stance 24 now: its build flag is 0x4000 (24 % 5 == 4).
  EXPECT_EQ(AnimMan::g_FileFlags[1][7] & 0x7800u, 0x4000u);
  // Reloading from the path the database was loaded from (as player motion does).
  int again[20];
  for (int& x : again) x = -1;
  again[3] = 4;
  Kinematics::LoadAnimBinSelective(AnimMan::DatabasePath(1), 1, again, 20, 1);
  EXPECT_STREQ(AnimMan::DatabasePath(1), "data/models/ZorPbs.xbn");
  EXPECT_EQ(AnimMan::g_FileFlags[1][3] & 0x7800u, 0x4000u);
  // A shorter request list still sets the count.
  int three[3] = {-1, -1, 1};
  Kinematics::LoadAnimBinSelective("data/models/ZorPbs.xbn", 1, three, 3, 1);
  EXPECT_EQ(AnimMan::g_NumAnims[1], 3);
}

TEST_F(DatabaseTest, AnIndexOfNLoadsNMinusOneWithAMessage) {
  const int n = 26;  // clips in the stance database
  int list[20];
  for (int& x : list) x = -1;
  list[2] = n;
  list[5] = 24;
  testing::internal::CaptureStdout();
  Kinematics::LoadAnimBinSelective("data/models/ZorPbs.xbn", 1, list, 20, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "AnimMan::LoadBinSelective() - Index 26 too big 26\n");
  EXPECT_EQ(list[2], n - 1);
  // Slot 2 holds stance 25 (no build bit), slot 5 stance 24 (24 % 5 == 4: 0x4000).
  EXPECT_EQ(AnimMan::g_FileFlags[1][2] & 0x7800u, 0u);
  EXPECT_EQ(AnimMan::g_FileFlags[1][5] & 0x7800u, 0x4000u);
  EXPECT_NE(AnimMan::GetAnimSlot(2, 1)->anim, nullptr);
}

TEST_F(DatabaseTest, BrokenDatabasesHaltWithAMessage) {
  for (const Broken& c : BrokenDatabases()) {
    const std::string path = std::string("data/models/bad/") + c.name;
    EXPECT_EXIT(Kinematics::LoadAnimBin(path.c_str(), 0), testing::ExitedWithCode(1), c.message) << c.name;
  }
  EXPECT_EXIT(Kinematics::LoadAnimBin("data/models/none.xbn", 0), testing::ExitedWithCode(1),
              "AnimMan::LoadBin\\(\\) - AnimMan::g_AnimBin\\[databaseInd\\]\nthe animation database "
              "data/models/none.xbn cannot be read \\(missing from the data archive, or unreadable\\)");
  EXPECT_EXIT(Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 4), testing::ExitedWithCode(1),
              "databaseInd<AM_MAX_DATABASES");
  int list[1] = {0};
  EXPECT_EXIT(Kinematics::LoadAnimBinSelective("data/models/none.xbn", 1, list, 1, 1), testing::ExitedWithCode(1),
              "File 'data/models/none.xbn' wouldn't open");
  EXPECT_EXIT(Kinematics::SetLoadStanceIndex(20, 1), testing::ExitedWithCode(1),
              "Kinematics::SetLoadStanceIndex\\(\\) - bad stance index 20>=20");
  EXPECT_EXIT(Kinematics::CreateLoadPitchingIndexArrayAndAllocators(28), testing::ExitedWithCode(1),
              "already allocated");
}

TEST_F(DatabaseTest, MissingLineFilesLeaveEmptyLines) {
  File::Unmount();
  testing::internal::CaptureStdout();
  AnimMan::Load_AI_Lines();
  const std::string out = testing::internal::GetCapturedStdout();
  size_t n = 0;
  for (size_t at = out.find("might crash on missing file"); at != std::string::npos;
       at = out.find("might crash on missing file", at + 1)) {
    ++n;
  }
  EXPECT_EQ(n, 3u);
  EXPECT_NE(out.find("might crash on missing file 'data/models/path1.blp'"), std::string::npos) << out;
  EXPECT_EQ(AnimMan::g_AiLineCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AnimMan::g_AiLines[i].count, 0);
}

TEST_F(DatabaseTest, AiLinesFindAndAdvance) {
  ASSERT_EQ(AnimMan::g_AiLineCount, 3);
  AiLine line = AnimMan::g_AiLines[0];
  ASSERT_GT(line.count, 10);
  const Vec3 near3 = line.points[3];
  EXPECT_EQ(AiLine::FindNearest(&line, &near3), 3);
  EXPECT_EQ(line.current, 3);
  const Vec3 ahead = line.points[4];
  AiLine::Advance(&line, &ahead);
  EXPECT_EQ(line.current, 4);
  // Reaching the last point starts the line over.
  line.current = line.count - 2;
  const Vec3 last = line.points[line.count - 1];
  AiLine::Advance(&line, &last);
  EXPECT_EQ(line.current, 0);
  AiLine empty{0, nullptr, 5};
  EXPECT_EQ(AiLine::FindNearest(&empty, &last), -1);
  EXPECT_EQ(empty.current, 0);
}

}  // namespace
