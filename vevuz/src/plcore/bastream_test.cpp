/*
 * Drives streams of each kind through bind, transfer and unbind on a running engine, checking
 * positions, posted errors and who owns the block or handle afterwards. Memory streams work on
 * small arrays or blocks from the memory table, callback streams on a local string, and file
 * streams first on a fake file table and then on a real temporary file. The tail of the file
 * checks the engine's string functions and its test for absolute paths. TakeError is read right
 * after the call under test, so each check sees that call's code.
 */
#include "vevuz/src/plcore/bastream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::TakeError;

class StreamTest : public rwtest::RunningEngineTest {};

TEST_F(StreamTest, MemoryWriteGrowsAndHandsTheBlockBack) {
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->memory, nullptr);  // nothing until the first write
  std::vector<uint8_t> bytes(600, 0x5A);
  struct Step {
    // 3 bytes allocate the first 512. 600 do not fit the 509 left, so the block grows to 512 + 600
    // = 1112. 509 then fill it exactly from 603 without growing, and one more byte adds 512 for
    // 1624.
    uint32_t n, size, position;
  } steps[] = {{3, 512, 3}, {600, 1112, 603}, {509, 1112, 1112}, {1, 1624, 1113}};
  for (const Step& st : steps) {
    // Each put is filled with its own length cut to a byte, so the checks below can tell the puts
    // apart; 600 becomes 88.
    std::vector<uint8_t> data(st.n, uint8_t(st.n));
    ASSERT_EQ(RwStreamBytesPut(s, data.data(), st.n), s);
    EXPECT_EQ(s->size, st.size) << st.n;
    EXPECT_EQ(s->position, st.position) << st.n;
  }
  StreamMemory back{};
  EXPECT_TRUE(RwStreamUnbind(s, &back));
  // The length is the 1113 bytes written, not the 1624 of capacity.
  EXPECT_EQ(back.length, 1113u);
  EXPECT_EQ(back.start[0], 3);
  EXPECT_EQ(back.start[3], uint8_t(600));
  EXPECT_EQ(back.start[1112], 1);
  // Asking for the block at unbind made it the caller's to free.
  RwMemoryFunctionsGet()->free(back.start);
}

TEST_F(StreamTest, AppendStartsAtTheEndOfTheGivenData) {
  // Taken from the memory table because the append below resizes it.
  auto* block = static_cast<uint8_t*>(RwMemoryFunctionsGet()->alloc(4));
  std::memcpy(block, "abcd", 4);
  StreamMemory given{block, 4};
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamAppend, &given);
  ASSERT_NE(s, nullptr);
  // The stream is bound with position and size both 4, so even three bytes force a resize; the old
  // four must survive it.
  ASSERT_EQ(RwStreamBytesPut(s, "efg", 3), s);
  StreamMemory back{};
  RwStreamUnbind(s, &back);
  ASSERT_EQ(back.length, 7u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.start), 7), "abcdefg");
  RwMemoryFunctionsGet()->free(back.start);
}

TEST_F(StreamTest, MemoryReadAndSkipAtTheEnd) {
  uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  StreamMemory m{data, 8};
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
  uint8_t buf[12] = {};
  EXPECT_EQ(RwStreamBytesGet(s, buf, 3), 3u);
  EXPECT_EQ(TakeError().code, 0);
  // The buffer has room for 12, but 8 - 3 leaves five: they are delivered, and the shortfall is
  // posted.
  EXPECT_EQ(RwStreamBytesGet(s, buf, 12), 5u);  // five left
  EXPECT_EQ(buf[4], 8);
  EXPECT_EQ(TakeError().code, RwErrPastEnd);
  RwStreamUnbind(s, nullptr);

  struct Case {
    uint32_t start, skip;
    bool ok;
    // From 2 only six are left, so a skip of 7 fails and parks the stream at 8. From 5, adding
    // 0xFFFFFFFF in 32 bits would wrap to 4 and look valid, which the comparison with the bytes
    // left prevents.
    uint32_t position;
  } cases[] = {{0, 0, true, 0}, {0, 8, true, 8}, {2, 7, false, 8}, {5, 0xFFFFFFFFu, false, 8}, {3, 4, true, 7}};
  for (const Case& c : cases) {
    Stream* t = RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
    RwStreamBytesSkip(t, c.start);
    EXPECT_EQ(RwStreamBytesSkip(t, c.skip) != nullptr, c.ok) << c.skip;
    EXPECT_EQ(t->position, c.position) << c.skip;
    EXPECT_EQ(TakeError().code, c.ok ? 0 : RwErrPastEnd) << c.skip;
    RwStreamUnbind(t, nullptr);
  }
}

TEST_F(StreamTest, ReadStreamIsNeverWritten) {
  uint8_t data[4] = {1, 2, 3, 4};
  StreamMemory m{data, 4};
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
  // The data belongs to the caller, so the put must be refused before a byte is copied or the
  // block resized.
  EXPECT_EQ(RwStreamBytesPut(s, "xy", 2), nullptr);
  EXPECT_EQ(TakeError().code, RwErrStreamAccess);
  EXPECT_EQ(data[0], 1);
  RwStreamUnbind(s, nullptr);
}

TEST_F(StreamTest, BindFailuresPostAndGiveTheRecordBack) {
  struct Case {
    int32_t kind, access;
    const void* data;
    int32_t error;
  } cases[] = {
      {RwStreamKindFileName, RwStreamRead, "/no/such/folder/file.dff", RwErrFileOpen},
      {RwStreamKindMemory, 4, nullptr, RwErrStreamAccess},
      {RwStreamKindFileName, 7, "x", RwErrStreamAccess},
      {9, RwStreamRead, nullptr, RwErrStreamKind},
  };
  // Each case fails at a different check: opening the file, the access of a memory stream, the
  // access of a named file, and the kind itself.
  for (const Case& c : cases) {
    EXPECT_EQ(RwStreamBind(c.kind, c.access, c.data), nullptr);
    EXPECT_EQ(TakeError().code, c.error);
  }
  // The records went back: the next bind reuses the same record.
  uint8_t data[1] = {0};
  StreamMemory m{data, 1};
  Stream* a = RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
  RwStreamUnbind(a, nullptr);
  Stream* b = RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
  // The pool hands out the record given back last, so equal pointers show that unbind returned it.
  EXPECT_EQ(a, b);
  RwStreamUnbind(b, nullptr);
}

TEST_F(StreamTest, BadKindSkipOfZeroNeverFailsAndUnbindKeepsTheRecord) {
  // A local record with freeOnClose 0 and a kind that no switch handles.
  Stream bad{};
  bad.kind = 42;
  EXPECT_EQ(RwStreamBytesSkip(&bad, 0), &bad);
  EXPECT_EQ(RwStreamBytesSkip(&bad, 1), nullptr);
  uint8_t b;
  EXPECT_EQ(RwStreamBytesGet(&bad, &b, 1), 0u);
  // The unknown kind makes unbind fail, and it returns before the step that would give a record to
  // the pool.
  EXPECT_FALSE(RwStreamUnbind(&bad, nullptr));
  EXPECT_EQ(TakeError().code, RwErrStreamKind);
}

TEST_F(StreamTest, CallbackStreams) {
  struct Source {
    std::string data;
    size_t at = 0;
    bool closed = false;
  } src{"hello world"};
  StreamCallbacks cb{};
  cb.userData = &src;
  // Delivers at most what is left of the string, so a request of 8 near the end returns less.
  cb.read = [](void* u, void* buf, uint32_t n) -> uint32_t {
    auto* s = static_cast<Source*>(u);
    uint32_t k = uint32_t(std::min<size_t>(n, s->data.size() - s->at));
    std::memcpy(buf, s->data.data() + s->at, k);
    s->at += k;
    return k;
  };
  cb.skip = [](void* u, uint32_t n) -> int32_t {
    static_cast<Source*>(u)->at += n;
    return 1;
  };
  cb.close = [](void* u) -> int32_t {
    static_cast<Source*>(u)->closed = true;
    return 0;
  };
  Stream* s = RwStreamBind(RwStreamKindCallbacks, RwStreamRead, &cb);
  char buf[8] = {};
  EXPECT_EQ(RwStreamBytesSkip(s, 6), s);
  // After the skip of 6 five characters remain; the zeroed buffer supplies the terminator for the
  // string comparison.
  EXPECT_EQ(RwStreamBytesGet(s, buf, 8), 5u);
  EXPECT_STREQ(buf, "world");
  // A missing write callback counts as a failed write; it is not called through null.
  EXPECT_EQ(RwStreamBytesPut(s, "x", 1), nullptr);  // no write callback
  EXPECT_TRUE(RwStreamUnbind(s, nullptr));
  // The stream holds a copy of cb, but userData still points to src, so the close shows up here.
  EXPECT_TRUE(src.closed);
}

// A file layer of the game's kind, installed through the file-function table.
struct FakeFile {
  std::string data;
  size_t at = 0;
};
// One shared file: each open rewinds it, so two handles must not be used side by side.
FakeFile fake{"0123456789"};
int fakeCloses = 0;

void* FakeOpen(const char* name, const char* mode) {
  // Accepts one exact name and read modes; anything else fails as a missing file would.
  if (std::string(name) != "cdrom0:\\DATA\\BAT.DFF" || mode[0] != 'r') return nullptr;
  fake.at = 0;
  return &fake;
}
int32_t FakeClose(void*) {
  ++fakeCloses;
  return 0;
}
size_t FakeRead(void* buf, size_t size, size_t count, void* h) {
  auto* f = static_cast<FakeFile*>(h);
  size_t k = std::min(size * count, f->data.size() - f->at);
  std::memcpy(buf, f->data.data() + f->at, k);
  f->at += k;
  // Returns whole items, as fread does, and avoids dividing by a size of 0.
  return size ? k / size : 0;
}
// True as soon as the position reaches the end, unlike C's feof, which needs a read to run into it
// first.
int32_t FakeEof(void* h) { return static_cast<FakeFile*>(h)->at >= static_cast<FakeFile*>(h)->data.size(); }
int32_t FakeSeek(void* h, int32_t offset, int32_t origin) {
  auto* f = static_cast<FakeFile*>(h);
  // A seek beyond the end fails and leaves the position where it was; the skip test below relies
  // on that.
  if (origin != RwFileSeekCurrent || f->at + size_t(offset) > f->data.size()) return -1;
  f->at += size_t(offset);
  return 0;
}
int32_t FakeTell(void* h) { return int32_t(static_cast<FakeFile*>(h)->at); }

TEST_F(StreamTest, FileStreamsReadThroughAnInstalledFileTable) {
  FileFunctions* table = RwFileFunctionsGet();
  // The table is shared engine state, so it is saved here and put back at the end of the test.
  FileFunctions saved = *table;
  table->open = FakeOpen;
  table->close = FakeClose;
  table->read = FakeRead;
  table->eof = FakeEof;
  table->seek = FakeSeek;
  table->tell = FakeTell;
  fakeCloses = 0;
  Stream* s = RwStreamBind(RwStreamKindFileName, RwStreamRead, "cdrom0:\\DATA\\BAT.DFF");
  ASSERT_NE(s, nullptr);
  char buf[8] = {};
  EXPECT_EQ(RwStreamBytesSkip(s, 2), s);
  EXPECT_EQ(RwStreamBytesGet(s, buf, 3), 3u);
  EXPECT_STREQ(buf, "234");
  // The file is at 5 of 10, so the seek fails and the position stays. Eof is still false there, so
  // the skip posts nothing, and the error checked below comes from the read.
  EXPECT_EQ(RwStreamBytesSkip(s, 50), nullptr);
  // The five characters from position 5 to the end are still delivered.
  EXPECT_EQ(RwStreamBytesGet(s, buf, 8), 5u);
  EXPECT_EQ(TakeError().code, RwErrPastEnd);  // short at the end of the file
  EXPECT_TRUE(RwStreamUnbind(s, nullptr));
  EXPECT_EQ(fakeCloses, 1);
  // A handle the caller opened stays open at unbind.
  Stream* h = RwStreamBind(RwStreamKindFile, RwStreamRead, FakeOpen("cdrom0:\\DATA\\BAT.DFF", "rb"));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(RwStreamUnbind(h, nullptr));
  // Still 1 from the stream opened by name; unbinding a caller's handle adds no close.
  EXPECT_EQ(fakeCloses, 1);
  *table = saved;
}

TEST_F(StreamTest, DefaultFileTableWritesAndReadsAFile) {
  std::string path = ::testing::TempDir() + "vevuz_stream_test.bin";
  Stream* w = RwStreamBind(RwStreamKindFileName, RwStreamWrite, path.c_str());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(RwStreamBytesPut(w, "chunky", 6), w);
  // Unbinding closes the file, which writes out buffered bytes before the file is opened again for
  // reading.
  EXPECT_TRUE(RwStreamUnbind(w, nullptr));
  EXPECT_NE(RwFileFunctionsGet()->exists(path.c_str()), 0);
  Stream* r = RwStreamBind(RwStreamKindFileName, RwStreamRead, path.c_str());
  char buf[8] = {};
  EXPECT_EQ(RwStreamBytesSkip(r, 1), r);
  // Six bytes were written and one skipped, so a request for 7 ends five bytes later at the end of
  // the file.
  EXPECT_EQ(RwStreamBytesGet(r, buf, 7), 5u);
  EXPECT_STREQ(buf, "hunky");
  EXPECT_EQ(TakeError().code, RwErrPastEnd);
  RwStreamUnbind(r, nullptr);
  std::remove(path.c_str());
  EXPECT_EQ(RwFileFunctionsGet()->exists(path.c_str()), 0);
}

TEST_F(StreamTest, StringFunctions) {
  struct Compare {
    const char* a;
    const char* b;
    int sign;
  } compares[] = {{"Grass", "gRASS", 0}, {"a", "B", -1}, {"b", "A", 1}, {"ab", "abc", -1},
                  {nullptr, nullptr, 0}, {nullptr, "", -1}, {"", nullptr, 1}};
  StringFunctions* f = RwStringFunctionsGet();
  for (const Compare& c : compares) {
    int r = f->compareNoCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, since the size of a non-zero result carries no promise.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
  }
  char text[] = "Bat_01.tex";
  EXPECT_STREQ(f->upper(text), "BAT_01.TEX");
  EXPECT_STREQ(f->lower(text), "bat_01.tex");
  EXPECT_EQ(f->upper(nullptr), nullptr);

  char small[6];
  // Six bytes hold five characters and the terminator, so the copy is cut and still terminated.
  EXPECT_STREQ(f->copy(small, sizeof(small), "texture"), "textu");
  // The buffer is already full, so the append changes nothing.
  EXPECT_STREQ(f->append(small, sizeof(small), "xyz"), "textu");
  EXPECT_STREQ(f->copyN(small, sizeof(small), "abcdef", 2), "ab");
  EXPECT_STREQ(f->appendN(small, sizeof(small), "cdefgh", 2), "abcd");
  // "abcd" leaves room for one more character before the terminator.
  EXPECT_STREQ(f->append(small, sizeof(small), "zzz"), "abcdz");
  // Returns the untruncated length of "12-long", 7, although the buffer keeps five characters, as
  // snprintf does.
  EXPECT_EQ(f->format(small, sizeof(small), "%d-%s", 12, "long"), 7);
  EXPECT_STREQ(small, "12-lo");
  EXPECT_STREQ(f->findLast("a/b/c", '/'), "/c");
  EXPECT_EQ(f->length("four"), 4u);
}

TEST(PathTest, AbsoluteNames) {
  struct Case {
    const char* name;
    bool absolute;
  } cases[] = {{"c:\\textures", true}, {"\\DATA\\BAT.DFF", true}, {"Q:x", true}, {"data\\objects", false},
               {"1:x", false}, {"", false}, {nullptr, false}, {"textures/", false}};
  for (const Case& c : cases) EXPECT_EQ(RwPathIsAbsolute(c.name), c.absolute) << (c.name ? c.name : "null");
}

}  // namespace
